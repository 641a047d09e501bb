// A whole text read front to back in windows: each window is parsed on its
// own and all its blocks but the last are finished; the last may go on past
// the window's end, so the next window starts with it. A window ends at a
// blank line at least WINDOW characters on, and doubles until it holds a
// finished block. The windows of a text depend only on the text, the link
// references and where reading starts, so the page and its parsing worker
// read the same windows.

import { lineOffset } from './blocks.js';

// How much text a window parses at least.
export const WINDOW = 4096;

// A copy of the link references of a parse, for the next one.
export function copyEnv(env) {
  return env.references ? { references: { ...env.references } } : {};
}

// `parser` gives parse(text, env) and blockHtml(parsed, block); `env` holds
// the references of the whole text.
export function createWindowReader(parser, text, env) {
  let offset = 0;
  let lastOffset = 0;
  let done = false;

  return {
    // The HTML of the blocks the next window finishes.
    next() {
      let size = WINDOW;
      for (;;) {
        let end = offset + size >= text.length ? text.length : text.indexOf('\n\n', offset + size);
        if (end < 0) end = text.length;
        const source = text.slice(offset, end);
        const parsed = parser.parse(source, copyEnv(env));
        const last = parsed.blocks.at(-1);
        const atEnd = end === text.length;
        if (atEnd || (parsed.blocks.length >= 2 && last.line !== null)) {
          const finished = atEnd ? parsed.blocks : parsed.blocks.slice(0, -1);
          if (finished.length > 0) lastOffset = offset + lineOffset(source, finished.at(-1).line ?? 0);
          if (atEnd) done = true;
          else offset += lineOffset(source, last.line);
          return finished.map((b) => parser.blockHtml(parsed, b));
        }
        size *= 2;
      }
    },
    // Moves on past a window read elsewhere, as next() would have: `next`
    // is where the window after it starts, `last` where its last finished
    // block starts (when it finished any).
    skip({ next, last, done: atEnd }) {
      offset = next;
      if (last !== null) lastOffset = last;
      done = atEnd;
    },
    // Where the next window starts.
    get offset() { return offset; },
    // Where the last finished block starts.
    get lastOffset() { return lastOffset; },
    get done() { return done; },
  };
}
