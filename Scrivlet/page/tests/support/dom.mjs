// A DOM for the tests: the page's skeleton in jsdom, with the pieces of the
// real engine the page expects and jsdom lacks.
import { JSDOM } from 'jsdom';

export const SKELETON = '<!DOCTYPE html><html><head></head><body>'
  + '<main id="kyv-document" class="md-document"><div id="kyv-content" class="markdown-body"></div></main>'
  + '</body></html>';

export function makeWindow({ html = SKELETON, prefersDark = false } = {}) {
  const dom = new JSDOM(html, { pretendToBeVisual: true });
  const win = dom.window;
  const listeners = new Set();
  const media = {
    matches: prefersDark,
    addEventListener: (type, fn) => listeners.add(fn),
    removeEventListener: (type, fn) => listeners.delete(fn),
  };
  win.matchMedia = () => media;
  win.setPrefersDark = (dark) => {
    media.matches = dark;
    for (const fn of listeners) fn({ matches: dark });
  };
  return win;
}

// A host that records what the page posts, in the shape the host's shim
// gives the page.
export function installHost(win) {
  const messages = [];
  const handler = (name) => ({ postMessage: (body) => messages.push({ handler: name, body: JSON.parse(JSON.stringify(body)) }) });
  win.webkit = {
    messageHandlers: {
      renderComplete: handler('renderComplete'),
      pageReady: handler('pageReady'),
      contentHeightChanged: handler('contentHeightChanged'),
      iOSHandler: handler('iOSHandler'),
    },
  };
  return messages;
}
