// What every view of the render page shares, set up once per page load: the
// bridge (captured before anything else), the configuration, the theme and
// layout on the root element, the navigation guard, the renderer and the
// diagram drawer. The document API builds on it; a chat transcript API can
// be installed beside it on the same shell.

import { readConfig } from '../core/config.js';
import { createBridge } from '../core/bridge.js';
import { createTheme } from '../core/theme.js';
import { applyLayout, markInteraction, setFontSize } from '../core/layout.js';
import { guardNavigation } from '../core/navigation.js';
import { createRenderer } from '../core/renderer.js';
import { createDiagrams } from '../core/diagrams.js';

export const PAGE_VERSION = '0.0.27';

export function defineGlobal(win, name, value) {
  Object.defineProperty(win, name, { value, enumerable: true, writable: false, configurable: false });
}

export function startShell(win) {
  const doc = win.document;
  // Before anything else, and before any content is in the document.
  const bridge = createBridge(win);
  const config = readConfig(win.MarkdownWebViewConfig);
  const root = doc.documentElement;

  const theme = createTheme(root, config.theme, win);
  applyLayout(root, config.layout, config.lang);
  markInteraction(root, config.interaction);
  guardNavigation(doc, win);

  const copyEnabled = () => config.interaction.codeCopy && root.getAttribute('data-md-code-copy') !== 'disabled';
  const renderer = createRenderer({ window: win, config, copyEnabled });
  const diagrams = config.diagrams
    ? createDiagrams({ win, src: config.diagrams.src, texts: config.i18n, scheme: () => theme.scheme })
    : null;
  theme.onChange(() => diagrams?.redraw());

  const fontSizeListeners = new Set();
  defineGlobal(win, 'MarkdownRender', Object.freeze({
    version: PAGE_VERSION,
    setFontSize(text) {
      if (setFontSize(root, text)) for (const listener of fontSizeListeners) listener();
    },
  }));

  return Object.freeze({
    win,
    doc,
    root,
    config,
    theme,
    renderer,
    diagrams,
    post: bridge.post,
    onFontSize: (listener) => fontSizeListeners.add(listener),
    // Tells the host the page can take calls; last, once every API is in.
    ready: () => bridge.post('pageReady', {}),
  });
}
