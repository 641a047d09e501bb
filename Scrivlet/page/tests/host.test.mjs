// The scripts the host puts into the page, run as the host runs them: the
// file's text with the parameters written in where it takes them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { JSDOM } from 'jsdom';
import messages from '../src/host/messages.json' with { type: 'json' };

const MARKER = '/* host parameters */ {}';

function hostScript(name, parameters) {
  const text = readFileSync(new URL(`../src/host/${name}`, import.meta.url), 'utf8');
  assert.ok(text.includes(MARKER), `${name} takes its parameters where the host writes them`);
  return text.slice(0, text.lastIndexOf(MARKER)) + JSON.stringify(parameters) + text.slice(text.lastIndexOf(MARKER) + MARKER.length);
}

function windowWith(html = '<!DOCTYPE html><body></body>') {
  return new JSDOM(html, { runScripts: 'outside-only' }).window;
}

// Qt's channel client, as far as the handlers use it: connects when told to.
function fakeChannel(win) {
  const posts = [];
  let connect = null;
  win.qt = { webChannelTransport: {} };
  win.QWebChannel = function QWebChannel(transport, ready) {
    connect = () => ready({ objects: { scrivletMessages: { post: (...args) => posts.push(args) } } });
  };
  return { posts, connect: () => connect() };
}

test('the handlers queue posts until the channel is up, stamp each with its load and copy bodies', () => {
  const win = windowWith();
  const channel = fakeChannel(win);
  win.MarkdownWebViewConfig = { load: 7 };
  win.eval(hostScript('message-handlers.js', { names: messages.handlers, objectId: 'scrivletMessages' }));

  assert.deepEqual(Object.keys(win.webkit.messageHandlers), messages.handlers);
  const body = { height: 10 };
  win.webkit.messageHandlers.contentHeightChanged.postMessage(body);
  body.height = 99;
  win.webkit.messageHandlers.pageReady.postMessage(5);
  win.webkit.messageHandlers.iOSHandler.postMessage({ fn() {} , action: 'x' });
  assert.deepEqual(channel.posts, [], 'nothing travels before the channel is up');

  channel.connect();
  win.MarkdownWebViewConfig = {};
  win.webkit.messageHandlers.renderComplete.postMessage(undefined);
  assert.deepEqual(JSON.parse(JSON.stringify(channel.posts)), [
    ['contentHeightChanged', { height: 10 }, 7],
    ['pageReady', 5, 7],
    ['iOSHandler', { action: 'x' }, 7],
    ['renderComplete', null, null],
  ]);
  assert.equal(Reflect.set(win, 'webkit', {}), false, 'content cannot replace the handlers');
  assert.equal(win.webkit.messageHandlers.somethingElse, undefined);
});

test('the configuration becomes the page global and marks the root element', () => {
  const cases = [
    [{ links: 'disabled', images: 'disabled', codeCopy: false }, ['disabled', 'disabled', 'disabled']],
    [{ links: 'handledByHost', images: 'automatic', codeCopy: true }, [null, null, null]],
    [{}, [null, null, null]],
  ];
  for (const [interaction, marks] of cases) {
    const win = windowWith();
    win.eval(hostScript('configuration.js', { load: 3, interaction }));
    assert.deepEqual(JSON.parse(JSON.stringify(win.MarkdownWebViewConfig)), { load: 3, interaction });
    const root = win.document.documentElement;
    assert.deepEqual(['data-md-links', 'data-md-images', 'data-md-code-copy'].map((a) => root.getAttribute(a)), marks, JSON.stringify(interaction));
  }
});

