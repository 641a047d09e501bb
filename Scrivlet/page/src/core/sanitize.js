// Every piece of markup the page shows passes through here. Articles are
// written by strangers: whatever their Markdown or raw HTML says, the result
// may not run script, load a frame or plug-in, submit anything, move the
// page's base, carry event handlers, or name itself so that it shadows a
// global the page relies on.

import createDOMPurify from 'dompurify';
import { OWN_ATTR, stampOwnMarks } from './own-mark.js';
import { HIGHLIGHT_ATTR } from './markdown/fence.js';

const HTML_NS = 'http://www.w3.org/1999/xhtml';

// Links may point to the web, to mail and to the platform's own notes; any
// other scheme is dropped. Relative and fragment addresses stay (the host
// decides what a tap on one means).
export const LINK_URI = /^(?:(?:https?|mailto|pellar):|[^a-z]|[a-z+.-]+(?:[^a-z+.\-:]|$))/i;
// Images load only over the web or from inline raster data.
export const IMAGE_URI = /^(?:https?:|data:image\/(?:png|gif|jpe?g|webp|avif|bmp);)/i;

const FORBID_TAGS = [
  'script', 'style', 'link', 'meta', 'base', 'title', 'noscript', 'template', 'slot',
  'iframe', 'frame', 'frameset', 'object', 'embed', 'applet', 'portal', 'fencedframe',
  'form', 'button', 'select', 'option', 'optgroup', 'datalist', 'textarea', 'output', 'fieldset',
  'dialog', 'map', 'area', 'video', 'audio', 'source', 'track', 'picture', 'canvas',
];

const FORBID_ATTR = [
  'srcset', 'sizes', 'formaction', 'action', 'method', 'ping', 'target', 'download',
  'autofocus', 'tabindex', 'accesskey', 'contenteditable', 'draggable', 'inert',
  'popover', 'popovertarget', 'popovertargetaction', 'usemap', 'ismap', 'loading',
  'referrerpolicy', 'crossorigin', 'integrity', 'nonce', 'slot', 'is', 'autocomplete',
  'formtarget', 'background', 'poster', 'xmlns',
];

// Only the renderer's own elements may carry these: the host's event script
// turns data-md-action into an extension tap and the chat page uses message
// ids, so forged ones would speak to the host in the renderer's name.
const RESERVED_DATA = /^data-(?:md-|kyv-|message-id$)/;

// Form controls are removed unless they are the renderer's task checkboxes.
const OWN_ONLY_TAGS = new Set(['input']);

const PURIFY_CONFIG = Object.freeze({
  RETURN_DOM_FRAGMENT: true,
  SANITIZE_DOM: true,
  SANITIZE_NAMED_PROPS: true,
  ALLOW_DATA_ATTR: true,
  ALLOW_ARIA_ATTR: true,
  ALLOW_UNKNOWN_PROTOCOLS: false,
  ALLOW_SELF_CLOSE_IN_ATTR: false,
  ALLOWED_URI_REGEXP: LINK_URI,
  FORBID_TAGS,
  FORBID_ATTR,
  KEEP_CONTENT: true,
  // The page does not enforce Trusted Types; asking the engine for every
  // attribute's type only costs time.
  TRUSTED_TYPES_POLICY: null,
});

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

// Highlighted code, built from the highlighter's token tree with DOM calls:
// strings become text nodes, scopes become spans with checked class names.
// Nothing is parsed, so code can never become markup. Neighbouring strings
// make one text node, as they would in parsed markup.
function appendTokens(doc, parent, node, depth) {
  let text = '';
  const flush = () => {
    if (text === '') return;
    parent.appendChild(doc.createTextNode(text));
    text = '';
  };
  const walk = (n, d) => {
    for (const child of n.children) {
      if (typeof child === 'string') {
        text += child;
      } else if (child && Array.isArray(child.children) && d < 64) {
        const classes = classesOf(child.scope);
        if (classes === null) {
          walk(child, d + 1);
        } else {
          flush();
          const span = doc.createElement('span');
          span.className = classes;
          appendTokens(doc, span, child, d + 1);
          parent.appendChild(span);
        }
      }
    }
  };
  walk(node, depth);
  flush();
}

// Every code element the renderer marked for highlighting: only our own
// elements can still carry the mark after the sanitiser has passed. The
// highlighter reads the code as the element's text, so what it highlights
// is what the reader would otherwise see; whatever it gives back is checked
// against that text, and the code stays plain when the two differ.
function highlightCode(root, highlight) {
  const doc = root.ownerDocument;
  for (const code of root.querySelectorAll(`code[${HIGHLIGHT_ATTR}]`)) {
    const language = code.getAttribute(HIGHLIGHT_ATTR);
    code.removeAttribute(HIGHLIGHT_ATTR);
    const text = code.textContent;
    const tree = highlight ? highlight(text, language) : null;
    if (!tree) continue;
    const f = doc.createDocumentFragment();
    appendTokens(doc, f, tree, 0);
    if (f.textContent === text) code.replaceChildren(f);
  }
}

// `highlight(code, language)` gives the highlighter's token tree for a code
// text, or null.
export function createSanitizer(win, { highlight = null } = {}) {
  const purify = createDOMPurify(win);
  if (!purify.isSupported) throw new Error('The sanitiser needs a DOM.');

  // Per call: the two mark values, and the elements found to be ours.
  let marks = null;
  let owned = null;

  purify.addHook('uponSanitizeElement', (node, data) => {
    if (node.nodeType !== 1) return;
    const mark = node.getAttribute(OWN_ATTR);
    const parent = node.parentNode;
    const inherited = parent && owned.get(parent) === 'tree';
    const kind = inherited ? 'tree' : mark === marks.tree ? 'tree' : mark === marks.self ? 'self' : null;
    if (kind) {
      owned.set(node, kind);
      return;
    }
    // Content may use HTML only: SVG and MathML from an article have been
    // the road of most sanitiser bypasses and are nothing a reader needs.
    if (node.namespaceURI !== HTML_NS || OWN_ONLY_TAGS.has(data.tagName)) node.remove();
  });

  purify.addHook('uponSanitizeAttribute', (node, data) => {
    const name = data.attrName;
    if (name === OWN_ATTR) {
      data.keepAttr = false;
      return;
    }
    const own = owned.has(node);
    if (!own && (name === 'style' || RESERVED_DATA.test(name) || name.startsWith('xlink:'))) {
      data.keepAttr = false;
      return;
    }
    if (name === 'src' && node.nodeName === 'IMG' && !IMAGE_URI.test(data.attrValue.trim())) {
      data.keepAttr = false;
    }
  });

  // Sanitises rendered HTML into a fragment of the given document.
  function sanitize(html) {
    const stamped = stampOwnMarks(html, win);
    marks = stamped;
    owned = new WeakMap();
    try {
      // The fragment belongs to the sanitiser's own inert document; it moves
      // into ours as it is, which is cheaper than a deep copy.
      const f = win.document.adoptNode(purify.sanitize(stamped.html, PURIFY_CONFIG));
      // Only the renderer's task checkboxes are left of all form controls.
      for (const input of f.querySelectorAll('input')) if (input.getAttribute('type') !== 'checkbox') input.remove();
      highlightCode(f, highlight);
      return f;
    } finally {
      marks = null;
      owned = null;
    }
  }

  return Object.freeze({ sanitize, purify });
}
