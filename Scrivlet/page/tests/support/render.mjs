// The pure render path: Markdown and a page configuration in, the document's
// HTML out, as the page would show it before diagrams are drawn.
import { readConfig } from '../../src/core/config.js';
import { createRenderer } from '../../src/core/renderer.js';
import { createBlockList } from '../../src/core/block-list.js';
import { createStream } from '../../src/core/streaming.js';
import { makeWindow } from './dom.mjs';

export function renderDocument(markdown, rawConfig = {}) {
  const win = makeWindow();
  const config = readConfig(rawConfig);
  const renderer = createRenderer({ window: win, config });
  const container = win.document.getElementById('kyv-content');
  const blocks = createBlockList(container, renderer);
  createStream({ renderer, blocks, streaming: config.streaming }).render(markdown);
  return { html: container.innerHTML, container, win };
}
