// The built page, loaded whole into jsdom with a recording host: the globals
// it offers, the messages it posts, and its Content-Security-Policy. The page
// is built into a temporary folder unless SCRIVLET_PAGE_HTML names a build.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { JSDOM, VirtualConsole, requestInterceptor } from 'jsdom';
import { buildPage } from '../build.mjs';
import { inertnessProblems } from './support/inert.mjs';

let html;

before(async () => {
  if (process.env.SCRIVLET_PAGE_HTML) {
    html = readFileSync(process.env.SCRIVLET_PAGE_HTML, 'utf8');
  } else {
    const nodeModules = (process.env.NODE_PATH ?? '').split(path.delimiter).find(Boolean);
    ({ html } = await buildPage({ outDir: mkdtempSync(path.join(tmpdir(), 'scrivlet-page-')), nodeModules }));
  }
});

// Stands in for the diagram script: draws an SVG with things a sanitiser
// must take out, and fails for a source that says so.
const FAKE_MERMAID = `window.mermaid = {
  initialize(config) { window.mermaidConfig = config; },
  async render(id, text) {
    if (text.includes('fail')) throw new Error('Parse error');
    return { svg: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 60" style="max-width:120px">'
      + '<style>.n{fill:#eee}</style><script>alert(1)</script><rect class="n" width="120" height="60" onclick="alert(1)"/>'
      + '<foreignObject><div>html</div></foreignObject><a href="javascript:alert(1)"><text>t</text></a></svg>' };
  },
};`;

// Serves the diagram script as the host's scheme handler would, and nothing
// else: no test reaches the network.
function diagramLoader(script) {
  const requests = [];
  const interceptor = requestInterceptor((request) => {
    requests.push(request.url);
    if (request.url === 'kyv-resource://render/mermaid.min.js' && script !== null) {
      return new Response(script, { headers: { 'Content-Type': 'text/javascript; charset=utf-8' } });
    }
    return new Response('', { status: 404 });
  });
  return { requests, resources: { interceptors: [interceptor] } };
}

function loadPage({ config = {}, host = true, clipboard = 'works', marker = null, diagramScript = FAKE_MERMAID } = {}) {
  const messages = [];
  const clipboardWrites = [];
  const loader = diagramLoader(diagramScript);
  const virtualConsole = new VirtualConsole();
  virtualConsole.on('jsdomError', (error) => {
    if (!/Could not load (img|script)/.test(error.message)) throw error;
  });
  const dom = new JSDOM(html, {
    runScripts: 'dangerously',
    resources: loader.resources,
    virtualConsole,
    pretendToBeVisual: true,
    beforeParse(win) {
      // What the host's document-start scripts do.
      win.MarkdownWebViewConfig = config;
      win.matchMedia = () => ({ matches: false, addEventListener() {} });
      if (host) {
        const handler = (name) => ({ postMessage: (body) => messages.push({ handler: name, body: JSON.parse(JSON.stringify(body)) }) });
        win.webkit = { messageHandlers: Object.fromEntries(['renderComplete', 'pageReady', 'contentHeightChanged', 'iOSHandler'].map((n) => [n, handler(n)])) };
      }
      Object.defineProperty(win.navigator, 'clipboard', {
        value: {
          writeText: async (text) => {
            if (clipboard !== 'works') throw new Error('Write permission denied.');
            clipboardWrites.push(text);
          },
        },
      });
    },
  });
  const win = dom.window;
  // The host's document-start script marks the root element.
  if (marker) win.document.documentElement.setAttribute(marker[0], marker[1]);
  const content = () => win.document.getElementById('kyv-content');
  const actions = () => messages.map((m) => (m.handler === 'iOSHandler' ? m.body.action : m.handler));
  const waitFor = async (predicate, what) => {
    for (let i = 0; i < 200; i++) {
      if (predicate()) return;
      await new Promise((resolve) => win.setTimeout(resolve, 5));
    }
    assert.fail(`gave up waiting for ${what}`);
  };
  return { win, messages, actions, content, clipboardWrites, loader, waitFor };
}

