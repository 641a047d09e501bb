// Fenced code: highlighted by highlight.js when the fence names a language it
// knows, and wrapped so that the page can give it a header with the language
// and the copy button. A "mermaid" fence becomes a diagram placeholder when
// diagrams are on; until the diagram script has drawn it, and whenever it
// cannot, the placeholder shows the source as code.
//
// The HTML of a fence holds its code as escaped text only. Code that can be
// highlighted carries the language in a mark of the renderer's own, and the
// sanitiser builds the highlighted spans from the highlighter's token tree
// with DOM calls once the markup has passed: no highlighter output is ever
// parsed as HTML, and the sanitiser has a third of the nodes less to walk.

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

export const HIGHLIGHT_ATTR = 'data-kyv-highlight';

// Collects the highlighter's token tree and nothing else: the page never
// uses the highlighter's own HTML, so it is not made.
class TreeEmitter {
  constructor() {
    this.root = { children: [] };
    this.stack = [this.root];
  }

  get top() { return this.stack[this.stack.length - 1]; }

  addText(text) {
    if (text !== '') this.top.children.push(text);
  }

  openNode(scope) {
    const node = { scope, children: [] };
    this.top.children.push(node);
    this.stack.push(node);
  }

  closeNode() {
    return this.stack.length > 1 ? this.stack.pop() : undefined;
  }

  startScope(scope) { this.openNode(scope); }

  endScope() { this.closeNode(); }

  __addSublanguage(emitter, name) {
    const node = emitter.root;
    if (name) node.scope = `language:${name}`;
    this.top.children.push(node);
  }

  finalize() {
    this.stack.length = 1;
    return true;
  }

  toHTML() { return ''; }
}

hljs.configure({ __emitter: TreeEmitter });

function highlightable(code, language) {
  return Boolean(language) && code.length <= HIGHLIGHT_LIMIT && Boolean(hljs.getLanguage(language));
}

// The parser's highlight hook: code it can highlight becomes a code element
// with its text escaped and the language marked; any other code is left to
// the parser, which escapes it.
export function highlight(code, language) {
  if (!highlightable(code, language)) return '';
  const name = escapeHtml(language);
  return `<pre><code class="language-${name}"${ownAttr()} ${HIGHLIGHT_ATTR}="${name}">${escapeHtml(code)}</code></pre>`;
}

// The highlighter's token tree for a code text: nodes of the form
// { scope, children } whose children are such nodes or strings of code as
// written. Null when the code is not highlighted.
export function highlightTree(code, language) {
  if (!highlightable(code, language)) return null;
  try {
    const result = hljs.highlight(code, { language, ignoreIllegals: true });
    const root = result.illegal || result.errorRaised ? null : result._emitter?.root;
    return Array.isArray(root?.children) ? root : null;
  } catch {
    return null;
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
