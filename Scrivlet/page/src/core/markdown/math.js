// TeX mathematics between $ … $ and $$ … $$, drawn by KaTeX at render time.
// KaTeX's output (HTML, MathML and a little SVG, with inline styles) is the
// only markup of that kind the sanitiser lets through, so it is marked as the
// renderer's own. Trust stays off: \href, \url and the HTML-extension
// commands of KaTeX are refused, and expansion is bounded.

import katex from 'katex';
import katexPlugin from '@vscode/markdown-it-katex';
import { ownAttr, OWN_TREE } from '../own-mark.js';
import { escapeHtml } from './escape.js';

export const KATEX_OPTIONS = Object.freeze({
  throwOnError: false,
  trust: false,
  strict: 'ignore',
  output: 'htmlAndMathml',
  maxSize: 50,
  maxExpand: 500,
});

const plugin = katexPlugin.default ?? katexPlugin;

function displayInline(content) {
  let html;
  try {
    html = katex.renderToString(content, { ...KATEX_OPTIONS, displayMode: true });
  } catch (error) {
    html = `<span class="katex-error">${escapeHtml(String(error))}</span>`;
  }
  return `<span class="md-math md-math-display"${ownAttr(OWN_TREE)}>${html}</span>`;
}

export default function math(md) {
  plugin(md, { ...KATEX_OPTIONS, katex });

  const inline = md.renderer.rules.math_inline;
  md.renderer.rules.math_inline = (...args) => `<span class="md-math"${ownAttr(OWN_TREE)}>${inline(...args)}</span>`;

  // The plugin gives $$ … $$ in the middle of a paragraph the block token
  // type too, but no source lines. Such mathematics is displayed, but drawn
  // with spans so that the paragraph stays one paragraph.
  const block = md.renderer.rules.math_block;
  md.renderer.rules.math_block = (tokens, idx, ...rest) => (tokens[idx].map
    ? `<div class="md-math"${ownAttr(OWN_TREE)}>${block(tokens, idx, ...rest)}</div>\n`
    : displayInline(tokens[idx].content));
}
