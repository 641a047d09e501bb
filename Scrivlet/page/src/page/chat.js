// The chat API of the render page: a transcript of messages driven by the
// host through the global MarkdownChatRenderer, beside the document API on
// the same shell. Nothing of it shows until the host mounts it.

import { createTranscript } from '../chat/transcript.js';
import { readChatConfig } from '../chat/config.js';
import { createHeightReporter } from '../core/height.js';
import { fontsSettled, onFontsLoaded } from '../core/fonts.js';
import { defineGlobal } from './shell.js';
import messages from '../host/messages.json' with { type: 'json' };

const message = (error) => String(error?.message ?? error ?? 'Markdown chat render error.');

export function installChatApi(shell) {
  const { win, doc, root, config, renderer, diagrams, post } = shell;
  // Read now, with the rest of the configuration, before any content is in
  // the document.
  const raw = win.MarkdownWebViewConfig;
  const chat = readChatConfig(raw !== null && typeof raw === 'object' ? raw.chat : undefined, config.markdown.reasoning);
  let state = null;

  function scrollingElement() {
    return doc.scrollingElement ?? doc.documentElement;
  }

  function viewport() {
    const scroller = scrollingElement();
    const scrollTop = scroller.scrollTop;
    const contentHeight = scroller.scrollHeight;
    const viewportHeight = win.innerHeight;
    const isNearBottom = contentHeight - scrollTop - viewportHeight <= state.transcript.config.bottomThreshold;
    return { isNearBottom, scrollTop, contentHeight, viewportHeight };
  }

  function scrollTo(top, animated) {
    win.scrollTo({ top: Math.max(0, top), behavior: animated ? 'smooth' : 'auto' });
  }

  function mount() {
    if (state) return;
    const frame = doc.createElement('section');
    frame.id = 'kyv-chat';
    frame.className = 'md-chat';
    const list = doc.createElement('div');
    list.className = 'md-chat-transcript';
    frame.append(list);
    doc.body.append(frame);
    root.setAttribute('data-kyv-view', 'chat');

    const height = createHeightReporter({ win, element: frame, post });
    let followsBottom = true;
    let viewportScheduled = false;
    let renderScheduled = false;
    let generation = 0;

    function reportViewport() {
      viewportScheduled = false;
      const v = viewport();
      doc.dispatchEvent(new win.CustomEvent(messages.chatEvents.chatViewport, { detail: v }));
    }
    function scheduleViewport() {
      if (viewportScheduled) return;
      viewportScheduled = true;
      win.requestAnimationFrame(reportViewport);
    }

    // After a change the transcript follows its end when the host asked for
    // it, unless the reader scrolled away and the host asked to respect that.
    function follow() {
      const mode = state.transcript.config.autoScroll;
      if (mode === 'never') return;
      if (mode === 'nearBottom' || state.transcript.config.preserveUserScroll) {
        if (!followsBottom) return;
      }
      scrollTo(scrollingElement().scrollHeight, false);
    }

    async function complete(gen) {
      await fontsSettled(doc);
      if (gen !== generation) return;
      const h = height.measure();
      height.note(h);
      post('renderComplete', { success: true, height: h });
    }

    // Once per frame however many messages changed: a list of hundreds
    // replaced at once must not look for diagrams hundreds of times. A
    // diagram of a message still streaming may be incomplete; it is drawn
    // once the message is finished.
    function changed() {
      height.schedule();
      if (renderScheduled) return;
      renderScheduled = true;
      win.requestAnimationFrame(() => {
        renderScheduled = false;
        if (diagrams) {
          for (const el of list.querySelectorAll('.md-chat-message:not([data-kyv-status="streaming"])')) {
            diagrams.process(el);
          }
        }
        follow();
        scheduleViewport();
      });
    }

    const transcript = createTranscript({ win, container: list, renderer, config, chat, post, onChange: changed });
    state = { frame, list, transcript, height, rendered: () => complete(++generation) };

    win.addEventListener('scroll', () => {
      followsBottom = viewport().isNearBottom;
      scheduleViewport();
    }, { passive: true });
    win.addEventListener('resize', scheduleViewport);
    onFontsLoaded(doc, height.schedule);
    shell.onFontSize(height.schedule);
  }

  // Every call mounts first (a host that skipped mount still gets a
  // transcript), and a failure is reported, never thrown at the host.
  function guarded(fn, { rendered = false } = {}) {
    return (...args) => {
      mount();
      try {
        const result = fn(...args);
        if (rendered) state.rendered();
        return result;
      } catch (error) {
        post('renderError', { error: message(error) });
        return undefined;
      }
    };
  }

  const api = Object.freeze({
    mount: () => mount(),
    setMessages: guarded((list) => state.transcript.setMessages(list), { rendered: true }),
    appendMessage: guarded((m) => state.transcript.appendMessage(m), { rendered: true }),
    updateMessage: guarded((id, m) => state.transcript.updateMessage(id, m), { rendered: true }),
    appendChunk: guarded((id, text, options) => {
      const isLast = options != null && options.isLast === true;
      state.transcript.appendChunk(id, text, isLast);
      if (isLast) state.rendered();
    }),
    appendReasoningChunk: guarded((id, text, options) => {
      state.transcript.appendReasoningChunk(id, text, options != null && options.isLast === true);
    }),
    finishReasoning: guarded((id) => state.transcript.finishReasoning(id)),
    setReasoningVisible: guarded((id, visible) => state.transcript.setReasoningVisible(id, visible)),
    finishMessage: guarded((id) => state.transcript.finishMessage(id), { rendered: true }),
    removeMessage: guarded((id) => state.transcript.removeMessage(id), { rendered: true }),
    clearMessages: guarded(() => state.transcript.clear(), { rendered: true }),
    scrollToBottom: guarded((animated) => scrollTo(scrollingElement().scrollHeight, animated === true)),
    scrollToMessage: guarded((id, options) => {
      const el = state.transcript.element(id);
      if (!el) return;
      const offset = options != null && typeof options.offset === 'number' && Number.isFinite(options.offset)
        ? options.offset : 0;
      const top = el.getBoundingClientRect().top + scrollingElement().scrollTop - offset;
      scrollTo(top, options != null && options.animated === true);
    }),
    getContentHeight: () => (state ? state.height.measure() : 0),
  });
  defineGlobal(win, 'MarkdownChatRenderer', api);
  return api;
}
