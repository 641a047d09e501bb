// The chat transcript of the page. Golden fixtures: tests/fixtures/NAME.chat
// holds a configuration and a series of calls ({"config", "calls"}); the
// transcript they leave must be NAME.chat.html, the rendered bodies must be
// inert, and the only message ids in the output are those of the page's own
// message elements. UPDATE_GOLDEN=1 rewrites the expected files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { JSDOM } from 'jsdom';
import { runChat, loadChat } from './support/chat.mjs';
import { inertnessProblems } from './support/inert.mjs';
import { splitInlineReasoning } from '../src/chat/reasoning.js';
import { DEFAULT_REASONING } from '../src/core/config.js';

const fixtures = path.join(path.dirname(fileURLToPath(import.meta.url)), 'fixtures');
const update = process.env.UPDATE_GOLDEN === '1';

function idsAndOwners(html) {
  const { document } = new JSDOM(`<!DOCTYPE html><body>${html}</body>`).window;
  return [...document.querySelectorAll('[data-message-id]')].map((el) => ({
    id: el.getAttribute('data-message-id'),
    ours: el.localName === 'article' && el.classList.contains('md-chat-message') && el.parentElement === document.body,
  }));
}

function bodies(html) {
  const { document } = new JSDOM(`<!DOCTYPE html><body>${html}</body>`).window;
  return [...document.querySelectorAll('.markdown-body')].map((el) => el.innerHTML);
}

for (const file of readdirSync(fixtures).filter((f) => f.endsWith('.chat')).sort()) {
  test(`chat fixture ${file}`, () => {
    const fixture = JSON.parse(readFileSync(path.join(fixtures, file), 'utf8'));
    const { html } = runChat(fixture);
    for (const body of bodies(html)) assert.deepEqual(inertnessProblems(body), [], `${file} renders something live`);
    for (const { id, ours } of idsAndOwners(html)) assert.ok(ours, `${file}: message id ${id} on an element of content`);
    if (fixture.expectIds) assert.deepEqual(idsAndOwners(html).map((o) => o.id), fixture.expectIds);

    const expectedFile = path.join(fixtures, `${file}.html`);
    if (update) {
      writeFileSync(expectedFile, html);
      return;
    }
    assert.ok(existsSync(expectedFile), `${file}.html is missing; run with UPDATE_GOLDEN=1 and review it`);
    assert.equal(html, readFileSync(expectedFile, 'utf8'));
  });
}

test('inline reasoning is split off only when a configured tag opens the answer', () => {
  const cases = [
    ['<think>plan</think>Answer', { reasoning: 'plan', answer: 'Answer', open: false }],
    ['  <Thinking>\nstep one', { reasoning: 'step one', answer: '', open: true }],
    ['Answer <think>late</think>', { reasoning: '', answer: 'Answer <think>late</think>', open: false }],
    ['<evil>x</evil>rest', { reasoning: '', answer: '<evil>x</evil>rest', open: false }],
    ['<think>a</think>\n\n**b**', { reasoning: 'a', answer: '**b**', open: false }],
  ];
  for (const [markdown, expected] of cases) assert.deepEqual(splitInlineReasoning(markdown, DEFAULT_REASONING), expected, markdown);
  assert.deepEqual(splitInlineReasoning('<think>a</think>b', { ...DEFAULT_REASONING, inlineTags: false }).answer, '<think>a</think>b');
});

test('streamed chunks keep finished blocks and end as one full render', () => {
  const { chat, transcript } = loadChat();
  chat.appendMessage({ id: 'm1', role: 'assistant', markdown: '', reasoning: '', status: 'streaming' });
  chat.appendChunk('m1', 'First paragraph.\n\n', { isLast: false });
  const first = transcript().querySelector('.md-chat-answer .md-block');
  chat.appendChunk('m1', 'Second *paragraph*', { isLast: false });
  assert.equal(transcript().querySelector('.md-chat-answer .md-block'), first, 'the finished block was made again');
  chat.appendChunk('m1', '.', { isLast: true });
  const message = transcript().querySelector('[data-message-id="m1"]');
  assert.equal(message.dataset.kyvStatus, 'completed');
  assert.equal(message.querySelector('.md-chat-answer').textContent, 'First paragraph.\nSecond paragraph.\n');
});

