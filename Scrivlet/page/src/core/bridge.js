// The page's only way to reach the host: the message handlers the host puts
// at `window.webkit.messageHandlers` (WebKit natively, a QWebChannel shim in
// our Qt host). The handlers are captured once, when the page's script starts
// and before any article content is in the document, so that nothing an
// article puts into the DOM can stand in for them later.

import messages from '../host/messages.json' with { type: 'json' };

export const BRIDGE_VERSION = messages.version;

// Messages that have a handler of their own travel bare; the host reads the
// handler name as the action. Everything else goes to the envelope handler
// ("iOSHandler") in the versioned envelope the host's event script also
// uses. The names are the host's, from the one list both sides read.
const ENVELOPE = messages.envelope;
const DIRECT = messages.handlers.filter((name) => name !== ENVELOPE);

function isDomThing(win, value) {
  for (const ctor of ['Node', 'HTMLCollection', 'NodeList']) {
    const C = win[ctor];
    if (typeof C === 'function' && value instanceof C) return true;
  }
  return false;
}

function captureHandlers(win) {
  let handlers;
  try {
    const webkit = win.webkit;
    handlers = webkit && !isDomThing(win, webkit) ? webkit.messageHandlers : undefined;
  } catch {
    return null;
  }
  if (!handlers || typeof handlers !== 'object' || isDomThing(win, handlers)) return null;
  const posts = Object.create(null);
  for (const name of [...DIRECT, ENVELOPE]) {
    try {
      const handler = handlers[name];
      if (handler && !isDomThing(win, handler) && typeof handler.postMessage === 'function') {
        posts[name] = handler.postMessage.bind(handler);
      }
    } catch {
      // A handler that throws on lookup counts as missing.
    }
  }
  return Object.keys(posts).length > 0 ? Object.freeze(posts) : null;
}

export function createBridge(win) {
  let posts = captureHandlers(win);

  // A host whose shim arrives after our script is looked for again at each
  // post until it is found, and then kept. Content cannot stand in for it in
  // the meantime: the sanitiser prefixes every id and name, and DOM objects
  // are refused.
  function handlers() {
    if (!posts) posts = captureHandlers(win);
    return posts;
  }

  function post(action, payload = {}) {
    const p = handlers();
    if (!p) return false;
    try {
      if (DIRECT.includes(action) && p[action]) {
        p[action](payload);
      } else if (p[ENVELOPE]) {
        p[ENVELOPE]({ version: BRIDGE_VERSION, action, payload });
      } else {
        return false;
      }
      return true;
    } catch {
      // A host that went away mid-call must not break rendering.
      return false;
    }
  }

  return Object.freeze({ post, get connected() { return handlers() !== null; } });
}
