import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readConfig } from '../src/core/config.js';
import { createRenderer } from '../src/core/renderer.js';
import { createBlockList } from '../src/core/block-list.js';
import { createStream, THROTTLE_MS } from '../src/core/streaming.js';
import { makeWindow } from './support/dom.mjs';
import { renderDocument, blockNodes, blocksHtml } from './support/render.mjs';
import { readyWorker, runJob, startWorker } from './support/parse-worker.mjs';

// A clock the test moves by hand, so that throttling is checked without
// waiting for real time.
function manualClock() {
  let now = 0;
  let timers = [];
  return {
    now: () => now,
    setTimeout: (fn, ms) => { const t = { at: now + ms, fn }; timers.push(t); return t; },
    clearTimeout: (t) => { timers = timers.filter((x) => x !== t); },
    advance(ms) {
      now += ms;
      const due = timers.filter((t) => t.at <= now);
      timers = timers.filter((t) => t.at > now);
      for (const t of due) t.fn();
    },
    get pending() { return timers.length; },
  };
}

function setup(streaming = {}) {
  const win = makeWindow();
  const config = readConfig({ streaming });
  const renderer = createRenderer({ window: win, config });
  const parsed = [];
  const spy = { ...renderer, parse: (text, env) => { parsed.push(text); return renderer.parse(text, env); } };
  const container = win.document.getElementById('kyv-content');
  const blocks = createBlockList(container, spy);
  const clock = manualClock();
  const updates = [];
  const stream = createStream({ renderer: spy, blocks, streaming: config.streaming, clock, onUpdate: (u) => updates.push(u) });
  const nodes = () => blockNodes(container);
  return { stream, container, parsed, clock, updates, nodes };
}

// Element identity, not structural equality: a re-created element would
// compare equal structurally.
function assertSame(actual, expected, message) {
  assert.equal(actual.length, expected.length, message);
  actual.forEach((node, i) => assert.ok(node === expected[i], `${message ?? 'element'} ${i} was re-created`));
}

const CHUNKS = ['# Ti', 'tle\n\nFirst para', 'graph.\n\n- one\n', '- two\n\nLast ', 'words.'];
const WHOLE = CHUNKS.join('');

test('appending keeps the elements of finished blocks and re-renders only the last', () => {
  const { stream, container, parsed, nodes } = setup();
  stream.append(CHUNKS[0], false);
  stream.append(CHUNKS[1], false);
  const heading = nodes()[0];
  assert.equal(heading.textContent.trim(), 'Title');
  stream.append(CHUNKS[2], false);
  const paragraph = nodes()[1];
  stream.append(CHUNKS[3], false);
  assert.ok(nodes()[0] === heading, 'the heading was re-created');
  assert.ok(nodes()[1] === paragraph, 'the paragraph was re-created');
  const list = nodes()[2];
  const before = parsed.length;
  stream.append(CHUNKS[4], false);
  assertSame(nodes().slice(0, 3), [heading, paragraph, list]);
  // Once a block is finished, its text is never parsed again while streaming.
  for (const text of parsed.slice(before)) assert.ok(!text.includes('First paragraph'), `parsed again: ${JSON.stringify(text)}`);

  stream.append('', true);
  assertSame(nodes().slice(0, 3), [heading, paragraph, list], 'the final pass keeps unchanged blocks:');
  assert.equal(blocksHtml(container), renderDocument(WHOLE).html);
});

test('streaming the text so far behaves as appending the difference', () => {
  const { stream, container, nodes } = setup();
  let sofar = '';
  let heading = null;
  for (const chunk of CHUNKS) {
    sofar += chunk;
    stream.stream(sofar);
    heading ??= nodes().length > 1 ? nodes()[0] : null;
  }
  assert.ok(nodes()[0] === heading, 'the heading was re-created');
  stream.append('', true);
  assert.equal(blocksHtml(container), renderDocument(WHOLE).html);
});

test('a text that does not continue the previous one starts over, keeping equal blocks', () => {
  const { stream, container, nodes } = setup();
  stream.stream('# Same\n\nold tail');
  const heading = nodes()[0];
  stream.stream('# Same\n\nnew tail');
  assert.ok(nodes()[0] === heading, 'the heading was re-created');
  assert.match(container.textContent, /new tail/);
  assert.doesNotMatch(container.textContent, /old tail/);
});

test('a link reference defined later is resolved when the stream ends', () => {
  const { stream, container } = setup();
  stream.append('See [the docs][d].\n\nMore text.\n\n', false);
  assert.equal(container.querySelector('a'), null);
  stream.append('[d]: https://example.com/docs\n', true);
  assert.equal(container.querySelector('a')?.getAttribute('href'), 'https://example.com/docs');
});