test('message buttons and reasoning toggles speak for their own message only', async () => {
  const config = {
    chat: { messageActions: { enabled: true, assistant: ['copy', 'retry', 'share'], user: ['edit'], labels: {} } },
  };
  const { win, chat, transcript, events } = loadChat(config);
  chat.setMessages([
    { id: 'u1', role: 'user', markdown: 'Question', reasoning: '', status: 'completed' },
    { id: 'a1', role: 'assistant', markdown: 'Answer', reasoning: 'Because.', status: 'completed' },
    { id: 'a2', role: 'assistant', markdown: 'More', reasoning: '', status: 'streaming' },
  ]);
  const actions = (id) => [...transcript().querySelectorAll(`[data-message-id="${id}"] .md-chat-action`)].map((b) => b.dataset.kyvChatAction);
  assert.deepEqual(actions('u1'), ['edit']);
  assert.deepEqual(actions('a1'), ['copy', 'retry']);
  assert.ok(transcript().querySelector('[data-message-id="a2"] .md-chat-actions').hidden, 'a streaming message offers buttons');

  transcript().querySelector('[data-message-id="a1"] .md-chat-action-retry').click();
  transcript().querySelector('[data-message-id="u1"] .md-chat-action-edit').click();
  transcript().querySelector('[data-message-id="a1"] .md-chat-reasoning-toggle').click();
  win.navigator.clipboard = { writeText: async () => {} };
  transcript().querySelector('[data-message-id="a1"] .md-chat-action-copy').click();
  await new Promise((resolve) => setTimeout(resolve, 10));
  assert.deepEqual(events.filter((e) => e.type !== 'markdown-chat-viewport'), [
    { type: 'markdown-chat-action', detail: { messageId: 'a1', action: 'retry', succeeded: true } },
    { type: 'markdown-chat-action', detail: { messageId: 'u1', action: 'edit', succeeded: true } },
    { type: 'markdown-chat-reasoning', detail: { messageId: 'a1', expanded: true } },
    { type: 'markdown-chat-action', detail: { messageId: 'a1', action: 'copy', succeeded: true } },
  ]);
});

test('a reasoning section thinks while it streams and folds away when the answer begins', () => {
  const { chat, transcript } = loadChat();
  chat.appendReasoningChunk('m1', 'Looking at', { isLast: false });
  const section = () => transcript().querySelector('[data-message-id="m1"] .md-chat-reasoning');
  assert.equal(section().dataset.kyvExpanded, 'true');
  assert.equal(section().querySelector('.md-chat-reasoning-toggle').textContent, 'Thinking\u2026');
  chat.appendChunk('m1', 'The answer', { isLast: false });
  assert.equal(section().dataset.kyvExpanded, 'false');
  assert.match(section().querySelector('.md-chat-reasoning-toggle').textContent, /^Thought for \d+s$/);
  chat.setReasoningVisible('m1', true);
  assert.equal(section().dataset.kyvExpanded, 'true');

  // The last reasoning chunk ends the thinking before any answer.
  chat.appendMessage({ id: 'm2', role: 'assistant', markdown: '', reasoning: '', status: 'streaming' });
  chat.appendReasoningChunk('m2', 'Short', { isLast: false });
  chat.appendReasoningChunk('m2', ' thought', { isLast: true });
  const second = transcript().querySelector('[data-message-id="m2"] .md-chat-reasoning');
  assert.equal(second.dataset.kyvDone, 'true');
  assert.equal(second.dataset.kyvExpanded, 'false');
});

test('a replaced list keeps the elements of the messages that stay, in the new order', () => {
  const { chat, transcript } = loadChat();
  const m = (id, markdown) => ({ id, role: 'assistant', markdown, reasoning: '', status: 'completed' });
  chat.setMessages([m('a', 'A'), m('b', 'B'), m('c', 'C')]);
  const [a, b] = [...transcript().children];
  chat.setMessages([m('b', 'B changed'), m('d', 'D'), m('a', 'A')]);
  const ids = [...transcript().children].map((el) => el.getAttribute('data-message-id'));
  assert.deepEqual(ids, ['b', 'd', 'a']);
  assert.equal(transcript().children[0], b);
  assert.equal(transcript().children[2], a);
  assert.equal(b.querySelector('.md-chat-answer').textContent.trim(), 'B changed');
});
