// The chat API on the page's shell in jsdom, with a recording host: what
// the host would see of a transcript after a series of calls.
import { makeWindow, installHost } from './dom.mjs';
import { startShell } from '../../src/page/shell.js';
import { installChatApi } from '../../src/page/chat.js';

export function loadChat(config = {}) {
  const win = makeWindow();
  const messages = installHost(win);
  win.MarkdownWebViewConfig = config;
  const events = [];
  for (const type of ['markdown-chat-action', 'markdown-chat-viewport', 'markdown-chat-reasoning']) {
    win.document.addEventListener(type, (event) => events.push({ type, detail: JSON.parse(JSON.stringify(event.detail)) }));
  }
  const shell = startShell(win);
  const chat = installChatApi(shell);
  chat.mount();
  const transcript = () => win.document.querySelector('#kyv-chat .md-chat-transcript');
  return { win, chat, messages, events, transcript };
}

// Runs [name, ...arguments] calls; the transcript's HTML.
export function runChat({ config = {}, calls = [] }) {
  const loaded = loadChat(config);
  for (const [name, ...args] of calls) loaded.chat[name](...args);
  return { ...loaded, html: loaded.transcript().innerHTML };
}
