// The chat transcript of the render page: a list of messages, each with an
// optional reasoning section, its answer in Markdown and its buttons. Every
// text goes through the same renderer (and sanitiser) as a document; a
// message streams with the document's block streaming, so finished blocks
// keep their elements while the last one grows.
//
// Message ids and roles come from the host and only ever become attribute
// values and class names of elements made here; content cannot carry the
// id attribute (the sanitiser removes it), so everything the host hears
// about a message comes from an element of ours.

import { createBlockList } from '../core/block-list.js';
import { createStream } from '../core/streaming.js';
import { copyToClipboard, installCopyHandler } from '../core/codeblocks.js';
import { durationText, splitInlineReasoning } from './reasoning.js';
import messages from '../host/messages.json' with { type: 'json' };

const ROLES = new Set(['user', 'assistant', 'system']);
const STATUSES = new Set(['pending', 'streaming', 'completed', 'failed', 'cancelled']);
const COPIED_MS = 1600;
// The DOM events the host's event script relays as the chat's actions.
const { chatMessageAction: ACTION_EVENT, reasoningToggle: REASONING_EVENT } = messages.chatEvents;

const asText = (value) => (typeof value === 'string' ? value : value == null ? '' : String(value));

function readMessage(raw) {
  const m = raw !== null && typeof raw === 'object' ? raw : {};
  return {
    id: asText(m.id),
    role: ROLES.has(m.role) ? m.role : 'assistant',
    markdown: asText(m.markdown),
    reasoning: asText(m.reasoning),
    status: STATUSES.has(m.status) ? m.status : 'completed',
  };
}

