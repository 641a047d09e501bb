// The host registers its reading fonts as font faces before the page's
// scripts run (served under the "kyv-font" scheme, with display "block").
// Until they have loaded, text may still change size, so a render is only
// reported complete once the document's fonts have settled.

export function fontsSettled(doc) {
  const fonts = doc.fonts;
  if (!fonts || !fonts.ready || typeof fonts.ready.then !== 'function') return Promise.resolve();
  return fonts.ready.then(() => undefined, () => undefined);
}

// Calls back whenever a batch of font loads finished (a face used for the
// first time by new text, for example), since that may change the height.
export function onFontsLoaded(doc, callback) {
  const fonts = doc.fonts;
  if (fonts && typeof fonts.addEventListener === 'function') fonts.addEventListener('loadingdone', callback);
}
