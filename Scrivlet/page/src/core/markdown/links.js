// Link validation at parse time: an address with a scheme that can run script
// or smuggle a document never becomes a link at all, so the reader sees the
// text instead of a dead or dangerous anchor. The sanitiser checks again with
// its own allow-list.

const SCRIPT_OR_LOCAL = /^(?:javascript|vbscript|livescript|mocha|file|blob|filesystem|about|jar|view-source):/;
// Inline raster data is the only data an article may carry, and only as an
// image; the link renderer below drops it from anchors.
const DATA_IMAGE = /^data:image\/(?:png|gif|jpe?g|webp|avif|bmp);/;

function compact(url) {
  // Browsers ignore ASCII control characters and whitespace inside schemes.
  return url.replace(/[\u0000-\u0020\u007f]+/g, '').toLowerCase();
}

export function isAcceptableUrl(url) {
  const u = compact(url);
  if (SCRIPT_OR_LOCAL.test(u)) return false;
  if (u.startsWith('data:')) return DATA_IMAGE.test(u);
  return true;
}

export default function links(md) {
  md.validateLink = isAcceptableUrl;

  const previous = md.renderer.rules.link_open ?? ((tokens, idx, options, env, self) => self.renderToken(tokens, idx, options));
  md.renderer.rules.link_open = (tokens, idx, options, env, self) => {
    const token = tokens[idx];
    const href = token.attrGet('href');
    if (href !== null && compact(href).startsWith('data:')) {
      token.attrs = token.attrs.filter(([name]) => name !== 'href');
    }
    return previous(tokens, idx, options, env, self);
  };
}