export function createTranscript({ win, container, renderer, config, chat, post, clock = Date.now, onChange = () => {} }) {
  const doc = win.document;
  const entries = [];
  const smooth = chat.streamingPresentation === 'smooth' && chat.playoutLagMs > 0;
  if (smooth) container.style.setProperty('--md-chat-reveal', `${chat.playoutLagMs}ms`);
  container.style.setProperty('--md-chat-spacing', chat.messageSpacing);
  container.style.setProperty('--md-chat-max-width', chat.maxMessageWidth);
  container.style.setProperty('--md-chat-user-max-width', chat.userMessageMaxWidth);

  const find = (id) => entries.find((e) => e.id === id) ?? null;

  function element(tag, className) {
    const el = doc.createElement(tag);
    if (className) el.className = className;
    return el;
  }

  function dispatch(type, detail) {
    doc.dispatchEvent(new win.CustomEvent(type, { detail }));
  }

  function section(parent, className, onUpdate) {
    const body = element('div', `markdown-body ${className}`);
    parent.append(body);
    const blocks = createBlockList(body, renderer);
    const stream = createStream({
      renderer,
      blocks,
      streaming: config.streaming,
      onUpdate({ made }) {
        if (smooth) for (const node of made) node.classList.add('md-chat-reveal');
        onUpdate();
      },
    });
    return { body, stream, text: null };
  }

  // A part that streams keeps its finished blocks; a final text is parsed
  // once more as a whole (unchanged blocks keep their elements).
  function show(part, text, final) {
    if (final) {
      if (part.text !== text || part.streaming) part.stream.render(text);
      part.streaming = false;
    } else {
      if (text !== part.text || !part.streaming) part.stream.stream(text);
      part.streaming = true;
    }
    part.text = text;
  }

  function actionButtons(entry) {
    const a = chat.messageActions;
    const words = !a.enabled ? [] : entry.role === 'user' ? a.user : entry.role === 'assistant' ? a.assistant : [];
    const settled = entry.status !== 'streaming' && entry.status !== 'pending';
    if (words.length === 0 && !entry.actions) return;
    if (!entry.actions) {
      entry.actions = element('div', 'md-chat-actions');
      entry.el.append(entry.actions);
      entry.actions.addEventListener('click', (event) => {
        const button = event.target instanceof win.Element ? event.target.closest('button[data-kyv-chat-action]') : null;
        if (!button || !entry.actions.contains(button)) return;
        event.preventDefault();
        runAction(entry, button.dataset.kyvChatAction, button);
      });
    }
    entry.actions.hidden = words.length === 0 || !settled;
    if (entry.actionWords === words) return;
    entry.actionWords = words;
    entry.actions.replaceChildren();
    for (const word of words) {
      const button = element('button', `md-chat-action md-chat-action-${word}`);
      button.type = 'button';
      button.dataset.kyvChatAction = word;
      button.setAttribute('aria-label', a.labels[word]);
      button.title = a.labels[word];
      entry.actions.append(button);
    }
  }

  async function runAction(entry, word, button) {
    if (word !== 'copy') {
      dispatch(ACTION_EVENT, { messageId: entry.id, action: word, succeeded: true });
      return;
    }
    try {
      await copyToClipboard(win, entry.answerText);
      button.classList.add('md-chat-copied');
      button.setAttribute('aria-label', chat.messageActions.labels.copied);
      win.setTimeout(() => {
        button.classList.remove('md-chat-copied');
        button.setAttribute('aria-label', chat.messageActions.labels.copy);
      }, COPIED_MS);
      dispatch(ACTION_EVENT, { messageId: entry.id, action: 'copy', succeeded: true });
    } catch (error) {
      dispatch(ACTION_EVENT, {
        messageId: entry.id, action: 'copy', succeeded: false, error: String(error?.message ?? error),
      });
    }
  }

  function setExpanded(entry, expanded) {
    entry.expanded = expanded;
    if (!entry.reasoningEl) return;
    entry.reasoningEl.dataset.kyvExpanded = expanded ? 'true' : 'false';
    entry.toggle.setAttribute('aria-expanded', expanded ? 'true' : 'false');
    entry.reasoningPart.body.hidden = !expanded;
  }

  function reasoningLabel(entry) {
    const r = chat.reasoning;
    if (!entry.reasoningDone) return r.labels.thinking;
    if (entry.reasoningStarted !== null && entry.reasoningEnded !== null) {
      return durationText(r.labels.duration, entry.reasoningEnded - entry.reasoningStarted);
    }
    return r.labels.done;
  }

  function make(message) {
    const entry = {
      id: message.id,
      role: message.role,
      status: message.status,
      markdown: '',
      reasoning: '',
      answerText: '',
      expanded: chat.reasoning.defaultExpanded,
      userToggled: false,
      reasoningStarted: null,
      reasoningEnded: null,
      reasoningDone: false,
      reasoningFinished: false,
    };
    entry.el = element('article', 'md-chat-message');
    entry.el.setAttribute('data-message-id', message.id);
    entry.bubble = element('div', 'md-chat-bubble');
    entry.el.append(entry.bubble);

    // The reasoning section and the button row are made when first needed:
    // most messages have neither, and a long transcript should not carry
    // empty ones.
    entry.reasoningEl = null;
    entry.actions = null;
    entry.actionWords = null;
    entry.answerPart = section(entry.bubble, 'md-chat-answer', onChange);
    installCopyHandler(entry.answerPart.body, {
      win,
      texts: config.i18n,
      post: (action, payload) => post(action, { ...payload, dict: { ...payload.dict, messageId: entry.id } }),
    });
    return entry;
  }

  function ensureReasoning(entry) {
    if (entry.reasoningEl) return;
    entry.reasoningEl = element('div', 'md-chat-reasoning');
    entry.toggle = element('button', 'md-chat-reasoning-toggle');
    entry.toggle.type = 'button';
    entry.reasoningEl.append(entry.toggle);
    entry.bubble.insertBefore(entry.reasoningEl, entry.answerPart.body);
    entry.reasoningPart = section(entry.reasoningEl, 'md-chat-reasoning-body', onChange);
    entry.toggle.addEventListener('click', (event) => {
      event.preventDefault();
      entry.userToggled = true;
      setExpanded(entry, !entry.expanded);
      dispatch(REASONING_EVENT, { messageId: entry.id, expanded: entry.expanded });
      onChange();
    });
    setExpanded(entry, entry.expanded);
  }

  // Brings an entry's elements in line with its message.
  function apply(entry, message) {
    entry.role = message.role;
    entry.status = message.status;
    entry.markdown = message.markdown;
    entry.reasoning = message.reasoning;
    entry.el.dataset.kyvRole = message.role;
    entry.el.dataset.kyvStatus = message.status;
    entry.el.className = `md-chat-message md-chat-${message.role}`;

    const final = message.status !== 'streaming';
    const inline = splitInlineReasoning(message.markdown, chat.reasoning);
    const reasoning = chat.reasoning.enabled
      ? [message.reasoning, inline.reasoning].filter((t) => t !== '').join('\n\n')
      : '';
    const answer = inline.answer;
    entry.answerText = answer;

    if (reasoning !== '' && entry.reasoningStarted === null && !final) entry.reasoningStarted = clock();
    const answerBegan = answer.trim() !== '' && !inline.open;
    const done = final || answerBegan || entry.reasoningFinished;
    if (done && !entry.reasoningDone && entry.reasoningStarted !== null) entry.reasoningEnded = clock();
    entry.reasoningDone = done;
    if (reasoning !== '') ensureReasoning(entry);
    if (entry.reasoningEl) {
      if (done) entry.reasoningEl.dataset.kyvDone = 'true';
      else delete entry.reasoningEl.dataset.kyvDone;
      entry.reasoningEl.hidden = reasoning === '';
    }
    if (reasoning !== '') {
      if (!entry.userToggled) {
        const thinking = !done;
        setExpanded(entry, thinking || (!chat.reasoning.autoCollapse && entry.expanded) || chat.reasoning.defaultExpanded);
      }
      entry.toggle.textContent = reasoningLabel(entry);
      show(entry.reasoningPart, reasoning, done);
    }
    show(entry.answerPart, answer, final);
    actionButtons(entry);
  }

  // Built apart from the document, then attached in one step.
  function build(message) {
    const entry = make(message);
    apply(entry, message);
    return entry;
  }

  function insert(message) {
    const entry = build(message);
    container.append(entry.el);
    return entry;
  }

  function append(raw) {
    const message = readMessage(raw);
    entries.push(insert(message));
  }

  function current(entry) {
    return {
      id: entry.id, role: entry.role, markdown: entry.markdown, reasoning: entry.reasoning, status: entry.status,
    };
  }

  return Object.freeze({
    // A message that keeps its id keeps its elements (and its reasoning
    // timing): a replaced list usually differs from the shown one in a few
    // messages only, and unchanged blocks are then not made again.
    setMessages(list) {
      const unused = new Map();
      for (const entry of entries) {
        if (!unused.has(entry.id)) unused.set(entry.id, []);
        unused.get(entry.id).push(entry);
      }
      const next = [];
      let reusedAny = false;
      for (const raw of Array.isArray(list) ? list : []) {
        const message = readMessage(raw);
        const reused = unused.get(message.id)?.shift();
        if (reused) {
          apply(reused, message);
          next.push(reused);
          reusedAny = true;
        } else {
          next.push(build(message));
        }
      }
      for (const left of unused.values()) for (const entry of left) entry.el.remove();
      entries.length = 0;
      entries.push(...next);
      if (!reusedAny) {
        const fragment = doc.createDocumentFragment();
        for (const entry of entries) fragment.append(entry.el);
        container.append(fragment);
        return;
      }
      // In list order; elements already in place are not moved.
      let expected = container.firstElementChild;
      for (const entry of entries) {
        if (entry.el === expected) expected = expected.nextElementSibling;
        else container.insertBefore(entry.el, expected);
      }
    },
    appendMessage: append,
    updateMessage(id, raw) {
      const message = readMessage(raw);
      const entry = find(asText(id));
      if (!entry) {
        append(message);
        return;
      }
      message.id = entry.id;
      apply(entry, message);
    },
    appendChunk(id, text, isLast) {
      const key = asText(id);
      const entry = find(key);
      const status = isLast ? 'completed' : 'streaming';
      if (!entry) {
        append({ id: key, role: 'assistant', markdown: asText(text), reasoning: '', status });
        return;
      }
      apply(entry, { ...current(entry), markdown: entry.markdown + asText(text), status });
    },
    appendReasoningChunk(id, text, isLast) {
      const key = asText(id);
      const entry = find(key);
      if (!entry) {
        append({ id: key, role: 'assistant', markdown: '', reasoning: asText(text), status: 'streaming' });
        return;
      }
      const status = entry.status === 'pending' ? 'streaming' : entry.status;
      // The last reasoning chunk ends the thinking, even before an answer.
      if (isLast) entry.reasoningFinished = true;
      apply(entry, { ...current(entry), reasoning: entry.reasoning + asText(text), status });
    },
    finishReasoning(id) {
      const entry = find(asText(id));
      if (!entry) return;
      entry.reasoningFinished = true;
      apply(entry, current(entry));
    },
    setReasoningVisible(id, visible) {
      const entry = find(asText(id));
      if (!entry) return;
      entry.userToggled = true;
      setExpanded(entry, visible === true);
    },
    finishMessage(id) {
      const entry = find(asText(id));
      if (entry) apply(entry, { ...current(entry), status: 'completed' });
    },
    removeMessage(id) {
      const key = asText(id);
      for (let i = entries.length - 1; i >= 0; i--) {
        if (entries[i].id !== key) continue;
        entries[i].el.remove();
        entries.splice(i, 1);
      }
    },
    clear() {
      for (const entry of entries) entry.el.remove();
      entries.length = 0;
    },
    element: (id) => find(asText(id))?.el ?? null,
    get streaming() { return entries.some((e) => e.status === 'streaming'); },
    get length() { return entries.length; },
    config: chat,
  });
}
