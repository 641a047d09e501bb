// Keeps the rendered document in step with a text that may arrive in pieces.
//
// While text streams in, only the tail from the start of the last top-level
// block is parsed again. Blocks before it are finished: they are rendered
// once and their elements are never touched again until the end. The last
// block is the live one and is rendered again as text arrives; when it is
// long (a large table or code block), it is rendered at most once per
// interval ("throttled") or shown as plain text until it is finished
// ("deferred"). When the stream ends, a text that defines link references
// is parsed whole once more, so that a reference defined at the end is
// resolved in earlier blocks too (unchanged blocks keep their elements);
// any other text only from its live block on.
//
// A host that asks for full re-rendering gets a complete parse per update,
// but the DOM is still only changed where blocks changed.

import { lineOffset, normalizeSource } from './blocks.js';
import { copyEnv, createWindowReader } from './windows.js';

export const THROTTLE_MS = 120;
// A job that has waited this long for the parsing worker reads on itself.
export const WORKER_STALL_MS = 1000;

// A line that may define a link reference.
const REFERENCE_LINE = /^ {0,3}\[(?:[^\]\\]|\\.)+\]:/m;

const PLAIN_KEY = '\u0000plain\u0000';

const defaultClock = {
  now: () => Date.now(),
  setTimeout: (fn, ms) => setTimeout(fn, ms),
  clearTimeout: (id) => clearTimeout(id),
};


