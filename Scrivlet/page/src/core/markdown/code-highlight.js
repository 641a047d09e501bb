// Code highlighting: highlight.js's token tree for a code text, and that
// tree as markup of our own, which the sanitiser checks and parses in an
// inert template (see sanitize.js). The highlighter's own HTML is never made.

import hljs from 'highlight.js/lib/common';

// Highlighting is quadratic on some grammars; past this size code stays plain.
const HIGHLIGHT_LIMIT = 64 * 1024;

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

export function highlightable(code, language) {
  return Boolean(language) && code.length <= HIGHLIGHT_LIMIT && Boolean(hljs.getLanguage(language));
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

// A highlighter scope as class names: "title.function" is
// "hljs-title function_", an embedded language "language:css" is
// "language-css". Anything that does not come out as plain class names
// gets no element.
const SCOPE_CLASSES = /^[A-Za-z][A-Za-z0-9_-]*(?: [A-Za-z][A-Za-z0-9_-]*)*$/;

function scopeClasses(scope) {
  if (typeof scope !== 'string' || scope === '') return null;
  let classes;
  if (scope.startsWith('language:')) {
    classes = `language-${scope.slice('language:'.length)}`;
  } else {
    const [first, ...rest] = scope.split('.');
    classes = [`hljs-${first}`, ...rest.map((piece, i) => `${piece}${'_'.repeat(i + 1)}`)].join(' ');
  }
  return SCOPE_CLASSES.test(classes) ? classes : null;
}

// A grammar has a few dozen scopes; their class names are worked out once.
const scopeClassCache = new Map();

function classesOf(scope) {
  let classes = scopeClassCache.get(scope);
  if (classes === undefined) {
    classes = scopeClasses(scope);
    if (scopeClassCache.size < 1024) scopeClassCache.set(scope, classes);
  }
  return classes;
}

// A token tree as markup of our own: every string is escaped, every scope
// becomes a span whose class names passed the pattern above, and nothing
// else is written. Scopes whose names do not pass get no element; their
// text stays.
const TEXT_ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;' };
const escapeText = (text) => text.replace(/[&<>]/g, (c) => TEXT_ESCAPES[c]);

export function highlightMarkup(tree) {
  let out = '';
  const walk = (node, depth) => {
    for (const child of node.children) {
      if (typeof child === 'string') {
        out += escapeText(child);
      } else if (child && Array.isArray(child.children) && depth < 64) {
        const classes = classesOf(child.scope);
        if (classes === null) {
          walk(child, depth + 1);
        } else {
          out += `<span class="${classes}">`;
          walk(child, depth + 1);
          out += '</span>';
        }
      }
    }
  };
  walk(tree, 0);
  return out;
}

// The highlighted markup of a code text, or null when it is not highlighted.
export function highlightCodeMarkup(code, language) {
  const tree = highlightTree(code, language);
  return tree ? highlightMarkup(tree) : null;
}
