// Plain blocks skip the sanitiser's walk: only markup that the walk would
// leave exactly as it is may, and what comes out must be what the walk
// gives.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createSanitizer, isPlainMarkup } from '../src/core/sanitize.js';
import { createRenderer } from '../src/core/renderer.js';
import { readConfig } from '../src/core/config.js';
import { makeWindow } from './support/dom.mjs';

const fixtures = path.join(path.dirname(fileURLToPath(import.meta.url)), 'fixtures');

test('only the renderer\'s plain markup passes as plain', () => {
  const plain = [
    '<p>Text with <em>em</em>, <strong>strong</strong>, <code>a &lt;b&gt; &amp;&amp; &quot;c&quot; &#39;d&#39;</code> and <s>gone</s>.</p>\n',
    '<p><a href="https://example.org/a/b?c=1&amp;d=%20#e">a link</a><br>\nnext line</p>\n',
    '<h1>One</h1>\n', '<h6>Six</h6>\n', '<hr>\n', '<blockquote>\n<p>quoted</p>\n</blockquote>\n',
    '<ul>\n<li>one</li>\n<li>two<ol>\n<li>three</li>\n</ol>\n</li>\n</ul>\n',
    '<div class="md-table"><table>\n<thead>\n<tr>\n<th class="md-align-left">a</th>\n<th>b</th>\n</tr>\n</thead>\n'
      + '<tbody>\n<tr>\n<td class="md-align-right">1</td>\n<td class="md-align-center">2</td>\n</tr>\n</tbody>\n</table>\n</div>\n',
    '<p>Unicode – “quotes” 😀 and ‹›</p>\n',
  ];
  const walked = [
    ['an event handler', '<p onclick="x()">a</p>'],
    ['a style', '<p style="color:red">a</p>'],
    ['an id', '<h2 id="top">a</h2>'],
    ['a space in a tag', '<p >a</p>'],
    ['an uppercase tag', '<P>a</P>'],
    ['an image', '<p><img src="https://example.org/a.png" alt=""></p>'],
    ['a span', '<p><span>a</span></p>'],
    ['a script', '<p>a</p><script>x()</script>'],
    ['svg', '<p><svg></svg></p>'],
    ['a comment', '<p>a<!-- b --></p>'],
    ['a bare div', '<div>a</div>'],
    ['another table class', '<div class="md-table x"><table></table></div>'],
    ['another cell class', '<td class="md-align-justify">a</td>'],
    ['a link title', '<a href="https://example.org/" title="t">a</a>'],
    ['a link in single quotes', "<a href='https://example.org/'>a</a>"],
    ['an unquoted link', '<a href=https://example.org/>a</a>'],
    ['a script link', '<a href="javascript:alert(1)">a</a>'],
    ['a data link', '<a href="data:text/html,x">a</a>'],
    ['a relative link', '<a href="//example.org/">a</a>'],
    ['a mail link', '<a href="mailto:a@example.org">a</a>'],
    ['an entity in a link', '<a href="https://example.org/&quot;x">a</a>'],
    ['white space in a link', '<a href="https://example.org/ x">a</a>'],
    ['a numeric entity', '<p>&#x3C;script&#x3E;</p>'],
    ['another named entity', '<p>&nbsp;</p>'],
    ['a bare ampersand', '<p>a & b</p>'],
    ['a stray angle', '<p>a > b</p>'],
    ['an end tag of a void element', '<p>a</br></p>'],
    ['the renderer\'s own mark', '<input type="checkbox" data-kyv-own="\u0000own\u0000">'],
    ['a tag split around another', '<<p>script>'],
    ['a block number', '<p data-kyv-block="0">a</p>'],
  ];
  for (const html of plain) assert.ok(isPlainMarkup(html), `plain: ${html}`);
  for (const [name, html] of walked) assert.ok(!isPlainMarkup(html), `walked: ${name}`);
});

// The walk as it counts its elements, to tell which blocks it saw.
function countingSanitizer() {
  const win = makeWindow();
  const sanitizer = createSanitizer(win);
  const seen = [];
  sanitizer.purify.addHook('beforeSanitizeElements', (node) => {
    if (node.nodeType === 1) seen.push(node.localName);
  });
  const html = (nodes) => {
    const div = win.document.createElement('div');
    for (const node of nodes) div.appendChild(node);
    return div.innerHTML;
  };
  return { win, sanitizer, seen, html };
}

test('a batch parses its plain blocks and walks the others, and gives what the walk gives', () => {
  const { sanitizer, seen, html } = countingSanitizer();
  const blocks = [
    '<p>one <a href="https://example.org/">link</a></p>\n',
    '<p onclick="x()">two <img src="javascript:x" onerror="y()"></p>\n',
    '<ul>\n<li>three</li>\n</ul>\n',
    '<p>four<span data-kyv-block="0">forged</span></p>\n',
  ];
  const expected = blocks.map((b) => html([...sanitizer.sanitize(b).childNodes]));
  seen.length = 0;
  const cut = sanitizer.sanitizeBlocks(blocks);
  assert.ok(cut, 'the batch was cut');
  assert.deepEqual(cut.blocks.map(html), expected);
  assert.equal(cut.blocks[1].length > 0 && html(cut.blocks[1]).includes('onclick'), false);
  // The walk saw the two blocks with markup of their own, and only them.
  assert.deepEqual([...new Set(seen)].sort(), ['body', 'img', 'p', 'span']);
  assert.equal(seen.filter((t) => t === 'p').length, 2);
});

test('a plain block that reaches into the next one is not cut', () => {
  const { sanitizer } = countingSanitizer();
  assert.equal(sanitizer.sanitizeBlocks(['<ul>\n<li>open\n', '<p>next</p>\n']), null);
  assert.equal(sanitizer.sanitizeBlocks(['<p>a</p></div></div>\n', '<p>b</p>\n']).blocks.length, 2);
});

// Every fixture, in one batch and block by block through the walk: the
// same document.
test('every fixture gives the same blocks with plain blocks parsed as with all of them walked', () => {
  const names = [...new Set(readdirSync(fixtures).filter((f) => /\.(md|json)$/.test(f)).map((f) => f.replace(/\.(md|json)$/, '')))];
  let plainBlocks = 0;
  for (const name of names) {
    const configFile = path.join(fixtures, `${name}.json`);
    const { $input: input = `${name}.md`, ...raw } = existsSync(configFile) ? JSON.parse(readFileSync(configFile, 'utf8')) : {};
    if (!existsSync(path.join(fixtures, input))) continue;
    const markdown = readFileSync(path.join(fixtures, input), 'utf8');
    const win = makeWindow();
    const renderer = createRenderer({ window: win, config: readConfig(raw) });
    const parsed = renderer.parse(markdown.replace(/\r\n?/g, '\n'));
    const htmls = parsed.blocks.map((b) => renderer.blockHtml(parsed, b));
    plainBlocks += htmls.filter(isPlainMarkup).length;
    const one = htmls.map((h) => renderer.blockElement(renderer.fragment(h)).outerHTML).join('');
    const batch = htmls.length > 1 ? renderer.blockElements(htmls).map((e) => e.outerHTML).join('') : one;
    assert.equal(batch, one, name);
  }
  assert.ok(plainBlocks > 20, `only ${plainBlocks} plain blocks in the fixtures`);
});
