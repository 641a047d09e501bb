// Images: a reference the host knows (an attachment, say) is replaced by the
// address the host gave for it, with its pixel size so that the layout does
// not jump when it loads. Anything that cannot be loaded under the page's
// rules is shown as its description instead of a broken image.

import { escapeHtml } from './escape.js';

const LOADABLE = /^(?:https?:|data:image\/(?:png|gif|jpe?g|webp|avif|bmp);)/i;

function lookup(sources, src, md) {
  if (Object.hasOwn(sources, src)) return sources[src];
  // The parser percent-encodes addresses; the host keys them as written.
  let decoded = src;
  try {
    decoded = md.normalizeLinkText(src);
  } catch {
    return null;
  }
  return Object.hasOwn(sources, decoded) ? sources[decoded] : null;
}

export default function images(md, { sources = Object.create(null) } = {}) {
  const previous = md.renderer.rules.image;
  md.renderer.rules.image = (tokens, idx, options, env, self) => {
    const token = tokens[idx];
    const source = lookup(sources, token.attrGet('src') ?? '', md);
    if (source) {
      token.attrSet('src', md.normalizeLink(source.url));
      if (source.width && source.height) {
        token.attrSet('width', String(source.width));
        token.attrSet('height', String(source.height));
      }
    }
    if (!LOADABLE.test(token.attrGet('src') ?? '')) {
      const alt = self.renderInlineAsText(token.children, options, env);
      return `<span class="md-image-unavailable">${escapeHtml(alt)}</span>`;
    }
    return previous(tokens, idx, options, env, self);
  };
}
