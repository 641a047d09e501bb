// The renderer core: Markdown text to sanitised, decorated DOM. It knows
// nothing of the bridge, the host or the document it will be shown in, so the
// document page and a chat transcript page can both build on it.

import { createMarkdown } from './markdown/parser.js';
import { createSanitizer } from './sanitize.js';
import { splitBlocks } from './blocks.js';
import { decorateCodeBlocks } from './codeblocks.js';
import { sizeImages } from './images.js';

export function createRenderer({ window: win, config, copyEnabled = () => config.interaction.codeCopy }) {
  const md = createMarkdown(config);
  const sanitizer = createSanitizer(win);
  const doc = win.document;

  // Parses a text; `env` carries link reference definitions between calls.
  function parse(text, env = {}) {
    const tokens = md.parse(text, env);
    return { tokens, env, blocks: splitBlocks(tokens) };
  }

  // HTML of one block of a parse. It still holds the placeholders of the
  // renderer's own marks, so the same block always gives the same text and
  // the text can serve as the block's identity.
  function blockHtml(parsed, block) {
    return md.renderer.render(parsed.tokens.slice(block.from, block.to), md.options, parsed.env);
  }

  function fragment(html) {
    const f = sanitizer.sanitize(html);
    decorateCodeBlocks(f, { texts: config.i18n, copy: copyEnabled() });
    sizeImages(f, config.markdown.imageUnitsPerEm);
    for (const el of f.querySelectorAll('[data-md-action]')) {
      el.setAttribute('role', 'button');
      el.setAttribute('tabindex', '0');
    }
    return f;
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

  return Object.freeze({ md, config, parse, blockHtml, fragment, textFragment, renderToFragment, document: doc });
}
