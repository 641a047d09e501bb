// Markdown text to the HTML of its top-level blocks, with no DOM: what the
// renderer does before the sanitiser, and all the parsing worker does.

import { createMarkdown } from './markdown/parser.js';
import { splitBlocks } from './blocks.js';

export function createBlockParser(config) {
  const md = createMarkdown(config);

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

  return Object.freeze({ md, parse, collectReferences, blockHtml });
}