test('the event script reports clicks and checkbox changes as the policies allow', () => {
  const html = '<!DOCTYPE html><body><p><a href="https://example.com/x">link</a> <img src="https://example.com/i.png" alt="pic">'
    + ' <span data-md-ext="mention" data-md-action="open" data-md-value="al"><a href="https://example.com/y">@al</a></span></p>'
    + '<ul><li><input type="checkbox"> task</li></ul></body>';
  const cases = [
    ['automatic', 'automatic', 'a[href$="/x"]', [['linkTap', { href: 'https://example.com/x', text: 'link' }]], true],
    ['disabled', 'automatic', 'a[href$="/x"]', [], true],
    ['automatic', 'handledByHost', 'img', [['imageTap', { src: 'https://example.com/i.png', alt: 'pic' }]], false],
    ['automatic', 'disabled', 'img', [], false],
    ['automatic', 'automatic', 'a[href$="/y"]', [['extensionTap', { name: 'mention', action: 'open', value: 'al', text: '@al' }]], false],
  ];
  for (const [links, images, selector, expected, cancelled] of cases) {
    const win = windowWith(html);
    const posts = [];
    win.webkit = { messageHandlers: { iOSHandler: { postMessage: (body) => posts.push(JSON.parse(JSON.stringify(body))) } } };
    win.eval(hostScript('events.js', { links, images, version: messages.version, envelope: messages.envelope }));
    const event = new win.MouseEvent('click', { bubbles: true, cancelable: true });
    win.document.querySelector(selector).dispatchEvent(event);
    const label = `${selector} with links ${links}, images ${images}`;
    assert.deepEqual(posts.map((p) => [p.action, p.payload]), expected, label);
    for (const p of posts) assert.equal(p.version, messages.version);
    assert.equal(event.defaultPrevented, cancelled, label);
    if (selector === 'img') {
      const box = win.document.querySelector('input');
      box.checked = true;
      box.dispatchEvent(new win.Event('change', { bubbles: true }));
      assert.deepEqual(posts.at(-1), { version: messages.version, action: 'taskToggle', payload: { checked: true, text: ' task' } });
    }
  }
});

test('for the chat the event script names each report\'s message and relays the transcript\'s own events', () => {
  const html = '<!DOCTYPE html><body><article data-message-id="m1"><p><a href="https://example.com/x">link</a>'
    + ' <img src="https://example.com/i.png" alt="pic"></p><ul><li><input type="checkbox"> task</li></ul></article>'
    + '<p id="outside"><a href="https://example.com/o">outside</a></p></body>';
  const win = windowWith(html);
  const posts = [];
  win.webkit = { messageHandlers: { iOSHandler: { postMessage: (body) => posts.push(JSON.parse(JSON.stringify(body))) } } };
  const relays = Object.fromEntries(Object.entries(messages.chatEvents).map(([action, type]) => [type, action]));
  win.eval(hostScript('events.js', {
    links: 'automatic', images: 'automatic', version: messages.version, envelope: messages.envelope, messageIds: true, relays,
  }));
  const click = (selector) => win.document.querySelector(selector).dispatchEvent(new win.MouseEvent('click', { bubbles: true, cancelable: true }));
  click('a[href$="/x"]');
  click('img');
  click('#outside a');
  const box = win.document.querySelector('input');
  box.checked = true;
  box.dispatchEvent(new win.Event('change', { bubbles: true }));
  for (const [action, type] of Object.entries(messages.chatEvents)) {
    win.document.dispatchEvent(new win.CustomEvent(type, { detail: { messageId: 'm1', kind: action } }));
  }
  win.document.dispatchEvent(new win.CustomEvent(messages.chatEvents.chatViewport, { detail: 'not an object' }));
  assert.deepEqual(posts.map((p) => [p.action, p.payload]), [
    ['linkTap', { href: 'https://example.com/x', text: 'link', messageId: 'm1' }],
    ['imageTap', { src: 'https://example.com/i.png', alt: 'pic', messageId: 'm1' }],
    ['linkTap', { href: 'https://example.com/o', text: 'outside', messageId: '' }],
    ['taskToggle', { checked: true, text: ' task', messageId: 'm1' }],
    ...Object.keys(messages.chatEvents).map((action) => [action, { messageId: 'm1', kind: action }]),
    ['chatViewport', {}],
  ]);
  for (const p of posts) assert.equal(p.version, messages.version);
});

test('without the chat\'s parameters the event script names no message and relays nothing', () => {
  const win = windowWith('<!DOCTYPE html><body><article data-message-id="m1"><a href="https://example.com/x">link</a></article></body>');
  const posts = [];
  win.webkit = { messageHandlers: { iOSHandler: { postMessage: (body) => posts.push(JSON.parse(JSON.stringify(body))) } } };
  win.eval(hostScript('events.js', { links: 'automatic', images: 'automatic', version: messages.version, envelope: messages.envelope }));
  win.document.querySelector('a').dispatchEvent(new win.MouseEvent('click', { bubbles: true, cancelable: true }));
  for (const type of Object.values(messages.chatEvents)) win.document.dispatchEvent(new win.CustomEvent(type, { detail: {} }));
  assert.deepEqual(posts.map((p) => [p.action, p.payload]), [['linkTap', { href: 'https://example.com/x', text: 'link' }]]);
});
