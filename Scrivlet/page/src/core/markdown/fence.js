// Fenced code: highlighted by highlight.js when the fence names a language it
// knows, and wrapped so that the page can give it a header with the language
// and the copy button. A "mermaid" fence becomes a diagram placeholder when
// diagrams are on; until the diagram script has drawn it, and whenever it
// cannot, the placeholder shows the source as code.
//
// The HTML of a fence holds its code as escaped text only. Code that can be
// highlighted carries the language in a mark of the renderer's own, and the
// sanitiser puts the highlighted spans in once the markup has passed (see
// code-highlight.js): the highlighter's own HTML is never used, and the
// sanitiser has a third of the nodes less to walk.

import { highlightable } from './code-highlight.js';
import { escapeHtml } from './escape.js';
import { ownAttr } from '../own-mark.js';

const LANGUAGE = /^[A-Za-z0-9_+#.-]{1,40}$/;

export function fenceLanguage(info) {
  const word = (info ?? '').trim().split(/\s+/, 1)[0] ?? '';
  return LANGUAGE.test(word) ? word.toLowerCase() : '';
}

export const HIGHLIGHT_ATTR = 'data-kyv-highlight';

// The parser's highlight hook: code it can highlight becomes a code element
// with its text escaped and the language marked; any other code is left to
// the parser, which escapes it.
export function highlight(code, language) {
  if (!highlightable(code, language)) return '';
  const name = escapeHtml(language);
  return `<pre><code class="language-${name}"${ownAttr()} ${HIGHLIGHT_ATTR}="${name}">${escapeHtml(code)}</code></pre>`;
}

export default function fence(md, { diagrams = false } = {}) {
  const previous = md.renderer.rules.fence;
  md.renderer.rules.fence = (tokens, idx, options, env, self) => {
    const token = tokens[idx];
    const language = fenceLanguage(token.info);
    if (diagrams && language === 'mermaid') {
      return `<div class="md-diagram"${ownAttr()} data-kyv-diagram="pending">`
        + `<pre class="md-diagram-source"><code class="language-mermaid">${escapeHtml(token.content)}</code></pre>`
        + '</div>\n';
    }
    return wrap(previous(tokens, idx, options, env, self), language);
  };

  // Indented code gets the same header and copy button, without a language.
  const previousBlock = md.renderer.rules.code_block;
  md.renderer.rules.code_block = (...args) => wrap(previousBlock(...args), '');
}

function wrap(code, language) {
  return `<div class="md-code"${ownAttr()} data-kyv-code="${escapeHtml(language)}">${code}</div>\n`;
}
