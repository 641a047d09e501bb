// The pure render path: Markdown and a page configuration in, the document's
// HTML out, as the page would show it before diagrams are drawn.
import { readConfig } from '../../src/core/config.js';
import { createRenderer } from '../../src/core/renderer.js';
import { createBlockList } from '../../src/core/block-list.js';
import { createStream } from '../../src/core/streaming.js';
import { makeWindow } from './dom.mjs';

// The document's blocks in order, whatever groups the page keeps them in.
export const blockNodes = (container) => [...container.querySelectorAll(':scope > .md-group > .md-block')];
export const blocksHtml = (container) => blockNodes(container).map((node) => node.outerHTML).join('');

export function renderDocument(markdown, rawConfig = {}) {
  const win = makeWindow();
  const config = readConfig(rawConfig);
  const renderer = createRenderer({ window: win, config });
  const container = win.document.getElementById('kyv-content');
  const blocks = createBlockList(container, renderer);
  createStream({ renderer, blocks, streaming: config.streaming }).render(markdown);
  return { html: blocksHtml(container), container, win };
}
