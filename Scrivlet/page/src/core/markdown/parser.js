// The one place where the Markdown parser is made and configured. Every
// switch of the page configuration that changes syntax is honoured here; the
// plugins each live in a file of their own.

import MarkdownIt from 'markdown-it';
import { full as emoji } from 'markdown-it-emoji';
import links from './links.js';
import images from './images.js';
import tables from './tables.js';
import fence, { highlight } from './fence.js';
import taskLists from './task-lists.js';
import math from './math.js';
import extensions from './extensions.js';

export function createMarkdown(config) {
  const m = config.markdown;
  const md = new MarkdownIt({
    html: m.allowRawHTML,
    linkify: m.linkify,
    typographer: m.typographer,
    breaks: m.breaks,
    xhtmlOut: false,
    langPrefix: 'language-',
    highlight,
    // Deeply nested input costs stack and time; the parser stops nesting here.
    maxNesting: 40,
  });

  md.use(links);
  md.use(images, { sources: config.imageSources });
  md.use(tables);
  md.use(fence, { diagrams: config.diagrams !== null });
  if (m.taskLists) md.use(taskLists);
  if (m.emoji) md.use(emoji);
  if (m.math) md.use(math);
  md.use(extensions, config.extensions);
  return md;
}
