// Markup that only the renderer may produce (task checkboxes, extension
// elements, KaTeX's SVG and MathML, the wrappers the page decorates later)
// carries a mark while it travels through the sanitiser. The renderer writes a
// fixed placeholder; just before sanitising, the placeholder is replaced by a
// fresh random secret, so raw HTML in an article can never forge a mark. The
// placeholder holds NUL characters, which Markdown input cannot contain
// (the parser turns them into U+FFFD), and the sanitiser removes every mark.

export const OWN_ATTR = 'data-kyv-own';

// The element itself is ours.
export const OWN = '\u0000own\u0000';
// The element and everything inside it are ours (rendered mathematics).
export const OWN_TREE = '\u0000tree\u0000';

export function ownAttr(kind = OWN) {
  return ` ${OWN_ATTR}="${kind}"`;
}

function randomHex(win) {
  const words = new Uint32Array(4);
  const c = (win && win.crypto) || globalThis.crypto;
  c.getRandomValues(words);
  let hex = '';
  for (const w of words) hex += w.toString(16).padStart(8, '0');
  return hex;
}

// Replaces the placeholders in rendered HTML by the values of one fresh
// secret; returns the HTML and the two values to recognise.
export function stampOwnMarks(html, win) {
  const secret = randomHex(win);
  const self = `k${secret}`;
  const tree = `t${secret}`;
  return {
    html: html.split(OWN).join(self).split(OWN_TREE).join(tree),
    self,
    tree,
  };
}
