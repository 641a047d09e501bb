// Every piece of markup the page shows passes through here. Articles are
// written by strangers: whatever their Markdown or raw HTML says, the result
// may not run script, load a frame or plug-in, submit anything, move the
// page's base, carry event handlers, or name itself so that it shadows a
// global the page relies on.

import createDOMPurify from 'dompurify';
import { OWN, OWN_ATTR, stampOwnMarks } from './own-mark.js';
import { HIGHLIGHT_ATTR } from './markdown/fence.js';
import { unescapeHtml } from './markdown/escape.js';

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

// Highlighted code arrives as markup (see markdown/code-highlight.js). It is
// parsed only when it holds nothing but spans with plain class names, their
// ends and escaped text; the parse happens in an inert template, and the
// result is kept only if its text is the code.
const MARKUP_TAG = /<span class="[A-Za-z0-9_ -]+">|<\/span>/g;
const MARKUP_STRAY = /[<>]|&(?!(?:amp|lt|gt);)/;

// Whether text holds nothing but the tags `tags` matches and what `stray`
// finds nothing in.
function holdsOnly(text, tags, stray) {
  return typeof text === 'string' && !stray.test(text.replace(tags, ''));
}

export function isHighlightMarkup(markup) {
  return holdsOnly(markup, MARKUP_TAG, MARKUP_STRAY);
}

