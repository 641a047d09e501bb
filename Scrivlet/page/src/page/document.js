// The document API of the render page: one Markdown document, rendered whole
// or as it streams in, driven by the host through five globals.

import { createBlockList } from '../core/block-list.js';
import { createStream } from '../core/streaming.js';
import { installCopyHandler } from '../core/codeblocks.js';
import { createHeightReporter } from '../core/height.js';
import { createGroupSkipping, dropClass } from '../core/group-skipping.js';
import { fontsSettled, onFontsLoaded } from '../core/fonts.js';
import { createParseWorker } from '../core/parse-worker.js';
import { defineGlobal } from './shell.js';

// A render is reported complete once fonts and diagrams have settled, but
// never later than this: a font or diagram that hangs must not hold back the
// host's "rendered" event for ever.
const SETTLE_LIMIT_MS = 8000;

const FAILED_KEY = '\u0000failed\u0000';
const END_CLASS = 'md-end';

// A whole render's first step goes on until the document is this many views
// tall (or this long has passed); the later steps stop after SLICE_MS at
// first, a little later each time up to SLICE_LIMIT_MS: every step costs the
// engine a frame of its own, so fewer steps finish sooner.
const FIRST_SCREENS = 1.5;
const FIRST_LIMIT_MS = 40;
const SLICE_MS = 8;
const SLICE_LIMIT_MS = 24;

const PENDING_DIAGRAM = '[data-kyv-diagram="pending"]';

// The page's parsing worker, beside the page under the same scheme.
const WORKER_FILE = 'render-worker.js';
// A text at least this long is read by the worker (eight windows).
const WORKER_FROM = 32 * 1024;

function startWorker(win, doc, config) {
  if (typeof win.Worker !== 'function') return null;
  return createParseWorker({
    url: new win.URL(WORKER_FILE, doc.baseURI).href,
    config,
    create: (url) => new win.Worker(url),
  });
}

// Runs a function as a task of its own, as soon as the engine gets to it: a
// message to ourselves, since nested timers are held back.
function taskScheduler(win) {
  if (typeof win.MessageChannel !== 'function') return (fn) => win.setTimeout(fn, 0);
  const channel = new win.MessageChannel();
  const queue = [];
  channel.port1.onmessage = () => queue.shift()?.();
  return (fn) => {
    queue.push(fn);
    channel.port2.postMessage(null);
  };
}

const asText = (value) => (typeof value === 'string' ? value : value == null ? '' : String(value));
const message = (error) => String(error?.message ?? error ?? 'Markdown render error.');

export function installDocumentApi(shell) {
  const { win, doc, config, renderer, diagrams, post } = shell;
  const frame = doc.getElementById('kyv-document');
  const container = doc.getElementById('kyv-content');
  const blocks = createBlockList(container, renderer);
  const height = createHeightReporter({ win, element: frame, post });
  const skipping = createGroupSkipping({ win, container, root: doc.documentElement });
  const measure = () => {
    skipping.flush();
    return height.measure();
  };

  // Started by the first long document, then kept: short ones never need it.
  let worker = null;

  installCopyHandler(container, { win, post, texts: config.i18n });
  onFontsLoaded(doc, height.schedule);
  shell.onFontSize(height.schedule);

  // Diagrams are found in the blocks as they are made; one in the live
  // block waits, since its source may still be incomplete.
  const waitingDiagrams = new Set();
  function drawDiagrams(made, live) {
    for (const node of made) for (const p of node.querySelectorAll(PENDING_DIAGRAM)) waitingDiagrams.add(p);
    for (const p of waitingDiagrams) {
      if (live && live.contains(p)) continue;
      waitingDiagrams.delete(p);
      if (p.isConnected) diagrams.draw(p);
    }
  }

  // The document's last element loses its bottom margin (md-end).
  let end = null;
  function markEnd() {
    const last = container.lastElementChild?.lastElementChild?.lastElementChild ?? null;
    if (last === end) return;
    if (end) dropClass(end, END_CLASS);
    last?.classList.add(END_CLASS);
    end = last;
  }

  const stream = createStream({
    renderer,
    blocks,
    streaming: config.streaming,
    clock: { now: () => Date.now(), setTimeout: (fn, ms) => win.setTimeout(fn, ms), clearTimeout: (id) => win.clearTimeout(id) },
    onUpdate({ final, made, frozen }) {
      markEnd();
      if (diagrams) drawDiagrams(made, final ? null : blocks.node(frozen));
      height.schedule();
    },
  });

  // A whole render shows what fills the view at once and then builds the
  // rest in short steps, each its own task, so that the reader can scroll
  // and click meanwhile. Any other call first finishes the render under
  // way, so that it sees the whole document.
  const nextTask = taskScheduler(win);
  let job = null;

  function dropJob() {
    job?.cancel();
    job = null;
  }

  function fail(text, error) {
    dropJob();
    showPlain(text);
    post('renderComplete', { success: false, error: message(error) });
  }

  function step(deadline) {
    try {
      return job.step(deadline);
    } catch (error) {
      fail(stream.text, error);
      return null;
    }
  }

  let slice = SLICE_MS;
  function continueRender(gen) {
    if (gen !== generation || !job) return;
    if (!job.ready) {
      // The worker has not sent the next window yet.
      const waiting = job;
      job.onReady(() => nextTask(() => job === waiting && continueRender(gen)));
      return;
    }
    const done = step(Date.now() + slice);
    slice = Math.min(slice * 1.25, SLICE_LIMIT_MS);
    if (done === null) return;
    if (done) {
      job = null;
      complete(gen);
    } else {
      nextTask(() => continueRender(gen));
    }
  }

  function finishRender() {
    if (!job) return;
    step(Infinity);
    job = null;
  }

  function fillsView() {
    return frame.getBoundingClientRect().height >= (win.innerHeight || 0) * FIRST_SCREENS;
  }

  // Stale completions (a render overtaken by the next) are dropped.
  let generation = 0;

  async function complete(gen) {
    const settled = Promise.all([fontsSettled(doc), diagrams ? diagrams.idle() : null]);
    await Promise.race([settled, new Promise((resolve) => win.setTimeout(resolve, SETTLE_LIMIT_MS))]);
    if (gen !== generation) return;
    const h = measure();
    height.note(h);
    post('renderComplete', { success: true, height: h });
  }

  // Shows the text as it is, so that a reader still sees the article.
  function showPlain(text) {
    blocks.replaceFrom(0, [{ key: FAILED_KEY + text, plain: text }]);
    markEnd();
  }

  const api = {
    renderMarkdown(markdown) {
      const gen = ++generation;
      const text = asText(markdown);
      const started = Date.now();
      dropJob();
      if (!worker && text.length >= WORKER_FROM) worker = startWorker(win, doc, config);
      try {
        job = stream.renderJob(text, { worker });
      } catch (error) {
        fail(text, error);
        return;
      }
      let done;
      slice = SLICE_MS;
      do done = step(-Infinity);
      while (done === false && Date.now() - started < FIRST_LIMIT_MS && !fillsView());
      if (done === null) return;
      if (done) {
        job = null;
        complete(gen);
      } else {
        nextTask(() => continueRender(gen));
      }
    },
    renderMarkdownStream(markdown) {
      finishRender();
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
      finishRender();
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
      dropJob();
      ++generation;
      waitingDiagrams.clear();
      stream.clear();
    },
    getContentHeight() {
      return measure();
    },
  };

  for (const [name, fn] of Object.entries(api)) defineGlobal(win, name, fn);
  return api;
}
