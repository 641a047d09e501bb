// The document API of the render page: one Markdown document, rendered whole
// or as it streams in, driven by the host through five globals.

import { createBlockList } from '../core/block-list.js';
import { createStream } from '../core/streaming.js';
import { installCopyHandler } from '../core/codeblocks.js';
import { createHeightReporter } from '../core/height.js';
import { fontsSettled, onFontsLoaded } from '../core/fonts.js';
import { defineGlobal } from './shell.js';

// A render is reported complete once fonts and diagrams have settled, but
// never later than this: a font or diagram that hangs must not hold back the
// host's "rendered" event for ever.
const SETTLE_LIMIT_MS = 8000;

const FAILED_KEY = '\u0000failed\u0000';

const asText = (value) => (typeof value === 'string' ? value : value == null ? '' : String(value));
const message = (error) => String(error?.message ?? error ?? 'Markdown render error.');

export function installDocumentApi(shell) {
  const { win, doc, config, renderer, diagrams, post } = shell;
  const frame = doc.getElementById('kyv-document');
  const container = doc.getElementById('kyv-content');
  const blocks = createBlockList(container, renderer);
  const height = createHeightReporter({ win, element: frame, post });

  installCopyHandler(container, { win, post, texts: config.i18n });
  onFontsLoaded(doc, height.schedule);
  shell.onFontSize(height.schedule);

  const stream = createStream({
    renderer,
    blocks,
    streaming: config.streaming,
    clock: { now: () => Date.now(), setTimeout: (fn, ms) => win.setTimeout(fn, ms), clearTimeout: (id) => win.clearTimeout(id) },
    onUpdate({ final, frozen }) {
      // The live block's diagram source may still be incomplete.
      diagrams?.process(container, final ? null : blocks.node(frozen));
      height.schedule();
    },
  });

  // Stale completions (a render overtaken by the next) are dropped.
  let generation = 0;

  async function complete(gen) {
    const settled = Promise.all([fontsSettled(doc), diagrams ? diagrams.idle() : null]);
    await Promise.race([settled, new Promise((resolve) => win.setTimeout(resolve, SETTLE_LIMIT_MS))]);
    if (gen !== generation) return;
    const h = height.measure();
    height.note(h);
    post('renderComplete', { success: true, height: h });
  }

  // Shows the text as it is, so that a reader still sees the article.
  function showPlain(text) {
    blocks.replaceFrom(0, [{ key: FAILED_KEY + text, plain: text }]);
  }

  const api = {
    renderMarkdown(markdown) {
      const gen = ++generation;
      const text = asText(markdown);
      try {
        stream.render(text);
      } catch (error) {
        showPlain(text);
        post('renderComplete', { success: false, error: message(error) });
        return;
      }
      complete(gen);
    },
    renderMarkdownStream(markdown) {
      ++generation;
      const text = asText(markdown);
      try {
        stream.stream(text);
      } catch (error) {
        showPlain(text);
        post('renderError', { error: message(error) });
      }
    },
    appendMarkdownChunk(chunk, options) {
      const gen = ++generation;
      const isLast = options != null && options.isLast === true;
      try {
        stream.append(asText(chunk), isLast);
      } catch (error) {
        showPlain(stream.text);
        if (isLast) post('renderComplete', { success: false, error: message(error) });
        else post('renderError', { error: message(error) });
        return;
      }
      if (isLast) complete(gen);
    },
    clearContent() {
      ++generation;
      stream.clear();
    },
    getContentHeight() {
      return height.measure();
    },
  };

  for (const [name, fn] of Object.entries(api)) defineGlobal(win, name, fn);
  return api;
}
