// The renderer core: Markdown text to sanitised, decorated DOM. It knows
// nothing of the bridge, the host or the document it will be shown in, so the
// document page and a chat transcript page can both build on it.

import { createMarkdown } from './markdown/parser.js';
import { highlightCodeMarkup } from './markdown/code-highlight.js';
import { createSanitizer } from './sanitize.js';
import { splitBlocks } from './blocks.js';
import { decorateCodeBlocks } from './codeblocks.js';
import { sizeImages } from './images.js';
import { ownAttr } from './own-mark.js';
import { applyExtensionAttributes } from './markdown/extensions.js';

export const BLOCK_CLASS = 'md-block';
const BLOCK_ATTR = 'data-kyv-block';

export function createRenderer({ window: win, config, copyEnabled = () => config.interaction.codeCopy }) {
  const md = createMarkdown(config);
  const sanitizer = createSanitizer(win, { highlight: highlightCodeMarkup });
  const doc = win.document;

  // Parses a text; `env` carries link reference definitions between calls.
  function parse(text, env = {}) {
    const tokens = md.parse(text, env);
    return { tokens, env, blocks: splitBlocks(tokens) };
  }

  // The link reference definitions of a whole text: a block-level pass
  // only, far cheaper than a parse.
  function collectReferences(text) {
    const env = {};
    md.block.parse(text, md, env, []);
    return env;
  }

  // HTML of one block of a parse. It still holds the placeholders of the
  // renderer's own marks, so the same block always gives the same text and
  // the text can serve as the block's identity.
  function blockHtml(parsed, block) {
    return md.renderer.render(parsed.tokens.slice(block.from, block.to), md.options, parsed.env);
  }

  function decorate(f) {
    applyExtensionAttributes(f, config.extensions);
    decorateCodeBlocks(f, { texts: config.i18n, copy: copyEnabled() });
    sizeImages(f, config.markdown.imageUnitsPerEm);
    for (const el of f.querySelectorAll('[data-md-action]')) {
      el.setAttribute('role', 'button');
      el.setAttribute('tabindex', '0');
    }
    return f;
  }

  function fragment(html) {
    return decorate(sanitizer.sanitize(html));
  }

  function blockElement(f) {
    const node = doc.createElement('div');
    node.className = BLOCK_CLASS;
    node.append(f);
    return node;
  }

  // The block elements of several blocks' HTML, sanitised in one pass: each
  // block travels inside a wrapper of ours that names its place. The pass
  // counts only when every wrapper came out whole, at the top and in order;
  // raw HTML that leaves an element open or closes one it did not open
  // moves wrappers, and then each block is sanitised on its own, so that no
  // block's markup can reach into another's.
  function blockElements(htmls) {
    if (htmls.length > 1) {
      const wrapped = htmls.map((html, i) => `<div class="${BLOCK_CLASS}"${ownAttr()} ${BLOCK_ATTR}="${i}">${html}</div>`);
      const f = sanitizer.sanitize(wrapped.join(''));
      const nodes = [...f.childNodes];
      const whole = nodes.length === htmls.length
        && nodes.every((node, i) => node.nodeType === 1 && node.getAttribute(BLOCK_ATTR) === String(i))
        && f.querySelectorAll(`[${BLOCK_ATTR}]`).length === htmls.length;
      if (whole) {
        decorate(f);
        for (const node of nodes) node.removeAttribute(BLOCK_ATTR);
        return nodes;
      }
    }
    return htmls.map((html) => blockElement(fragment(html)));
  }

  // A plain-text stand-in, for text that is not rendered (yet).
  function textFragment(text) {
    const f = doc.createDocumentFragment();
    const pre = doc.createElement('div');
    pre.className = 'md-plain';
    pre.textContent = text;
    f.append(pre);
    return f;
  }

  function renderToFragment(text) {
    const parsed = parse(text);
    return fragment(parsed.blocks.map((b) => blockHtml(parsed, b)).join(''));
  }

  return Object.freeze({
    md, config, parse, collectReferences, blockHtml, fragment, blockElement, blockElements, textFragment, renderToFragment, document: doc,
  });
}
