// Applies the theme: the preset picks the page's built-in palette (in the
// style sheet, keyed by data-md-preset and data-md-scheme on the root), and
// the host's tokens are set as custom properties on the root element, where
// they win over the palette. Light or dark follows the configured mode; in
// "auto" it follows the engine's colour scheme and changes with it.
//
// Tokens are set through the CSSOM one property at a time, so a value can
// never close a rule or open another one.

export function createTheme(root, theme, win) {
  const media = typeof win.matchMedia === 'function' ? win.matchMedia('(prefers-color-scheme: dark)') : null;
  const listeners = new Set();
  let applied = [];
  let scheme = null;

  const resolve = () => (theme.mode === 'auto' ? (media?.matches ? 'dark' : 'light') : theme.mode);

  function apply() {
    const next = resolve();
    if (next === scheme) return;
    scheme = next;
    root.setAttribute('data-md-preset', theme.preset);
    root.setAttribute('data-md-scheme', scheme);
    root.style.colorScheme = scheme;
    for (const name of applied) root.style.removeProperty(name);
    const dark = scheme === 'dark';
    const tokens = { ...theme.metrics, ...(dark ? theme.dark : theme.light), ...(dark ? theme.codeDark : theme.codeLight) };
    applied = Object.keys(tokens);
    for (const [name, value] of Object.entries(tokens)) root.style.setProperty(name, value);
    for (const listener of listeners) listener(scheme);
  }

  apply();
  if (theme.mode === 'auto' && media) {
    if (typeof media.addEventListener === 'function') media.addEventListener('change', apply);
    else if (typeof media.addListener === 'function') media.addListener(apply);
  }

  return Object.freeze({
    get scheme() { return scheme; },
    onChange(listener) { listeners.add(listener); },
  });
}
