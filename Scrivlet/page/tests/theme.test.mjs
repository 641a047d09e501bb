import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readConfig } from '../src/core/config.js';
import { createTheme } from '../src/core/theme.js';
import { applyLayout, setFontSize } from '../src/core/layout.js';
import { makeWindow } from './support/dom.mjs';

const theme = (t) => readConfig({ theme: t }).theme;
const tokens = {
  light: { '--chat-link-color': '#FF0000', '--markdown-background': '#FFFFFF' },
  dark: { '--chat-link-color': '#00FF00' },
  metrics: { '--md-h2-size': '1.5em', '--md-font-family': '"Iowan Old Style", serif' },
  code: { light: { '--hljs-keyword': '#111111' }, dark: { '--hljs-keyword': '#EEEEEE' } },
};
const prop = (root, name) => root.style.getPropertyValue(name);

test('light mode sets the light, metric and light code tokens', () => {
  const win = makeWindow({ prefersDark: true });
  const root = win.document.documentElement;
  createTheme(root, theme({ preset: 'github', mode: 'light', tokens }), win);
  assert.equal(root.getAttribute('data-md-preset'), 'github');
  assert.equal(root.getAttribute('data-md-scheme'), 'light');
  assert.equal(prop(root, '--chat-link-color'), '#FF0000');
  assert.equal(prop(root, '--markdown-background'), '#FFFFFF');
  assert.equal(prop(root, '--md-h2-size'), '1.5em');
  assert.equal(prop(root, '--md-font-family'), '"Iowan Old Style", serif');
  assert.equal(prop(root, '--hljs-keyword'), '#111111');
});

test('dark mode sets the dark tokens and leaves no light-only token behind', () => {
  const win = makeWindow();
  const root = win.document.documentElement;
  createTheme(root, theme({ mode: 'dark', tokens }), win);
  assert.equal(root.getAttribute('data-md-scheme'), 'dark');
  assert.equal(prop(root, '--chat-link-color'), '#00FF00');
  assert.equal(prop(root, '--markdown-background'), '');
  assert.equal(prop(root, '--hljs-keyword'), '#EEEEEE');
  assert.equal(prop(root, '--md-h2-size'), '1.5em');
});

test('auto mode follows the engine colour scheme as it changes', () => {
  const win = makeWindow({ prefersDark: false });
  const root = win.document.documentElement;
  const t = createTheme(root, theme({ mode: 'auto', tokens }), win);
  const seen = [];
  t.onChange((s) => seen.push(s));
  assert.equal(t.scheme, 'light');
  win.setPrefersDark(true);
  assert.equal(root.getAttribute('data-md-scheme'), 'dark');
  assert.equal(prop(root, '--chat-link-color'), '#00FF00');
  assert.equal(prop(root, '--markdown-background'), '');
  win.setPrefersDark(false);
  assert.equal(prop(root, '--markdown-background'), '#FFFFFF');
  assert.deepEqual(seen, ['dark', 'light']);
});

test('a token value cannot reach beyond its own property', () => {
  const win = makeWindow();
  const root = win.document.documentElement;
  createTheme(root, theme({ mode: 'light', tokens: { light: { '--a': 'red; color: blue', '--b': '"x"} body{display:none' } } }), win);
  assert.equal(root.style.getPropertyValue('color'), '');
  assert.equal(root.style.getPropertyValue('display'), '');
});

test('layout values land on the root; bad font sizes are refused', () => {
  const win = makeWindow();
  const root = win.document.documentElement;
  const { layout, lang } = readConfig({ layout: { padding: '8.0px 12.0px 8.0px 12.0px', bottomGap: '24.0px', fontSize: '17.0px', background: 'transparent' }, lang: 'ja' });
  applyLayout(root, layout, lang);
  assert.equal(prop(root, '--kyv-padding'), '8.0px 12.0px 8.0px 12.0px');
  assert.equal(prop(root, '--kyv-bottom-gap'), '24.0px');
  assert.equal(prop(root, '--md-font-size'), '17.0px');
  assert.equal(root.getAttribute('data-md-background'), 'transparent');
  assert.equal(root.getAttribute('lang'), 'ja');
  for (const bad of ['17', '17em', 'calc(1px)', '1e3px', '', null]) assert.equal(setFontSize(root, bad), false, String(bad));
  assert.equal(setFontSize(root, '19.5px'), true);
  assert.equal(prop(root, '--md-font-size'), '19.5px');
});