test('a line break split between chunks counts once', () => {
  const { stream, container } = setup();
  for (const chunk of ['a\r', '\nb\r', '\r\nc']) stream.append(chunk, false);
  stream.append('', true);
  assert.equal(blocksHtml(container), renderDocument('a\nb\n\nc').html);
});

test('a long live block in deferred mode shows as plain text until it is finished', () => {
  const { stream, container, nodes } = setup({ longBlockMode: 'deferred', longBlockThreshold: 40 });
  stream.append('Intro.\n\n```js\n', false);
  stream.append('let value = 1;\n'.repeat(4), false);
  const live = nodes().at(-1);
  assert.ok(live.querySelector('.md-plain'), 'shown as text');
  assert.equal(live.querySelector('pre'), null);
  assert.match(live.textContent, /```js/);
  stream.append('```\n\nAfter.', false);
  assert.ok(nodes()[1].querySelector('pre code'), 'rendered once finished');
  assert.equal(container.querySelector('.md-plain'), null);
});

test('a long live block in throttled mode is rendered at most once per interval', () => {
  const { stream, container, clock, updates } = setup({ longBlockMode: 'throttled', longBlockThreshold: 40 });
  stream.append('```\n' + 'x'.repeat(50) + '\n', false);
  const rendered = () => updates.length;
  assert.equal(rendered(), 1);
  stream.append('line two\n', false);
  stream.append('line three\n', false);
  assert.equal(rendered(), 1, 'held back inside the interval');
  assert.doesNotMatch(container.textContent, /line two/);
  clock.advance(THROTTLE_MS);
  assert.equal(rendered(), 2, 'one trailing render');
  assert.match(container.textContent, /line three/);
  stream.append('line four\n', true);
  assert.equal(clock.pending, 0);
  assert.match(container.textContent, /line four/);
});

test('full re-render mode parses the whole text each time but keeps unchanged elements', () => {
  const { stream, parsed, nodes } = setup({ incremental: false });
  stream.append('# Head\n\npara', false);
  const heading = nodes()[0];
  stream.append('graph', false);
  assert.equal(parsed.at(-1), '# Head\n\nparagraph');
  assert.ok(nodes()[0] === heading, 'the heading was re-created');
});

test('clearing empties the document and the next text starts fresh', () => {
  const { stream, container } = setup();
  stream.render('# One\n\nTwo');
  stream.clear();
  assert.equal(container.children.length, 0, 'no block and no group is left');
  stream.append('Three', true);
  assert.equal(container.textContent.trim(), 'Three');
});

// Each block on its own, as the page once sanitised them: the reference the
// windowed render and the shared sanitising pass must agree with.
function blockByBlock(text, rawConfig = {}) {
  const win = makeWindow();
  const renderer = createRenderer({ window: win, config: readConfig(rawConfig) });
  const parsed = renderer.parse(text.replace(/\r\n?/g, '\n'));
  return parsed.blocks.map((b) => renderer.blockElement(renderer.fragment(renderer.blockHtml(parsed, b))).outerHTML).join('');
}

const SECTION = [
  '## Section\n\nA paragraph with *emphasis*, `code`, a [reference link][later] and $x^2$.\n',
  '- one\n- two\n\n  still two\n- three\n',
  '```cpp\nint main() {\n\n  return 0;\n}\n```\n',
  '| a | b |\n|---|---|\n| 1 | 2 |\n',
  '> quoted\ncontinued lazily\n',
  'Setext heading\n---\n',
  '1. first\n2. second\n',
].join('\n');

test('a whole render in windows gives the document of a single pass, then streams on from it', () => {
  const cases = [
    ['prose, lists, code, tables', SECTION.repeat(120) + '\n[later]: https://example.com/later\n', {}],
    ['raw HTML that leaves elements open', ('<div class="x">\n\nopen *div*\n\n' + SECTION).repeat(40) + '</div>\n\n<details>\n\ntail\n', { markdown: { allowRawHTML: true } }],
    ['raw HTML that writes block numbers', ('<p data-kyv-block="1">one</p>\n\n<p data-kyv-block="0" data-kyv-block="2">two</p>\n\n' + SECTION).repeat(40), { markdown: { allowRawHTML: true } }],
  ];
  // A step with time left goes on to the next windows and builds all their
  // blocks together; a clock that moves on each reading gives every step
  // a few windows.
  const modes = [
    ['a window a step', () => -Infinity],
    ['several windows a step', (clock) => clock.now() + 2],
  ];
  for (const [name, text, config] of cases) {
    for (const [mode, deadline] of modes) {
      const win = makeWindow();
      const renderer = createRenderer({ window: win, config: readConfig(config) });
      let builds = 0;
      const counted = { ...renderer, blockElements: (htmls) => { builds++; return renderer.blockElements(htmls); } };
      const container = win.document.getElementById('kyv-content');
      const blocks = createBlockList(container, counted);
      let ticks = 0;
      const clock = { now: () => ticks++, setTimeout: (fn, ms) => setTimeout(fn, ms), clearTimeout: (id) => clearTimeout(id) };
      const stream = createStream({ renderer: counted, blocks, streaming: readConfig(config).streaming, clock });
      const job = stream.renderJob(text);
      let steps = 1;
      while (!job.step(deadline(clock))) steps++;
      assert.ok(steps >= 2, `${name}, ${mode}: rendered in ${steps} steps`);
      assert.equal(builds, steps, `${name}, ${mode}: one build per step`);
      assert.equal(blocksHtml(container), blockByBlock(text, config), `${name}, ${mode}`);
      stream.append('\n\nMore [words][later].', true);
      assert.equal(blocksHtml(container), blockByBlock(text + '\n\nMore [words][later].', config), `${name}, ${mode}, streamed on`);
    }
  }
});

// The same cases through the parsing worker: the worker reads, this side
// builds. Whatever happens to the worker, the document is the same.
test('a whole render with the parsing worker gives the same document, and never reads here', async () => {
  const cases = [
    ['prose, lists, code, tables', SECTION.repeat(50) + '\n[later]: https://example.com/later\n', {}],
    ['raw HTML that leaves elements open', ('<div class="x">\n\nopen *div*\n\n' + SECTION).repeat(20) + '</div>\n\n<details>\n\ntail\n', { markdown: { allowRawHTML: true } }],
    ['one short block', '*just* this', {}],
    ['nothing', '', {}],
  ];
  // How the job goes: as it goes, finished at once part way (another call
  // needs the whole document), with a worker that dies part way, or with
  // one that is still starting when the job begins and takes over later.
  const endings = ['stepped', 'finished at once', 'worker dies', 'worker ready late'];
  for (const [name, text, raw] of cases) {
    const whole = blockByBlock(text, raw);
    const more = blockByBlock(text + '\n\nMore [words][later].', raw);
    for (const ending of endings) {
      const config = readConfig(raw);
      const { worker, ready, close } = startWorker(config, { afterBatches: ending === 'worker dies' ? 2 : Infinity });
      if (ending !== 'worker ready late') await ready;
      const win = makeWindow();
      const renderer = createRenderer({ window: win, config });
      let localReads = 0;
      let prepared = 0;
      const counted = {
        ...renderer,
        parse: (t, env) => { localReads++; return renderer.parse(t, env); },
        prepareHighlights: (codes) => { prepared += codes.length / 3; renderer.prepareHighlights(codes); },
      };
      const container = win.document.getElementById('kyv-content');
      const blocks = createBlockList(container, counted);
      let ticks = 0;
      const clock = { now: () => ticks++, setTimeout, clearTimeout };
      const stream = createStream({ renderer: counted, blocks, streaming: config.streaming, clock });
      const job = stream.renderJob(text, { worker });
      const label = `${name}, ${ending}`;
      if (ending === 'finished at once') {
        if (!job.ready) await new Promise((resolve) => job.onReady(resolve));
        job.step(clock.now() + 2);
        assert.equal(job.step(Infinity), true, label);
      } else if (ending === 'worker ready late') {
        const done = job.step(-Infinity);
        await ready;
        if (!done) await runJob(job, clock);
        if (text.length > 8192) assert.ok(localReads > 0 && prepared > 0, `${label}: read here first, then by the worker`);
      } else {
        await runJob(job, clock);
      }
      assert.equal(blocksHtml(container), whole, label);
      if (ending === 'stepped') {
        assert.equal(localReads, 0, `${label}: read here`);
        // The text repeats one fence: the worker highlights and sends it once.
        if (text.includes('```cpp')) assert.equal(prepared, 1, `${label}: highlighted by the worker, once`);
      }
      stream.append('\n\nMore [words][later].', true);
      assert.equal(blocksHtml(container), more, `${label}, streamed on`);
      close();
    }
  }
});

test('a job that is dropped takes nothing more from the worker, and the next one is its own', async () => {
  const config = readConfig({});
  const { worker, close } = await readyWorker(config);
  const win = makeWindow();
  const renderer = createRenderer({ window: win, config });
  const container = win.document.getElementById('kyv-content');
  const blocks = createBlockList(container, renderer);
  let ticks = 0;
  const clock = { now: () => ticks++, setTimeout, clearTimeout };
  const stream = createStream({ renderer, blocks, streaming: config.streaming, clock });
  const first = stream.renderJob(SECTION.repeat(200), { worker });
  first.cancel();
  const text = '# Second\n\n' + SECTION.repeat(30);
  const second = stream.renderJob(text, { worker });
  await new Promise((resolve) => setTimeout(resolve, 50));
  assert.equal(first.ready, true, 'a dropped job waits for nothing');
  await runJob(second, clock);
  assert.equal(blocksHtml(container), blockByBlock(text));
  close();
});
