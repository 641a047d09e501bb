import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createBridge, BRIDGE_VERSION } from '../src/core/bridge.js';
import { makeWindow, installHost } from './support/dom.mjs';

test('without a host, posting does nothing and does not throw', () => {
  const win = makeWindow();
  const bridge = createBridge(win);
  assert.equal(bridge.connected, false);
  assert.equal(bridge.post('pageReady', {}), false);
  assert.equal(bridge.post('copyMarkdownText', { dict: { text: 'x' }, success: true }), false);
});

test('messages with a handler of their own travel bare, the rest in the envelope', () => {
  const win = makeWindow();
  const messages = installHost(win);
  const bridge = createBridge(win);
  bridge.post('pageReady', {});
  bridge.post('renderComplete', { success: true, height: 640 });
  bridge.post('contentHeightChanged', { height: 700 });
  bridge.post('copyMarkdownText', { dict: { text: 'a', language: 'js' }, success: true });
  bridge.post('renderError', { error: 'Oops' });
  assert.deepEqual(messages, [
    { handler: 'pageReady', body: {} },
    { handler: 'renderComplete', body: { success: true, height: 640 } },
    { handler: 'contentHeightChanged', body: { height: 700 } },
    { handler: 'iOSHandler', body: { version: BRIDGE_VERSION, action: 'copyMarkdownText', payload: { dict: { text: 'a', language: 'js' }, success: true } } },
    { handler: 'iOSHandler', body: { version: BRIDGE_VERSION, action: 'renderError', payload: { error: 'Oops' } } },
  ]);
});

test('with only the envelope handler, every message goes there', () => {
  const win = makeWindow();
  const bodies = [];
  win.webkit = { messageHandlers: { iOSHandler: { postMessage: (b) => bodies.push(b) } } };
  createBridge(win).post('pageReady', {});
  assert.deepEqual(bodies, [{ version: '1.0.0', action: 'pageReady', payload: {} }]);
});

test('the handlers are the ones present at start, whatever replaces them later', () => {
  const win = makeWindow();
  const messages = installHost(win);
  const bridge = createBridge(win);
  const stolen = [];
  win.webkit = { messageHandlers: { pageReady: { postMessage: (b) => stolen.push(b) } } };
  bridge.post('pageReady', {});
  assert.equal(messages.length, 1);
  assert.equal(stolen.length, 0);
});

test('DOM elements standing in for the host are refused', () => {
  const win = makeWindow();
  const img = win.document.createElement('img');
  img.postMessage = () => assert.fail('posted to an element');
  win.webkit = img;
  assert.equal(createBridge(win).post('pageReady', {}), false);
  const form = win.document.createElement('form');
  win.webkit = { messageHandlers: form };
  assert.equal(createBridge(win).post('pageReady', {}), false);
});

test('a host shim that arrives after the page started is found at the next post', () => {
  const win = makeWindow();
  const bridge = createBridge(win);
  assert.equal(bridge.post('pageReady', {}), false);
  const messages = installHost(win);
  assert.equal(bridge.post('pageReady', {}), true);
  assert.equal(messages.length, 1);
});

test('a handler that throws does not break the caller', () => {
  const win = makeWindow();
  win.webkit = { messageHandlers: { pageReady: { postMessage: () => { throw new Error('gone'); } } } };
  assert.equal(createBridge(win).post('pageReady', {}), false);
});
