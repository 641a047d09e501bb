// Builds the render page: one HTML document with its script and styles
// inline, and beside it the diagram script and the page's parsing worker,
// which the host serves under its resource scheme as "mermaid.min.js" and
// "render-worker.js".
//
//   node build.mjs --out DIR [--node-modules DIR]
//
// The packages come from the node_modules folder given (or the one found
// through NODE_PATH, or next to this file), so that a build tree can hold
// them and the source tree stays clean.

import { createHash } from 'node:crypto';
import { createRequire } from 'node:module';
import { mkdir, readFile, writeFile, copyFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PURIFY_MODULE, purifyCallsPlugin } from './purify-calls.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

export const PAGE_FILE = 'scrivlet-render.html';
export const DIAGRAM_FILE = 'mermaid.min.js';
export const DIAGRAM_SCHEME = 'kyv-resource:';
export const WORKER_FILE = 'render-worker.js';
// The page may start this one worker and no other.
export const WORKER_ADDRESS = `kyv-resource://render/${WORKER_FILE}`;
export const FONT_SCHEME = 'kyv-font:';

export function contentSecurityPolicy(scriptHash) {
  return [
    "default-src 'none'",
    `script-src 'sha256-${scriptHash}' ${DIAGRAM_SCHEME}`,
    // KaTeX and the diagram script style their output inline.
    "style-src 'unsafe-inline'",
    'img-src https: http: data:',
    `font-src ${FONT_SCHEME} data:`,
    "connect-src 'none'",
    "media-src 'none'",
    "object-src 'none'",
    "frame-src 'none'",
    "child-src 'none'",
    `worker-src ${WORKER_ADDRESS}`,
    "manifest-src 'none'",
    "form-action 'none'",
    "base-uri 'none'",
  ].join('; ');
}

function findNodeModules(given) {
  const candidates = [given, ...(process.env.NODE_PATH ?? '').split(path.delimiter), path.join(here, 'node_modules')];
  const found = candidates.filter(Boolean).find((dir) => existsSync(path.join(dir, 'esbuild')));
  if (!found) throw new Error('No node_modules with esbuild found; run npm ci first or pass --node-modules.');
  return path.resolve(found);
}

// KaTeX's style sheet names three formats for each font; the engine takes
// WOFF2, so only that one is inlined.
const katexFontsPlugin = {
  name: 'katex-woff2-only',
  setup(build) {
    build.onLoad({ filter: /[\\/]katex[\\/]dist[\\/]katex(?:\.min)?\.css$/ }, async (args) => {
      const css = await readFile(args.path, 'utf8');
      return {
        contents: css.replace(/,\s*url\([^)]*\.(?:woff|ttf)\)\s*format\(["'](?:woff|truetype)["']\)/g, ''),
        loader: 'css',
      };
    });
  },
};

// Text inside an inline element ends at its closing tag. In a script, "<!--"
// followed by an opening script tag would also swallow the real closing tag,
// so an opening tag is refused as well; "<!--" alone is harmless.
function assertInlineSafe(text, kind) {
  if (new RegExp(`</${kind}`, 'i').test(text)) throw new Error(`The inline ${kind} contains a closing ${kind} tag.`);
  if (kind === 'script' && /<script[\s/>]/i.test(text)) throw new Error('The inline script contains an opening script tag.');
}

export async function buildPage({ outDir, nodeModules, minify = true } = {}) {
  const modules = findNodeModules(nodeModules);
  const require = createRequire(path.join(modules, 'noop.js'));
  const esbuild = require('esbuild');
  const common = {
    bundle: true,
    write: false,
    minify,
    nodePaths: [modules],
    target: ['chrome102'],
    logLevel: 'warning',
    legalComments: 'eof',
    absWorkingDir: here,
  };

  const [js, worker, css] = await Promise.all([
    esbuild.build({
      ...common,
      entryPoints: [path.join(here, 'src/page/main.js')],
      format: 'iife',
      platform: 'browser',
      charset: 'ascii',
      metafile: true,
      plugins: [purifyCallsPlugin()],
    }),
    esbuild.build({
      ...common,
      entryPoints: [path.join(here, 'src/worker/main.js')],
      format: 'iife',
      platform: 'browser',
      charset: 'ascii',
    }),
    esbuild.build({
      ...common,
      entryPoints: [path.join(here, 'src/styles/page.css')],
      loader: { '.woff2': 'dataurl' },
      plugins: [katexFontsPlugin],
      charset: 'ascii',
    }),
  ]);

  // The sanitiser in the page is the one with direct calls (see
  // purify-calls.mjs), never the package's module unchanged by accident.
  if (!Object.keys(js.metafile.inputs).some((input) => PURIFY_MODULE.test(input))) {
    throw new Error("The page's bundle does not take DOMPurify from purify.es.mjs; update purify-calls.mjs.");
  }
  const script = js.outputFiles[0].text.trim();
  const style = css.outputFiles[0].text.trim();
  assertInlineSafe(script, 'script');
  assertInlineSafe(style, 'style');

  const scriptHash = createHash('sha256').update(script, 'utf8').digest('base64');
  const template = await readFile(path.join(here, 'src/page/document.html'), 'utf8');
  const values = { CSP: contentSecurityPolicy(scriptHash), STYLE: style, SCRIPT: script };
  const html = template.replace(/\{\{(CSP|STYLE|SCRIPT)\}\}/g, (_, key) => values[key]);

  const out = path.resolve(outDir ?? path.join(here, 'dist'));
  await mkdir(out, { recursive: true });
  const pagePath = path.join(out, PAGE_FILE);
  const diagramPath = path.join(out, DIAGRAM_FILE);
  const workerPath = path.join(out, WORKER_FILE);
  await writeFile(pagePath, html);
  await writeFile(workerPath, `${worker.outputFiles[0].text.trim()}\n`);
  await copyFile(require.resolve('mermaid/dist/mermaid.min.js'), diagramPath);
  return { pagePath, diagramPath, workerPath, scriptHash, html };
}

function parseArgs(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--out') args.outDir = argv[++i];
    else if (arg === '--node-modules') args.nodeModules = argv[++i];
    else if (arg === '--no-minify') args.minify = false;
    else throw new Error(`Unknown argument: ${arg}`);
  }
  return args;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  buildPage(parseArgs(process.argv.slice(2))).then(
    ({ pagePath, diagramPath, workerPath }) => console.log(
      `render page: ${pagePath}\ndiagram script: ${diagramPath}\nparsing worker: ${workerPath}`,
    ),
    (error) => {
      console.error(error.message ?? error);
      process.exit(1);
    },
  );
}
