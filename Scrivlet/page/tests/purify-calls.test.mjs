// The page's DOMPurify makes its calls through bound calls instead of its
// argument-array wrapper (purify-calls.mjs): it must sanitise exactly as the
// package does, and the build must refuse a package text it does not know.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { directPurifyCalls } from '../purify-calls.mjs';
import { makeWindow } from './support/dom.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const fixtures = path.join(here, 'fixtures');

// The package's module as it is on disk (the tests' loader changes it when
// imported).
const purifySource = () => readFile(fileURLToPath(import.meta.resolve('dompurify')), 'utf8');

const moduleOf = async (source) => (await import(`data:text/javascript,${encodeURIComponent(source)}`)).default;

// Markup that has got past sanitisers, besides every fixture's text.
const VECTORS = [
  '<img src=x onerror=alert(1)><svg><g onload=alert(2)></g></svg>',
  '<math><mtext><table><mglyph><style><img src=x onerror=alert(3)>',
  '<form><math><mtext></form><form><mglyph><svg><mtext><style><path id="</style><img onerror=alert(4) src>">',
  '<noscript><p title="</noscript><img src=x onerror=alert(5)>">',
  '<a href="jav&#x09;ascript:alert(6)">x</a><a href="  javascript:alert(7)">y</a><a href="https://example.com" id="location">z</a>',
  '<!--<img src=x onerror=alert(8)>--><template><script>alert(9)</script></template>',
  '<select><template><style><!--</style><a rel="--></style></template></select><img src=x onerror=alert(10)>">',
  '<div style="background:url(javascript:alert(11))" data-x="1" aria-label="l">t</div><input autofocus onfocus=alert(12)>',
];

test('the page\'s DOMPurify sanitises every fixture and known vector exactly as the package does', async () => {
  const source = await purifySource();
  const [original, direct] = await Promise.all([moduleOf(source), moduleOf(directPurifyCalls(source))]);
  const inputs = [...VECTORS];
  for (const name of (await readdir(fixtures)).sort()) inputs.push(await readFile(path.join(fixtures, name), 'utf8'));
  const win = makeWindow();
  const configs = [
    {},
    { RETURN_DOM_FRAGMENT: true, SANITIZE_NAMED_PROPS: true, FORBID_TAGS: ['style', 'form'], FORBID_ATTR: ['target'] },
  ];
  for (const config of configs) {
    const a = original(win);
    const b = direct(win);
    for (const purify of [a, b]) {
      purify.setConfig(config);
      purify.addHook('uponSanitizeAttribute', (node, data) => {
        if (data.attrName === 'aria-label') data.attrValue = data.attrValue.toUpperCase();
      });
    }
    // A fragment asked for is null when the markup leaves no body (a
    // frameset).
    const text = (out) => (out === null || typeof out === 'string' ? out : [...out.childNodes].map((n) => n.outerHTML ?? n.textContent).join(''));
    for (const input of inputs) {
      assert.equal(text(b.sanitize(input)), text(a.sanitize(input)), input.slice(0, 80));
      assert.equal(b.removed.length, a.removed.length, input.slice(0, 80));
    }
  }
});

test('the build refuses a DOMPurify whose text it does not know', async () => {
  const source = await purifySource();
  assert.notEqual(directPurifyCalls(source), source);
  assert.throws(() => directPurifyCalls(source.replace('return apply(func, thisArg, args);', 'return apply(func, thisArg, args) ;')), /not the one this build knows/);
  const line = 'const regExpTestRaw = RegExp.prototype.test;\n';
  assert.throws(() => directPurifyCalls(source.replace(line, line + line)), /not the one this build knows/);
});
