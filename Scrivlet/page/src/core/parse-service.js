// The parsing worker's work: a whole text read in windows (see windows.js),
// each window's block HTML and the highlighted markup of its code sent back
// as it is made, a few windows at a time. The page builds the blocks; this
// side never touches a DOM. A job gives way between its batches, so that a
// newer job or a cancel is seen at once.
//
// Messages in:  { type: 'configure', config }
//               { type: 'render', job, text, env, from: { next, last } }
//               { type: 'cancel', job }
// Messages out: { type: 'ready' }
//               { type: 'windows', job, windows: [{ start, next, last, done, htmls }], codes }
//               { type: 'failed', job, error }
// `codes` is flat: language, code, markup (or null), …, for every code the
// windows' HTML marks for highlighting that the job has not sent before
// (the page keeps a job's codes until it ends).

import { createBlockParser } from './block-parser.js';
import { createWindowReader } from './windows.js';
import { highlightCodeMarkup } from './markdown/code-highlight.js';

// A batch goes on until it has taken this long; the first one of a job is
// short, so that the page has blocks to build soon.
const FIRST_BATCH_MS = 4;
const BATCH_MS = 12;

export function createParseService({ post, defer, now = () => Date.now() }) {
  let parser = null;
  let job = null;
  // The codes the parser marked for highlighting since the last batch.
  const marked = [];

  function configure(config) {
    parser = createBlockParser(config);
    const { md } = parser;
    const mark = md.options.highlight;
    md.options.highlight = (code, language, attrs) => {
      const html = mark(code, language, attrs);
      if (html) marked.push(language, code);
      return html;
    };
    post({ type: 'ready' });
  }

  function batch(current, limit) {
    const started = now();
    const windows = [];
    const codes = [];
    const { reader, sent } = current;
    do {
      const start = reader.offset;
      const htmls = reader.next();
      windows.push({ start, next: reader.offset, last: htmls.length > 0 ? reader.lastOffset : null, done: reader.done, htmls });
      for (let i = 0; i < marked.length; i += 2) {
        const language = marked[i];
        const code = marked[i + 1];
        let done = sent.get(language);
        if (!done) sent.set(language, (done = new Set()));
        if (done.has(code)) continue;
        done.add(code);
        codes.push(language, code, highlightCodeMarkup(code, language));
      }
      marked.length = 0;
    } while (!reader.done && now() - started < limit);
    return { windows, codes };
  }

  function run(current, limit) {
    if (job !== current) return;
    let result;
    try {
      result = batch(current, limit);
    } catch (error) {
      job = null;
      marked.length = 0;
      post({ type: 'failed', job: current.id, error: String(error?.message ?? error) });
      return;
    }
    post({ type: 'windows', job: current.id, ...result });
    if (current.reader.done) job = null;
    else defer(() => run(current, BATCH_MS));
  }

  function handle(message) {
    if (!message || typeof message !== 'object') return;
    switch (message.type) {
      case 'configure':
        configure(message.config);
        break;
      case 'render': {
        marked.length = 0;
        if (!parser || typeof message.text !== 'string') {
          job = null;
          post({ type: 'failed', job: message.job, error: 'The parsing worker is not configured.' });
          break;
        }
        const env = message.env && typeof message.env === 'object' ? message.env : {};
        const reader = createWindowReader(parser, message.text, env);
        const { next, last } = message.from ?? {};
        if (Number.isInteger(next) && next > 0 && next <= message.text.length) {
          reader.skip({ next, last: Number.isInteger(last) ? last : null, done: false });
        }
        job = { id: message.job, reader, sent: new Map() };
        run(job, FIRST_BATCH_MS);
        break;
      }
      case 'cancel':
        if (job && job.id === message.job) job = null;
        break;
      default:
        break;
    }
  }

  return Object.freeze({ handle });
}