test('the policy lets only the page script, the diagram script and the font scheme in', () => {
  const { document } = new JSDOM(html).window;
  const scripts = document.querySelectorAll('script');
  assert.equal(scripts.length, 1);
  const csp = document.querySelector('meta[http-equiv="Content-Security-Policy"]').getAttribute('content');
  const digest = createHash('sha256').update(scripts[0].textContent, 'utf8').digest('base64');
  const directives = Object.fromEntries(csp.split(';').map((d) => d.trim().split(/\s+/)).map(([k, ...v]) => [k, v]));
  assert.deepEqual(directives['script-src'], [`'sha256-${digest}'`, 'kyv-resource:']);
  assert.deepEqual(directives['default-src'], ["'none'"]);
  assert.deepEqual(directives['img-src'], ['https:', 'http:', 'data:']);
  assert.deepEqual(directives['font-src'], ['kyv-font:', 'data:']);
  assert.deepEqual(directives['worker-src'], ['kyv-resource://render/render-worker.js'], 'one worker, at its exact address');
  for (const d of ['object-src', 'frame-src', 'child-src', 'connect-src', 'form-action', 'base-uri']) assert.deepEqual(directives[d], ["'none'"], d);
  assert.ok(!csp.includes('unsafe-eval'));
  assert.equal(document.head.firstElementChild.getAttribute('charset'), 'utf-8');
  assert.equal(document.head.children[1], document.querySelector('meta[http-equiv]'), 'the policy comes before any style or script');
});

test('the page offers its globals and says it is ready', () => {
  const { win, messages } = loadPage();
  assert.deepEqual(messages, [{ handler: 'pageReady', body: {} }]);
  for (const name of ['renderMarkdown', 'renderMarkdownStream', 'appendMarkdownChunk', 'clearContent', 'getContentHeight']) {
    assert.equal(typeof win[name], 'function', name);
  }
  assert.equal(typeof win.MarkdownRender.setFontSize, 'function');
  assert.equal(typeof win.getContentHeight(), 'number');
  assert.equal(Reflect.set(win, 'renderMarkdown', () => {}), false, 'globals cannot be replaced');
});

test('the page works without a host', async () => {
  const { win, content } = loadPage({ host: false });
  win.renderMarkdown('# Fine');
  assert.equal(content().textContent.trim(), 'Fine');
});

test('a render is reported complete with its height', async () => {
  const { win, messages, content, waitFor } = loadPage();
  win.renderMarkdown('# Title\n\nBody');
  await waitFor(() => messages.some((m) => m.handler === 'renderComplete'), 'renderComplete');
  assert.deepEqual(messages.at(-1), { handler: 'renderComplete', body: { success: true, height: 0 } });
  assert.equal(content().querySelector('h1').textContent, 'Title');
});

test('a stream is rendered as it arrives and reported complete once, at its end', async () => {
  const { win, messages, actions, content, waitFor } = loadPage();
  win.clearContent();
  win.appendMarkdownChunk('# Str', { isLast: false });
  win.appendMarkdownChunk('eam\n\npart', { isLast: false });
  win.renderMarkdownStream('# Stream\n\nparty');
  assert.match(content().textContent, /party/);
  win.appendMarkdownChunk(' time', { isLast: true });
  await waitFor(() => actions().includes('renderComplete'), 'renderComplete');
  assert.equal(actions().filter((a) => a === 'renderComplete').length, 1);
  assert.equal(content().querySelector('p').textContent, 'party time');
  win.appendMarkdownChunk('', { isLast: true });
  await waitFor(() => actions().filter((a) => a === 'renderComplete').length === 2, 'the finishing call');
  assert.equal(messages.at(-1).body.success, true);
});

test('a copy button copies its code and reports it', async () => {
  const { win, messages, content, clipboardWrites, waitFor } = loadPage({ config: { i18n: { copy: 'Kopieren', copied: 'Kopiert', copyFailed: 'Fehler' } } });
  win.renderMarkdown('```python\nprint("hi")\n```');
  const button = content().querySelector('button.md-code-copy');
  assert.equal(button.textContent, 'Kopieren');
  button.click();
  await waitFor(() => messages.some((m) => m.body.action === 'copyMarkdownText'), 'copyMarkdownText');
  assert.deepEqual(clipboardWrites, ['print("hi")']);
  assert.deepEqual(messages.find((m) => m.body.action === 'copyMarkdownText').body, {
    version: '1.0.0', action: 'copyMarkdownText', payload: { dict: { text: 'print("hi")', language: 'python' }, success: true },
  });
  assert.equal(button.textContent, 'Kopiert');
});

