// The renderer core: Markdown text to sanitised, decorated DOM. It knows
// nothing of the bridge, the host or the document it will be shown in, so the
// document page and a chat transcript page can both build on it.

import { createBlockParser } from './block-parser.js';
import { highlightCodeMarkup } from './markdown/code-highlight.js';
import { createSanitizer } from './sanitize.js';
import { decorateCodeBlocks } from './codeblocks.js';
import { sizeImages } from './images.js';
import { applyExtensionAttributes } from './markdown/extensions.js';

export const BLOCK_CLASS = 'md-block';

export function createRenderer({ window: win, config, copyEnabled = () => config.interaction.codeCopy }) {
  const { md, parse, collectReferences, blockHtml } = createBlockParser(config);

  // Highlighted markup made ahead of the sanitiser (by the parsing worker),
  // by language and code, kept for the job it came for: the worker sends
  // each code once, however often the text repeats it.
  const prepared = new Map();
  function highlight(code, language) {
    const codes = prepared.get(language);
    return codes?.has(code) ? codes.get(code) : highlightCodeMarkup(code, language);
  }
  // `codes` is flat: language, code, markup (or null), language, …
  function prepareHighlights(codes) {
    for (let i = 0; i + 2 < codes.length; i += 3) {
      let byCode = prepared.get(codes[i]);
      if (!byCode) prepared.set(codes[i], (byCode = new Map()));
      byCode.set(codes[i + 1], codes[i + 2]);
    }
  }

  const sanitizer = createSanitizer(win, { highlight });
  const doc = win.document;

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

  // A block's element around its content (a fragment or nodes), one
  // appendChild a node: append(...nodes) takes nearly twice as long for the
  // thousands of blocks of a long article.
  function blockElement(...content) {
    const node = doc.createElement('div');
    node.className = BLOCK_CLASS;
    for (const part of content) node.appendChild(part);
    return node;
  }

  // The block elements of several blocks' HTML, sanitised in one pass
  // where the sanitiser can cut the result back into blocks.
  function blockElements(htmls) {
    const cut = htmls.length > 1 ? sanitizer.sanitizeBlocks(htmls) : null;
    if (!cut) return htmls.map((html) => blockElement(fragment(html)));
    // Decorated as the blocks they now are.
    const elements = cut.blocks.map((nodes) => blockElement(...nodes));
    for (const element of elements) cut.fragment.appendChild(element);
    decorate(cut.fragment);
    return elements;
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
    md, config, parse, collectReferences, blockHtml, fragment, prepareHighlights,
    forgetHighlights: () => prepared.clear(), blockElement, blockElements, textFragment, renderToFragment, document: doc,
  });
}
