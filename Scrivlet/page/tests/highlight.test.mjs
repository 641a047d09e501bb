// Highlighted code is written from the highlighter's token tree as checked markup:
// whatever a fence holds comes out as its text, with only spans of
// highlighter class names around it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { renderDocument } from './support/render.mjs';

const HIGHLIGHT_CLASS = /^(?:hljs-[a-z_-]+|language-[a-z0-9+#-]+|[a-z]+_+)$/;

// Problems with a code element: anything but spans with highlighter classes
// inside it, any attribute but the class, or text split over neighbouring
// text nodes (parsed markup never has them).
function codeProblems(code) {
  const problems = [];
  const walker = code.ownerDocument.createTreeWalker(code, 4);
  for (let t = walker.nextNode(); t; t = walker.nextNode()) {
    if (t.data === '') problems.push('empty text node');
    if (t.nextSibling?.nodeType === 3) problems.push(`split text at ${JSON.stringify(t.data)}`);
  }
  for (const el of code.querySelectorAll('*')) {
    if (el.localName !== 'span') problems.push(`<${el.localName}> in code`);
    for (const attr of el.attributes) if (attr.name !== 'class') problems.push(`${attr.name} on a code span`);
    for (const c of el.classList) if (!HIGHLIGHT_CLASS.test(c)) problems.push(`class ${c}`);
  }
  return problems;
}

const HOSTILE = [
  ['js', '</code></pre><script>alert(1)</script><img src=x onerror=alert(1)>'],
  ['html', '<a href="javascript:alert(1)" onclick="x()">a</a><iframe srcdoc="<script>1</script>"></iframe>'],
  ['xml', '<![CDATA[</code>]]><svg onload=alert(1)><foreignObject><script>1</script></foreignObject></svg>'],
  ['css', '</style><style>* { background: url(javascript:alert(1)) }</style>'],
  ['markdown', '[x](javascript:alert(1)) <b onmouseover=alert(1)>b</b> &lt;script&gt; &amp;amp; &#x3C;'],
  ['php', '<?php echo "<script>alert(\'$x\')</script>"; ?></code><span data-md-action="forged">f</span>'],
  ['cpp', '#include <vector>\nauto s = R"(</code><script>)"; // &nbsp; \u0000 \u202e'],
];

for (const allowRawHTML of [false, true]) {
  test(`hostile code comes out as its text, highlighted (raw HTML ${allowRawHTML ? 'on' : 'off'})`, () => {
    const markdown = HOSTILE.map(([language, source]) => `\`\`\`${language}\n${source}\n\`\`\`\n`).join('\n');
    const { container } = renderDocument(markdown, { markdown: { allowRawHTML } });
    const codes = [...container.querySelectorAll('pre > code')];
    assert.equal(codes.length, HOSTILE.length);
    codes.forEach((code, i) => {
      const [language, source] = HOSTILE[i];
      assert.equal(code.textContent, `${source.replace(/\u0000/g, '\uFFFD')}\n`, language);
      assert.equal(code.className, `language-${language}`, language);
      assert.deepEqual([...code.attributes].map((a) => a.name), ['class'], language);
      assert.ok(code.querySelector('span'), `${language} is highlighted`);
      assert.deepEqual(codeProblems(code), [], language);
    });
    assert.equal(container.querySelectorAll('script, iframe, img, svg, a, b, style').length, 0);
  });
}

test('the highlighting mark of the renderer cannot be forged', () => {
  const { container } = renderDocument([
    '```js',
    'const real = "<b>";',
    '```',
    '',
    '<pre><code class="language-js" data-kyv-highlight="js" data-kyv-own="k00">const forged = 1;</code></pre>',
    '',
    '<code data-kyv-highlight="html" data-kyv-slot="0">&lt;b&gt;x&lt;/b&gt;</code>',
    '',
    '<div class="md-code" data-kyv-code="js"><pre><code data-kyv-highlight="js" data-kyv-slot="0"></code></pre></div>',
  ].join('\n'), { markdown: { allowRawHTML: true } });
  const [real, ...codes] = [...container.querySelectorAll('code')];
  assert.equal(real.textContent, 'const real = "<b>";\n');
  assert.ok(real.querySelector('span'));
  assert.deepEqual(codes.map((c) => c.textContent), ['const forged = 1;', '<b>x</b>', ''], 'no forged element takes the real code');
  for (const code of codes) {
    assert.equal(code.children.length, 0, code.textContent);
    assert.equal(code.hasAttribute('data-kyv-highlight'), false);
    assert.equal(code.hasAttribute('data-kyv-slot'), false);
  }
  assert.equal(container.querySelectorAll('[data-kyv-code]').length, 1, 'the real code only');
  assert.equal(container.querySelectorAll('.md-code-copy').length, 1, 'the real code only');
});

test('code that is not highlighted stays plain text', () => {
  const big = `${'x = 1;\n'.repeat(10000)}`;
  const { container } = renderDocument(`\`\`\`no-such-language\n<b>x</b>\n\`\`\`\n\n\`\`\`js\n${big}\`\`\`\n\n    <i>indented</i>\n`);
  const codes = [...container.querySelectorAll('pre > code')];
  assert.deepEqual(codes.map((c) => c.children.length), [0, 0, 0]);
  assert.deepEqual(codes.map((c) => c.textContent), ['<b>x</b>\n', big, '<i>indented</i>\n']);
});

// What the parsing worker sends comes once per code and serves every place
// the text repeats it, until the job's highlights are forgotten.
test('highlighted markup made ahead serves every repeat of its code', async () => {
  const { readConfig } = await import('../src/core/config.js');
  const { createRenderer } = await import('../src/core/renderer.js');
  const { makeWindow } = await import('./support/dom.mjs');
  const renderer = createRenderer({ window: makeWindow(), config: readConfig({}) });
  renderer.prepareHighlights(['js', 'let a = 1;\n', '<span class="made-ahead">let</span> a = 1;\n']);
  const fence = '```js\nlet a = 1;\n```\n';
  const made = (text) => {
    const parsed = renderer.parse(text);
    return renderer.blockElements(parsed.blocks.map((b) => renderer.blockHtml(parsed, b)));
  };
  const ahead = (nodes) => nodes.map((node) => node.querySelectorAll('code .made-ahead').length);
  assert.deepEqual(ahead(made(`${fence}\ntext\n\n${fence}\n${fence}`)), [1, 0, 1, 1]);
  assert.deepEqual(ahead(made(fence)), [1], 'a later build of the same job');
  renderer.forgetHighlights();
  assert.deepEqual(ahead(made(fence)), [0], 'made here once forgotten');
});