test('a failed copy is reported with its reason', async () => {
  const { win, messages, content, waitFor } = loadPage({ clipboard: 'refused' });
  win.renderMarkdown('    indented');
  content().querySelector('button.md-code-copy').click();
  await waitFor(() => messages.some((m) => m.body.action === 'copyMarkdownText'), 'copyMarkdownText');
  const { payload } = messages.find((m) => m.body.action === 'copyMarkdownText').body;
  assert.deepEqual(payload.dict, { text: 'indented' });
  assert.equal(payload.success, false);
  assert.equal(typeof payload.error, 'string');
});

test('the interaction policies mark the root element as the host script does', () => {
  const { win } = loadPage({ config: { interaction: { links: 'disabled', images: 'disabled', codeCopy: false } } });
  const root = win.document.documentElement;
  assert.deepEqual(['data-md-links', 'data-md-images', 'data-md-code-copy'].map((a) => root.getAttribute(a)), ['disabled', 'disabled', 'disabled']);
  const { win: open } = loadPage({ config: { interaction: { links: 'handledByHost', images: 'automatic', codeCopy: true } } });
  assert.deepEqual(['data-md-links', 'data-md-images', 'data-md-code-copy'].map((a) => open.document.documentElement.getAttribute(a)), [null, null, null]);
});

test('no copy buttons when the host turns copying off, by option or by marker', () => {
  for (const setup of [{ config: { interaction: { codeCopy: false } } }, { marker: ['data-md-code-copy', 'disabled'] }]) {
    const { win, content } = loadPage(setup);
    win.renderMarkdown('```\ncode\n```');
    assert.ok(content().querySelector('.md-code-header'));
    assert.equal(content().querySelector('button'), null);
  }
});

test('a link click never navigates, even inside an extension element', () => {
  const { win, content } = loadPage({ config: { markdown: { allowRawHTML: true } } });
  win.renderMarkdown('[web](https://example.com) and <a href="https://example.org"><b>bold</b></a>');
  for (const target of [content().querySelector('a'), content().querySelector('b')]) {
    const click = new win.MouseEvent('click', { bubbles: true, cancelable: true });
    target.dispatchEvent(click);
    assert.equal(click.defaultPrevented, true);
  }
  assert.equal(win.location.href, 'about:blank');
});

test('content that names itself after the bridge cannot take it over', async () => {
  const { win, messages, waitFor } = loadPage({ config: { markdown: { allowRawHTML: true } } });
  win.renderMarkdown('<img id="webkit" name="webkit" src="https://example.com/a.png"><form name="messageHandlers"></form><a id="renderMarkdown">x</a>');
  await waitFor(() => messages.some((m) => m.handler === 'renderComplete'), 'first renderComplete');
  assert.equal(typeof win.renderMarkdown, 'function');
  win.renderMarkdown('again');
  await waitFor(() => messages.filter((m) => m.handler === 'renderComplete').length === 2, 'second renderComplete');
});

test('hostile fixtures stay inert through the built page, rendered whole and streamed', () => {
  const fixtures = new URL('./fixtures/', import.meta.url);
  for (const name of ['hostile-raw-html-on', 'hostile-clobbering', 'hostile-links', 'hostile-math', 'hostile-code']) {
    const markdown = readFileSync(new URL(`${name}.md`, fixtures), 'utf8');
    const { win, content } = loadPage({ config: { markdown: { allowRawHTML: true } } });
    win.renderMarkdown(markdown);
    assert.deepEqual(inertnessProblems(content().innerHTML), [], name);
    win.clearContent();
    for (let i = 0; i < markdown.length; i += 11) {
      win.appendMarkdownChunk(markdown.slice(i, i + 11), { isLast: false });
      assert.deepEqual(inertnessProblems(content().innerHTML), [], `${name} while streaming`);
    }
    win.appendMarkdownChunk('', { isLast: true });
    assert.deepEqual(inertnessProblems(content().innerHTML), [], `${name} streamed`);
  }
});