export function createStream({ renderer, blocks, streaming, clock = defaultClock, onUpdate = () => {} }) {
  let text = '';
  let endsInCR = false;
  let frozenOffset = 0;
  let frozenCount = 0;
  let frozenEnv = {};
  let lastLiveRender = -Infinity;
  let timer = null;

  function cancelTimer() {
    if (timer !== null) clock.clearTimeout(timer);
    timer = null;
  }

  function items(parsed) {
    return parsed.blocks.map((b) => {
      const html = renderer.blockHtml(parsed, b);
      return { key: html, html };
    });
  }

  function full(final) {
    cancelTimer();
    const parsed = renderer.parse(text);
    const all = items(parsed);
    const made = blocks.replaceFrom(0, all);
    frozenCount = Math.max(all.length - 1, 0);
    const lastLine = parsed.blocks.at(-1)?.line ?? 0;
    frozenOffset = all.length > 1 ? lineOffset(text, lastLine) : 0;
    // References of the live block are kept too; the next full pass corrects
    // the rare text that redefines one.
    frozenEnv = copyEnv(parsed.env);
    onUpdate({ final, made, frozen: frozenCount });
  }

  function incremental() {
    const tail = text.slice(frozenOffset);
    const parsed = renderer.parse(tail, copyEnv(frozenEnv));
    const live = parsed.blocks.at(-1) ?? null;
    let made = [];
    let liveSource = tail;
    let liveFrom = 0;

    if (parsed.blocks.length >= 2 && live.line !== null) {
      const cut = lineOffset(tail, live.line);
      // The finished region is parsed on its own, with the references kept
      // so far, so that its definitions are remembered for what follows.
      const finished = renderer.parse(tail.slice(0, cut), frozenEnv);
      const done = items(finished);
      made = blocks.replaceFrom(frozenCount, done);
      frozenCount += done.length;
      frozenOffset += cut;
      liveSource = tail.slice(cut);
      liveFrom = parsed.blocks.length - 1;
    }

    if (!live) {
      blocks.truncate(frozenCount);
    } else if (liveSource.length >= streaming.longBlockThreshold && streaming.longBlockMode === 'deferred') {
      made.push(...blocks.replaceFrom(frozenCount, [{ key: PLAIN_KEY + liveSource, plain: liveSource }]));
    } else {
      const html = parsed.blocks.slice(liveFrom).map((b) => renderer.blockHtml(parsed, b)).join('');
      made.push(...blocks.replaceFrom(frozenCount, [{ key: html, html }]));
      lastLiveRender = clock.now();
    }
    onUpdate({ final: false, made, frozen: frozenCount });
  }

  // The end of an incremental stream whose text defines no link reference:
  // nothing that arrived late can change a finished block, so only the tail
  // from the live block on is parsed once more.
  function finishTail() {
    cancelTimer();
    const tail = text.slice(frozenOffset);
    const parsed = renderer.parse(tail, copyEnv(frozenEnv));
    if (parsed.blocks.length === 0 && frozenCount > 0) {
      // The last finished block becomes the last block; where it starts
      // is only known from a whole parse.
      full(true);
      return;
    }
    const made = blocks.replaceFrom(frozenCount, items(parsed));
    const total = frozenCount + parsed.blocks.length;
    const last = parsed.blocks.at(-1);
    if (total <= 1) frozenOffset = 0;
    else if (parsed.blocks.length > 1) frozenOffset += lineOffset(tail, last.line ?? 0);
    frozenCount = Math.max(total - 1, 0);
    frozenEnv = copyEnv(parsed.env);
    onUpdate({ final: true, made, frozen: frozenCount });
  }

  function update(final) {
    if (final && streaming.incremental && !REFERENCE_LINE.test(text)) {
      finishTail();
      return;
    }
    if (final || !streaming.incremental) {
      full(final);
      return;
    }
    const liveLength = text.length - frozenOffset;
    if (streaming.longBlockMode === 'throttled' && liveLength >= streaming.longBlockThreshold) {
      const wait = lastLiveRender + THROTTLE_MS - clock.now();
      if (wait > 0) {
        if (timer === null) {
          timer = clock.setTimeout(() => {
            timer = null;
            incremental();
          }, wait);
        }
        return;
      }
    }
    cancelTimer();
    incremental();
  }

  function appendText(chunk) {
    let piece = chunk;
    // A CR LF pair split between two chunks is one line break.
    if (endsInCR && piece.startsWith('\n')) piece = piece.slice(1);
    endsInCR = piece.endsWith('\r');
    text += normalizeSource(piece);
  }

  function reset() {
    cancelTimer();
    text = '';
    endsInCR = false;
    frozenOffset = 0;
    frozenCount = 0;
    frozenEnv = {};
    lastLiveRender = -Infinity;
  }

  // A whole document, front to back in windows of text (see windows.js).
  // Link reference definitions are the only thing a later part of a text
  // can change in an earlier one; when the text may hold any, they are
  // collected from the whole text first. Each step reads at least one
  // window and goes on while the time it has left is expected to hold the
  // building of what it read; the blocks of all its windows are then built
  // together, with one pass of the sanitiser. The finished job leaves the
  // state a whole render leaves.
  //
  // With a parsing worker (parse-worker.js), the worker reads the windows
  // ahead and the steps build what it sent: a step with a deadline builds
  // only windows that have arrived (`ready` says whether one has, and
  // `onReady` is called when one does), while a step without one, and
  // every step once the worker has given out, reads on here from where
  // the worker's windows end.
  function renderJob(markdown, { worker = null } = {}) {
    reset();
    appendText(markdown);
    const env = REFERENCE_LINE.test(text) ? renderer.collectReferences(text) : {};
    const reader = createWindowReader(renderer, text, env);
    // What building a character of HTML took in the last few steps, on
    // average: highlighted code costs more than prose.
    const buildCosts = [];
    let buildCost = 0;

    const arrived = [];
    let waiting = null;
    let stall = null;
    let cancel = null;
    const wake = () => {
      if (stall !== null) clock.clearTimeout(stall);
      stall = null;
      const fn = waiting;
      waiting = null;
      fn?.();
    };
    // The job goes on without the worker.
    const leaveWorker = () => {
      cancel?.();
      cancel = null;
      arrived.length = 0;
    };
    const stopWorker = () => {
      leaveWorker();
      if (stall !== null) clock.clearTimeout(stall);
      stall = null;
      waiting = null;
      renderer.forgetHighlights?.();
    };
    // The worker is given the text once, as soon as it can take it: at
    // once, or at a later step when it was still starting; it then reads
    // from where this side has got to.
    let handedOver = false;
    function handOver() {
      if (handedOver || reader.done || !worker?.usable) return;
      handedOver = true;
      cancel = worker.start(text, env, { next: reader.offset, last: reader.lastOffset }, {
        onWindows(windows, codes) {
          if (!cancel) return;
          renderer.prepareHighlights(codes);
          arrived.push(...windows);
          wake();
        },
        onFailed() {
          leaveWorker();
          wake();
        },
      });
    }
    handOver();

    // Windows the worker sent that this side has read already are dropped;
    // a window that leaves a gap means the worker has gone wrong.
    function nextArrived() {
      while (arrived.length > 0 && arrived[0].start < reader.offset) arrived.shift();
      if (arrived.length > 0 && arrived[0].start > reader.offset) leaveWorker();
      return arrived.length > 0 ? arrived[0] : null;
    }

    // The blocks of the next window, as items of the block list; null when
    // the step should wait for the worker.
    function window(local) {
      const w = nextArrived();
      let htmls;
      if (w) {
        arrived.shift();
        reader.skip(w);
        htmls = w.htmls;
      } else if (local || !cancel) {
        htmls = reader.next();
      } else {
        return null;
      }
      return htmls.map((html) => ({ key: html, html }));
    }

    function finish() {
      stopWorker();
      frozenCount = Math.max(blocks.length - 1, 0);
      frozenOffset = blocks.length > 1 ? reader.lastOffset : 0;
      frozenEnv = copyEnv(env);
    }

    return {
      // Renders windows until `deadline` (a clock time) has passed; true
      // when the document is complete. A step with no deadline (-Infinity:
      // one window, Infinity: all of them) never waits for the worker.
      step(deadline = -Infinity) {
        const local = !Number.isFinite(deadline);
        if (deadline === Infinity) stopWorker();
        else handOver();
        const from = frozenCount;
        const parts = [];
        let length = 0;
        while (!reader.done) {
          const part = window(local);
          if (part === null) break;
          parts.push(part);
          for (const item of part) length += item.html.length;
          if (clock.now() + length * buildCost >= deadline) break;
        }
        let made = [];
        if (parts.length > 0) {
          const items = parts.flat();
          const started = clock.now();
          made = blocks.replaceFrom(from, items);
          if (length > 0) {
            buildCosts.push((clock.now() - started) / length);
            if (buildCosts.length > 4) buildCosts.shift();
            buildCost = buildCosts.reduce((sum, cost) => sum + cost, 0) / buildCosts.length;
          }
          frozenCount = from + items.length;
        }
        const done = reader.done;
        if (done) finish();
        if (parts.length > 0 || done) onUpdate({ final: done, made, frozen: done ? frozenCount : blocks.length });
        return done;
      },
      // Whether a step with a deadline can build anything now.
      get ready() { return reader.done || !cancel || nextArrived() !== null; },
      // Calls fn once, when the next window arrives or the worker gives out
      // or stalls.
      onReady(fn) {
        if (this.ready) {
          fn();
          return;
        }
        waiting = fn;
        if (stall !== null) clock.clearTimeout(stall);
        stall = clock.setTimeout(() => {
          stall = null;
          leaveWorker();
          wake();
        }, WORKER_STALL_MS);
      },
      // Stops the worker's part of a job that will not be finished.
      cancel: stopWorker,
      get done() { return reader.done; },
    };
  }

  return Object.freeze({
    // The whole document at once.
    render(markdown) {
      renderJob(markdown).step(Infinity);
    },
    // The whole document, step by step (see renderJob).
    renderJob,
    // The text so far, with more to come.
    stream(markdown) {
      const next = normalizeSource(markdown);
      if (next.startsWith(text)) {
        text = next;
        endsInCR = markdown.endsWith('\r');
        update(false);
      } else {
        reset();
        appendText(markdown);
        full(false);
      }
    },
    append(chunk, isLast) {
      appendText(chunk);
      update(isLast);
    },
    clear() {
      reset();
      blocks.clear();
      onUpdate({ final: false, made: [], frozen: 0 });
    },
    get text() { return text; },
    get frozenCount() { return frozenCount; },
  });
}
