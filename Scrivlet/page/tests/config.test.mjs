import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readConfig, DEFAULT_TEXTS } from '../src/core/config.js';

test('a missing or broken configuration gives the defaults', () => {
  for (const raw of [undefined, null, 42, 'x', [], {}]) {
    const c = readConfig(raw);
    assert.equal(c.theme.preset, 'system');
    assert.equal(c.theme.mode, 'auto');
    assert.deepEqual(c.i18n, DEFAULT_TEXTS);
    assert.equal(c.diagrams, null);
    assert.equal(c.markdown.allowRawHTML, false);
    assert.deepEqual(c.interaction, { links: 'automatic', images: 'automatic', codeCopy: true });
    assert.deepEqual(c.streaming, { incremental: true, longBlockMode: 'throttled', longBlockThreshold: 512 });
    assert.deepEqual(c.extensions, []);
    assert.equal(c.lang, null);
  }
});

test('a full configuration as the host writes it is read key by key', () => {
  const c = readConfig({
    theme: {
      preset: 'github',
      mode: 'dark',
      tokens: {
        light: { '--chat-link-color': '#FF0000' },
        dark: { '--markdown-background': '#000000' },
        metrics: { '--md-h2-size': '1.5em' },
        code: { dark: { '--hljs-keyword': 'rgba(255, 0, 0, 0.5)' } },
      },
    },
    layout: { padding: '8.0px 12.0px 8.0px 12.0px', bottomGap: '24.0px', fontSize: '17.3px', background: 'transparent' },
    i18n: { copy: 'Kopieren', copied: 'Kopiert', copyFailed: 'Fehler', diagramFailed: 'Kaputt' },
    diagrams: { src: 'kyv-resource://render/mermaid.min.js' },
    markdown: {
      allowRawHTML: true, linkify: false, typographer: true, breaks: true, taskLists: false, emoji: false, math: false,
      imageUnitsPerEm: 1000,
      reasoning: { enabled: false, inlineTags: false, tags: ['think'], autoCollapse: false, defaultExpanded: true, labels: { thinking: 'T', done: 'D', duration: '{seconds}' } },
    },
    imageSources: { 'a.png': { url: 'https://x/a.png', width: 800, height: 600 }, 'b.png': { url: 'https://x/b.png', width: 800 } },
    interaction: { links: 'handledByHost', images: 'disabled', codeCopy: false },
    streaming: { incremental: false, longBlockMode: 'deferred', longBlockThreshold: 64 },
    extensions: [{ name: 'mention', type: 'prefix', trigger: '@', body: 'word', includeTrigger: true, requireBoundary: true, action: 'open' }],
    lang: 'de-CH',
  });
  assert.equal(c.theme.preset, 'github');
  assert.equal(c.theme.mode, 'dark');
  assert.deepEqual(c.theme.light, { '--chat-link-color': '#FF0000' });
  assert.deepEqual(c.theme.codeDark, { '--hljs-keyword': 'rgba(255, 0, 0, 0.5)' });
  assert.deepEqual(c.theme.codeLight, {});
  assert.deepEqual(c.layout, { padding: '8.0px 12.0px 8.0px 12.0px', bottomGap: '24.0px', fontSize: '17.3px', transparent: true });
  assert.equal(c.i18n.copy, 'Kopieren');
  assert.equal(c.diagrams.src, 'kyv-resource://render/mermaid.min.js');
  assert.equal(c.markdown.allowRawHTML, true);
  assert.equal(c.markdown.math, false);
  assert.equal(c.markdown.imageUnitsPerEm, 1000);
  assert.deepEqual(c.markdown.reasoning.tags, ['think']);
  assert.equal(c.markdown.reasoning.labels.done, 'D');
  assert.deepEqual({ ...c.imageSources['a.png'] }, { url: 'https://x/a.png', width: 800, height: 600 });
  assert.deepEqual({ ...c.imageSources['b.png'] }, { url: 'https://x/b.png' });
  assert.deepEqual(c.interaction, { links: 'handledByHost', images: 'disabled', codeCopy: false });
  assert.deepEqual(c.streaming, { incremental: false, longBlockMode: 'deferred', longBlockThreshold: 64 });
  assert.equal(c.extensions[0].body, 'word');
  assert.equal(c.lang, 'de-CH');
  assert.ok(Object.isFrozen(c) && Object.isFrozen(c.markdown));
});

const cases = [
  ['an unknown preset falls back to system', { theme: { preset: 'Github' } }, (c) => c.theme.preset, 'system'],
  ['a mode in capitals falls back to auto', { theme: { mode: 'Dark' } }, (c) => c.theme.mode, 'auto'],
  ['a token that is not a custom property is dropped', { theme: { tokens: { light: { color: 'red', '--ok': 'blue', '--x;y': 'z' } } } }, (c) => c.theme.light, { '--ok': 'blue' }],
  ['a token value with a control character is dropped', { theme: { tokens: { dark: { '--a': 'red\n}' } } } }, (c) => c.theme.dark, {}],
  ['a padding that is not lengths is ignored', { layout: { padding: 'expression(alert(1))' } }, (c) => c.layout.padding, null],
  ['a background other than transparent is ignored', { layout: { background: 'red' } }, (c) => c.layout.transparent, false],
  ['an empty text keeps the default', { i18n: { copy: '' } }, (c) => c.i18n.copy, 'Copy'],
  ['diagrams false means no diagram script', { diagrams: false }, (c) => c.diagrams, null],
  ['a non-Boolean switch keeps its default', { markdown: { allowRawHTML: 'yes' } }, (c) => c.markdown.allowRawHTML, false],
  ['an image scale of 0 is absent', { markdown: { imageUnitsPerEm: 0 } }, (c) => c.markdown.imageUnitsPerEm, null],
  ['an infinite image scale is absent', { markdown: { imageUnitsPerEm: Infinity } }, (c) => c.markdown.imageUnitsPerEm, null],
  ['an unknown link policy counts as automatic', { interaction: { links: 'open' } }, (c) => c.interaction.links, 'automatic'],
  ['code copy is off only when exactly false', { interaction: { codeCopy: 0 } }, (c) => c.interaction.codeCopy, true],
  ['a threshold that is not a positive integer is 512', { streaming: { longBlockThreshold: 1.5 } }, (c) => c.streaming.longBlockThreshold, 512],
  ['a language tag with blanks inside is refused', { lang: 'en us' }, (c) => c.lang, null],
  ['a language tag is trimmed', { lang: ' en\t' }, (c) => c.lang, 'en'],
  ['a prefix extension without trigger is dropped', { extensions: [{ name: 'x', type: 'prefix' }] }, (c) => c.extensions.length, 0],
  ['a delimiter extension without marks is dropped', { extensions: [{ name: 'x', type: 'delimiter', open: '[[' }] }, (c) => c.extensions.length, 0],
  ['an extension body that is no class word lists characters', { extensions: [{ name: 'x', type: 'prefix', trigger: '!', body: 'abc' }] }, (c) => c.extensions[0].body, { chars: 'abc' }],
  ['an image reference named like a prototype member is no source', { imageSources: {} }, (c) => c.imageSources.constructor, undefined],
];

for (const [name, raw, pick, expected] of cases) {
  test(name, () => assert.deepEqual(pick(readConfig(raw)), expected));
}