test('a long document shows its beginning at once, the rest in steps, and is complete only when whole', async () => {
  const fixtures = new URL('./fixtures/', import.meta.url);
  const hostile = ['hostile-raw-html-on', 'hostile-clobbering', 'hostile-links'].map((n) => readFileSync(new URL(`${n}.md`, fixtures), 'utf8'));
  const section = (i) => `## Part ${i}\n\nSome *prose* with a [link](https://example.com/${i}).\n\n\`\`\`js\nlet x = ${i};\n\`\`\`\n\n${hostile[i % 3]}\n\n`;
  const text = Array.from({ length: 150 }, (_, i) => section(i)).join('') + 'THE END';
  const { win, actions, content, waitFor } = loadPage({ config: { markdown: { allowRawHTML: true } } });

  win.renderMarkdown(text);
  assert.match(content().textContent, /Part 0/, 'the beginning is there at once');
  assert.doesNotMatch(content().textContent, /THE END/, 'the rest follows in steps');
  assert.ok(!actions().includes('renderComplete'));
  await waitFor(() => actions().includes('renderComplete'), 'renderComplete');
  assert.match(content().textContent, /THE END/, 'complete means the whole text is in');
  assert.equal(content().querySelectorAll('h2').length, 150);
  assert.deepEqual(inertnessProblems(content().innerHTML), []);

  // A call made while a render is under way sees the whole document.
  win.renderMarkdown(text);
  win.appendMarkdownChunk('\n\nAND MORE', { isLast: true });
  assert.match(content().textContent, /THE END\s+AND MORE\s*$/);
  await waitFor(() => actions().filter((a) => a === 'renderComplete').length === 2, 'the append completes');
  await new Promise((resolve) => win.setTimeout(resolve, 50));
  assert.equal(actions().filter((a) => a === 'renderComplete').length, 2, 'the overtaken render is not reported');
});

test('diagrams are drawn as sanitised images before the render is reported complete', async () => {
  const { win, messages, content, loader, waitFor } = loadPage({ config: { diagrams: { src: 'kyv-resource://render/mermaid.min.js' }, theme: { mode: 'dark' } } });
  win.renderMarkdown('```mermaid\ngraph TD; A-->B\n```');
  await waitFor(() => messages.some((m) => m.handler === 'renderComplete'), 'renderComplete');
  assert.deepEqual(loader.requests, ['kyv-resource://render/mermaid.min.js']);
  const diagram = content().querySelector('.md-diagram');
  assert.equal(diagram.getAttribute('data-kyv-diagram'), 'done');
  const img = diagram.querySelector('img.md-diagram-image');
  const svg = decodeURIComponent(img.getAttribute('src').replace(/^data:image\/svg\+xml;charset=utf-8,/, ''));
  assert.match(svg, /^<svg[^>]*xmlns="http:\/\/www.w3.org\/2000\/svg"/);
  assert.match(svg, /width="120" height="60"/);
  for (const bad of ['<script', 'onclick', 'foreignObject', 'javascript:']) assert.ok(!svg.includes(bad), `${bad} left in the diagram`);
  assert.equal(win.mermaidConfig.securityLevel, 'strict');
  assert.equal(win.mermaidConfig.theme, 'dark');
});

test('a diagram that cannot be drawn shows the failure text over its source', async () => {
  const config = { diagrams: { src: 'kyv-resource://render/mermaid.min.js' }, i18n: { diagramFailed: 'Kein Diagramm.' } };
  for (const diagramScript of [FAKE_MERMAID, null]) {
    const { win, messages, content, waitFor } = loadPage({ config, diagramScript });
    win.renderMarkdown(diagramScript ? '```mermaid\nfail here\n```' : '```mermaid\ngraph TD; A-->B\n```');
    await waitFor(() => messages.some((m) => m.handler === 'renderComplete'), 'renderComplete');
    const diagram = content().querySelector('.md-diagram');
    assert.equal(diagram.getAttribute('data-kyv-diagram'), 'failed');
    assert.equal(diagram.querySelector('.md-diagram-error').textContent, 'Kein Diagramm.');
    assert.match(diagram.querySelector('.md-diagram-source').textContent, diagramScript ? /fail here/ : /A-->B/);
    assert.equal(messages.at(-1).body.success, true, 'a failed diagram is no failed render');
  }
});

test('the font size call sets the base size, and only a valid one', () => {
  const { win } = loadPage({ config: { layout: { fontSize: '17.0px' } } });
  const root = win.document.documentElement;
  assert.equal(root.style.getPropertyValue('--md-font-size'), '17.0px');
  win.MarkdownRender.setFontSize('21.5px');
  assert.equal(root.style.getPropertyValue('--md-font-size'), '21.5px');
  win.MarkdownRender.setFontSize('21px; color: red');
  assert.equal(root.style.getPropertyValue('--md-font-size'), '21.5px');
});
