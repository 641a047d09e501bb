// Lets the tests find packages in a node_modules folder outside the source
// tree (the build tree's), named by NODE_PATH: ES modules ignore NODE_PATH.
import { register } from 'node:module';

register('./resolve-node-path.mjs', import.meta.url);
