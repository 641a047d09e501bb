// Lets the tests find packages in a node_modules folder outside the source
// tree (the build tree's), named by NODE_PATH: ES modules ignore NODE_PATH.
// And has them load DOMPurify as the page's build changes it.
import { register } from 'node:module';

register('./resolve-node-path.mjs', import.meta.url);
register('./purify-calls-loader.mjs', import.meta.url);
