// Keeps the rendered document in step with a text that may arrive in pieces.
//
// While text streams in, only the tail from the start of the last top-level
// block is parsed again. Blocks before it are finished: they are rendered
// once and their elements are never touched again until the end. The last
// block is the live one and is rendered again as text arrives; when it is
// long (a large table or code block), it is rendered at most once per
// interval ("throttled") or shown as plain text until it is finished
// ("deferred"). When the stream ends the whole text is parsed once more, so
// that anything a late part changed in an earlier one (a link reference
// defined at the end) is right; unchanged blocks keep their elements.
//
// A host that asks for full re-rendering gets a complete parse per update,
// but the DOM is still only changed where blocks changed.

import { lineOffset, normalizeSource } from './blocks.js';

export const THROTTLE_MS = 120;

const PLAIN_KEY = '\u0000plain\u0000';

const defaultClock = {
  now: () => Date.now(),
  setTimeout: (fn, ms) => setTimeout(fn, ms),
  clearTimeout: (id) => clearTimeout(id),
};

function copyEnv(env) {
  return env.references ? { references: { ...env.references } } : {};
}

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

  function update(final) {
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

  return Object.freeze({
    // The whole document at once.
    render(markdown) {
      reset();
      appendText(markdown);
      full(true);
    },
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
