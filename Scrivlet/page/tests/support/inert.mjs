// What "inert" means for rendered output, checked element by element. Every
// fixture's output must pass, hostile or not.
import { JSDOM } from 'jsdom';

const FORBIDDEN_TAGS = new Set([
  'script', 'style', 'link', 'meta', 'base', 'title', 'template', 'noscript', 'slot',
  'iframe', 'frame', 'frameset', 'object', 'embed', 'applet', 'portal',
  'form', 'button', 'select', 'option', 'textarea', 'output', 'fieldset', 'datalist',
  'dialog', 'map', 'area', 'video', 'audio', 'source', 'track', 'picture', 'canvas',
]);
const URL_ATTRS = new Set(['href', 'src', 'xlink:href', 'action', 'formaction', 'poster', 'background', 'cite', 'srcset', 'data']);
const SAFE_LINK = /^(?:https?:|mailto:|pellar:|#|\/|\.|[^:]*$)/i;
const SAFE_IMAGE = /^(?:https?:|data:image\/(?:png|gif|jpe?g|webp|avif|bmp);)/i;
const EM_SIZING = /^(?:\s*(?:width: [\d.]+em|aspect-ratio: \d+ \/ \d+|height: auto);)+\s*$/;

const compact = (v) => v.replace(/[\u0000-\u0020\u007f]+/g, '');

// The page's own decorations are made with DOM calls after sanitising, and so
// are allowed what content is not: the copy button.
const isCopyButton = (el) => el.localName === 'button' && el.className === 'md-code-copy' && el.parentElement?.className === 'md-code-header';

export function inertnessProblems(html) {
  const { document } = new JSDOM(`<!DOCTYPE html><body>${html}</body>`).window;
  const problems = [];
  const where = (el) => `<${el.localName}${el.id ? ` id=${el.id}` : ''}>`;
  for (const el of document.body.querySelectorAll('*')) {
    const tag = el.localName;
    const inMath = el.closest('.md-math') !== null;
    if (FORBIDDEN_TAGS.has(tag) && !isCopyButton(el)) problems.push(`forbidden element ${where(el)}`);
    if (el.namespaceURI !== 'http://www.w3.org/1999/xhtml' && !inMath) problems.push(`foreign element ${where(el)} outside mathematics`);
    if (tag === 'input' && !(el.type === 'checkbox' && el.className === 'task-list-item-checkbox')) problems.push('input that is not a task checkbox');
    for (const attr of el.attributes) {
      const name = attr.name.toLowerCase();
      const value = compact(attr.value);
      if (name.startsWith('on')) problems.push(`event handler ${name} on ${where(el)}`);
      if (name === 'data-kyv-own') problems.push('own mark left in output');
      if (name.startsWith('data-md-') && !el.classList.contains('md-ext')) problems.push(`${name} on ${where(el)} that is no extension`);
      if ((name === 'id' || name === 'name') && !attr.value.startsWith('user-content-')) problems.push(`unprefixed ${name}="${attr.value}"`);
      if (name === 'style' && !inMath && !(tag === 'img' && EM_SIZING.test(attr.value))) problems.push(`style on ${where(el)}`);
      if (URL_ATTRS.has(name)) {
        const ok = tag === 'img' && name === 'src' ? SAFE_IMAGE.test(value) : name === 'href' && tag === 'a' && SAFE_LINK.test(value);
        if (!ok) problems.push(`${name}="${attr.value}" on ${where(el)}`);
      }
    }
  }
  return problems;
}