// Plain blocks: what the renderer writes for prose, headings, lists,
// quotes and tables with no raw HTML, no images and nothing of its own. Their
// markup holds nothing but these tags (the only attributes are a table's
// and its cells' alignment classes and a link's web address), their ends
// and escaped text, and the sanitiser's walk would leave every node of it as
// it is. A block's markup is first checked against exactly that, and only a
// block that passes is parsed as it stands, in an inert document of its own
// as the sanitiser parses; any other character, tag, attribute, entity or
// address (an uppercase tag, single quotes, a script or data address, a
// comment) sends the block through the sanitiser's walk.
const PLAIN_TAG = new RegExp([
  '</?(?:p|h[1-6]|ul|ol|li|blockquote|table|thead|tbody|tr|th|td|em|strong|code|s|del|a)>',
  '</div>',
  '<(?:br|hr)>',
  '<div class="md-table">',
  '<t[hd] class="md-align-(?:left|center|right)">',
  // A web address as the renderer escapes it: its only entity is &amp;.
  "<a href=\"https?://(?:[A-Za-z0-9\\-._~:/?#\\[\\]@!$'()*+,;=%]|&amp;)+\">",
].join('|'), 'g');
const PLAIN_STRAY = /[<>\u0000]|&(?!(?:amp|lt|gt|quot|#39);)/;

export function isPlainMarkup(html) {
  return holdsOnly(html, PLAIN_TAG, PLAIN_STRAY);
}

// The code of every code element the renderer marked for highlighting is
// held back from the sanitiser's parse and walk: it is escaped text of ours
// that will be highlighted anyway, often a third of a document. The
// element goes through empty with the number of its code, and gets it back
// below, as text or checked markup. Only the renderer's own elements carry
// the placeholder of its mark, which no article can write.
const SLOT_ATTR = 'data-kyv-slot';
// The first element of each block of a batch carries its number (see
// sanitizeBlocks) after the call's secret; any other value is dropped.
const BLOCK_ATTR = 'data-kyv-block';
const FIRST_TAG = /^<[a-zA-Z][a-zA-Z0-9]*/;
const FRAMESET_GUARD = '\u2060';
const HELD_CODE = new RegExp(`( ${OWN_ATTR}="${OWN}" ${HIGHLIGHT_ATTR}="[^"<>]*")>([^<]*)</code>`, 'g');

function holdCode(html, held) {
  return html.replace(HELD_CODE, (match, marks, code) => {
    held.push(code);
    return `${marks} ${SLOT_ATTR}="${held.length - 1}"></code>`;
  });
}

// Every code element the renderer marked for highlighting: only our own
// elements can still carry the mark after the sanitiser has passed. The
// highlighter reads the code as the element would show it, so what it
// highlights is what the reader would otherwise see; the code stays plain
// when the highlighted text differs from it.
function highlightCode(root, highlight, template, held) {
  for (const code of root.querySelectorAll(`code[${HIGHLIGHT_ATTR}]`)) {
    const language = code.getAttribute(HIGHLIGHT_ATTR);
    const slot = code.getAttribute(SLOT_ATTR);
    code.removeAttribute(HIGHLIGHT_ATTR);
    code.removeAttribute(SLOT_ATTR);
    const escaped = slot === null ? undefined : held[Number(slot)];
    const text = escaped === undefined ? code.textContent : unescapeHtml(escaped);
    const markup = highlight ? highlight(text, language) : null;
    if (isHighlightMarkup(markup)) {
      template.innerHTML = markup;
      const f = template.content;
      if (f.textContent === text) {
        code.replaceChildren(f);
        continue;
      }
      f.replaceChildren();
    }
    if (escaped !== undefined) code.textContent = text;
  }
}

// `highlight(code, language)` gives the highlighted markup of a code text
// (spans and escaped text), or null.
export function createSanitizer(win, { highlight = null } = {}) {
  const purify = createDOMPurify(win);
  const template = win.document.createElement('template');
  if (!purify.isSupported) throw new Error('The sanitiser needs a DOM.');
  // Read once: a configuration passed with every call is read again each
  // time.
  purify.setConfig(PURIFY_CONFIG);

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
    if (name === BLOCK_ATTR) {
      const number = data.attrValue.startsWith(marks.self) ? data.attrValue.slice(marks.self.length) : '';
      data.attrValue = number;
      data.keepAttr = /^[0-9]+$/.test(number);
      return;
    }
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

  // A frameset start tag that comes while the parser would still take one
  // (before any text) replaces the document's body, and the sanitiser then
  // finds no body to return anything from. Text in front closes that door:
  // the tag is dropped as the parse error it then is, and the rest stays.
  // The text goes again before the fragment is used.
  function purified(html) {
    const f = purify.sanitize(html);
    if (f?.nodeType === 11) return f;
    const guarded = purify.sanitize(FRAMESET_GUARD + html);
    if (guarded?.nodeType !== 11) return win.document.createDocumentFragment();
    const first = guarded.firstChild;
    if (first?.nodeType === 3 && first.data.startsWith(FRAMESET_GUARD)) {
      if (first.data.length === FRAMESET_GUARD.length) first.remove();
      else first.data = first.data.slice(FRAMESET_GUARD.length);
    }
    return guarded;
  }

  // Sanitises rendered HTML into a fragment of the given document.
  function sanitize(html) {
    const held = [];
    const stamped = stampOwnMarks(holdCode(html, held), win);
    marks = stamped;
    owned = new WeakMap();
    try {
      // The fragment belongs to the sanitiser's own inert document; it moves
      // into ours as it is, which is cheaper than a deep copy.
      const f = win.document.adoptNode(purified(stamped.html));
      // Only the renderer's task checkboxes are left of all form controls.
      for (const input of f.querySelectorAll('input')) if (input.getAttribute('type') !== 'checkbox') input.remove();
      highlightCode(f, highlight, template, held);
      return f;
    } finally {
      marks = null;
      owned = null;
    }
  }

  // The block numbers of a batch (see sanitizeBlocks) after the first tag
  // of each block's HTML; null when a block does not start with a tag.
  function numbered(htmls, prefix) {
    const marked = [];
    for (let i = 0; i < htmls.length; i++) {
      const tag = FIRST_TAG.exec(htmls[i]);
      if (!tag) return null;
      marked.push(`${tag[0]} ${BLOCK_ATTR}="${prefix}${i}"${htmls[i].slice(tag[0].length)}`);
    }
    return marked.join('');
  }

  // The nodes of each of count blocks in f, or null unless every number
  // came out at the top, once and in order, with nothing before the first.
  function cutBlocks(f, count) {
    if (f.querySelectorAll(`[${BLOCK_ATTR}]`).length !== count) return null;
    const blocks = [];
    for (const node of [...f.childNodes]) {
      if (node.nodeType === 1 && node.hasAttribute(BLOCK_ATTR)) {
        if (node.getAttribute(BLOCK_ATTR) !== String(blocks.length)) return null;
        node.removeAttribute(BLOCK_ATTR);
        blocks.push([]);
      } else if (blocks.length === 0) {
        return null;
      }
      blocks.at(-1).push(node);
    }
    return blocks.length === count ? blocks : null;
  }

  // Plain blocks' markup (see isPlainMarkup) parsed as the sanitiser parses,
  // into a fragment of our document. No article can write a block number
  // here: the markup of a plain block has no attribute of that name.
  function parsePlain(htmls) {
    const html = numbered(htmls, '');
    if (html === null) return null;
    const body = new win.DOMParser().parseFromString(html, 'text/html').body;
    const f = body.ownerDocument.createDocumentFragment();
    while (body.firstChild) f.appendChild(body.firstChild);
    return cutBlocks(win.document.adoptNode(f), htmls.length);
  }

  // The other blocks through the sanitiser's walk, in one pass. No article
  // can write a number that stays: its value starts with the call's
  // secret, and the parser keeps the first of two attributes of one name.
  function sanitizeWalked(htmls) {
    const html = numbered(htmls, OWN);
    return html === null ? null : cutBlocks(sanitize(html), htmls.length);
  }

  // Several blocks' HTML, cut back into blocks: the nodes of each block, in
  // a fragment of our document, or null where that cannot be done safely
  // (then each block is sanitised on its own, so that no block's markup can
  // reach into another's). Plain blocks are parsed together, the others
  // sanitised together. The first element of every block carries its
  // number; raw HTML that leaves an element open or closes one it did not
  // open moves them, and the cut fails.
  function sanitizeBlocks(htmls) {
    const plain = [];
    const walked = [];
    htmls.forEach((html, i) => (isPlainMarkup(html) ? plain : walked).push(i));
    const blocks = new Array(htmls.length);
    for (const [at, build] of [[plain, parsePlain], [walked, sanitizeWalked]]) {
      if (at.length === 0) continue;
      const nodes = build(at.map((i) => htmls[i]));
      if (!nodes) return null;
      at.forEach((i, n) => { blocks[i] = nodes[n]; });
    }
    return { fragment: win.document.createDocumentFragment(), blocks };
  }

  return Object.freeze({ sanitize, sanitizeBlocks, purify });
}
