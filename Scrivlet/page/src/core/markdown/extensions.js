// Inline extensions the host asks for: a trigger followed by a run of allowed
// characters (@mentions, #hashtags, $TICKERS) or text between two marks
// ([[wiki links]]). Each match becomes an element carrying the attributes the
// host's event script reports on a click: data-md-ext (the extension's
// name), data-md-action and data-md-value. The value is the matched text
// without its trigger or marks.
//
// Matching runs on text after inline parsing, so code spans, links, escaped
// characters (\@) and autolinked addresses are never matched.
//
// The host's names and the matched values may hold any characters, markup
// among them, which the sanitiser would take for an attack and drop with the
// attribute. So the HTML only names the extension by its place in the list
// and carries the value percent-encoded; the attributes themselves are set
// with DOM calls once the sanitiser has passed (applyExtensionAttributes).

import { escapeHtml } from './escape.js';
import { ownAttr } from '../own-mark.js';

const WORD_CHAR = /[\p{L}\p{M}\p{N}_]/u;
const BODY_CLASSES = {
  word: WORD_CHAR,
  alnum: /[\p{L}\p{M}\p{N}]/u,
  letter: /[\p{L}\p{M}]/u,
  upper: /\p{Lu}/u,
  upperdigit: /[\p{Lu}\p{Nd}]/u,
};
const CLASS_NAME = /^-?[A-Za-z_][A-Za-z0-9_-]*$/;
const DATASET_KEY = /^[A-Za-z][A-Za-z0-9]*(?:-[A-Za-z0-9]+)*$/;

function bodyTest(body) {
  if (typeof body === 'string') return (ch) => BODY_CLASSES[body].test(ch);
  const allowed = new Set(Array.from(body.chars));
  return (ch) => allowed.has(ch);
}

const INDEX_ATTR = 'data-kyv-ext';
// Lone surrogates cannot be percent-encoded.
const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
const VALUE_ATTR = 'data-kyv-value';

// camelCase keys become kebab-case attribute names, as the DOM's dataset
// does; keys that would forge the renderer's own attributes are dropped.
function datasetAttributes(dataset) {
  const out = [];
  for (const [key, value] of Object.entries(dataset)) {
    if (!DATASET_KEY.test(key)) continue;
    const name = key.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`).toLowerCase();
    if (/^(?:md-|kyv-|message-id$)/.test(name)) continue;
    out.push([`data-${name}`, String(value)]);
  }
  return out;
}

// The attributes an extension's elements carry, in order.
function hostAttributes(ext) {
  return [
    ['data-md-ext', ext.name],
    ['data-md-action', ext.action],
    ...(ext.display ? [['data-md-display', ext.display]] : []),
    ...datasetAttributes(ext.dataset),
  ];
}

// Gives the extension elements under root their attributes.
export function applyExtensionAttributes(root, list = []) {
  const owned = list.map(hostAttributes);
  for (const el of root.querySelectorAll(`[${INDEX_ATTR}]`)) {
    const attributes = owned[Number(el.getAttribute(INDEX_ATTR))] ?? [];
    let value = '';
    try {
      value = decodeURIComponent(el.getAttribute(VALUE_ATTR) ?? '');
    } catch {
      // Never written otherwise than encoded.
    }
    el.removeAttribute(INDEX_ATTR);
    el.removeAttribute(VALUE_ATTR);
    for (const [name, text] of attributes) el.setAttribute(name, text);
    el.setAttribute('data-md-value', value);
  }
}

function compile(ext, index) {
  const classes = ['md-ext', ...(ext.className ?? '').split(/\s+/).filter((c) => CLASS_NAME.test(c))];
  const attributes = `class="${escapeHtml(classes.join(' '))}"${ownAttr()} ${INDEX_ATTR}="${index}"`;

  if (ext.type === 'delimiter') {
    return {
      attributes,
      match(text, pos) {
        if (!text.startsWith(ext.open, pos)) return null;
        const from = pos + ext.open.length;
        const to = text.indexOf(ext.close, from);
        if (to < 0) return null;
        const inner = text.slice(from, to);
        if (inner.trim() === '' || inner.includes('\n')) return null;
        return { end: to + ext.close.length, lead: '', text: inner, value: inner.trim() };
      },
    };
  }

  const allowed = bodyTest(ext.body);
  return {
    attributes,
    match(text, pos, before) {
      if (!text.startsWith(ext.trigger, pos)) return null;
      if (ext.requireBoundary && before && WORD_CHAR.test(before)) return null;
      let end = pos + ext.trigger.length;
      for (const ch of text.slice(end)) {
        if (!allowed(ch)) break;
        end += ch.length;
      }
      const body = text.slice(pos + ext.trigger.length, end);
      if (body === '') return null;
      return ext.includeTrigger
        ? { end, lead: '', text: ext.trigger + body, value: body }
        : { end, lead: ext.trigger, text: body, value: body };
    },
  };
}

function lastChar(token) {
  if (!token || (token.type !== 'text' && token.type !== 'text_special')) return '';
  return Array.from(token.content).pop() ?? '';
}

function splitText(state, token, previous, matchers) {
  const text = token.content;
  const out = [];
  let plain = '';
  let pos = 0;
  let before = lastChar(previous);
  const flush = () => {
    if (plain === '') return;
    const t = new state.Token('text', '', 0);
    t.content = plain;
    out.push(t);
    plain = '';
  };
  while (pos < text.length) {
    let found = null;
    let matcher = null;
    for (const m of matchers) {
      found = m.match(text, pos, before);
      if (found) {
        matcher = m;
        break;
      }
    }
    if (!found) {
      const ch = String.fromCodePoint(text.codePointAt(pos));
      plain += ch;
      before = ch;
      pos += ch.length;
      continue;
    }
    plain += found.lead;
    flush();
    const t = new state.Token('md_extension', 'span', 0);
    t.meta = { attributes: matcher.attributes, text: found.text, value: found.value };
    out.push(t);
    before = Array.from(text.slice(pos, found.end)).pop();
    pos = found.end;
  }
  flush();
  return out;
}

export default function extensions(md, list = []) {
  const matchers = list.map(compile);
  if (matchers.length === 0) return;

  md.core.ruler.before('replacements', 'md_extensions', (state) => {
    for (const block of state.tokens) {
      if (block.type !== 'inline' || !block.children) continue;
      const children = [];
      let linkDepth = 0;
      for (let i = 0; i < block.children.length; i++) {
        const child = block.children[i];
        if (child.type === 'link_open') linkDepth++;
        if (child.type === 'link_close') linkDepth--;
        if (child.type === 'text' && linkDepth === 0) {
          children.push(...splitText(state, child, block.children[i - 1], matchers));
        } else {
          children.push(child);
        }
      }
      block.children = children;
    }
  });

  md.renderer.rules.md_extension = (tokens, idx) => {
    const { attributes, text, value } = tokens[idx].meta;
    return `<span ${attributes} ${VALUE_ATTR}="${encodeURIComponent(value.replace(LONE_SURROGATE, '\uFFFD'))}">${escapeHtml(text)}</span>`;
  };
}
