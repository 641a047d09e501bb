// Fenced code: highlighted by highlight.js when the fence names a language it
// knows, and wrapped so that the page can give it a header with the language
// and the copy button. A "mermaid" fence becomes a diagram placeholder when
// diagrams are on; until the diagram script has drawn it, and whenever it
// cannot, the placeholder shows the source as code.

import hljs from 'highlight.js/lib/common';
import { escapeHtml } from './escape.js';
import { ownAttr } from '../own-mark.js';

// Highlighting is quadratic on some grammars; past this size code stays plain.
const HIGHLIGHT_LIMIT = 64 * 1024;
const LANGUAGE = /^[A-Za-z0-9_+#.-]{1,40}$/;

export function fenceLanguage(info) {
  const word = (info ?? '').trim().split(/\s+/, 1)[0] ?? '';
  return LANGUAGE.test(word) ? word.toLowerCase() : '';
}

export function highlight(code, language) {
  if (!language || code.length > HIGHLIGHT_LIMIT || !hljs.getLanguage(language)) return '';
  try {
    return hljs.highlight(code, { language, ignoreIllegals: true }).value;
  } catch {
    return '';
  }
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
