// Layout values of the configuration: padding around the document, the gap
// after it, the base text size, a transparent page for hosts that draw
// their own background, and the content language.

const FONT_SIZE = /^\d{1,3}(?:\.\d{1,4})?px$/;

export function setFontSize(root, text) {
  if (typeof text !== 'string' || !FONT_SIZE.test(text.trim())) return false;
  root.style.setProperty('--md-font-size', text.trim());
  return true;
}

// The host's document-start script marks the root element from the
// interaction policies; an engine may run that script before the root
// exists, so the page applies the same rule itself.
export function markInteraction(root, interaction) {
  if (interaction.links === 'disabled') root.setAttribute('data-md-links', 'disabled');
  if (interaction.images === 'disabled') root.setAttribute('data-md-images', 'disabled');
  if (interaction.codeCopy === false) root.setAttribute('data-md-code-copy', 'disabled');
}

export function applyLayout(root, layout, lang) {
  if (layout.padding) root.style.setProperty('--kyv-padding', layout.padding);
  if (layout.bottomGap) root.style.setProperty('--kyv-bottom-gap', layout.bottomGap);
  if (layout.fontSize) setFontSize(root, layout.fontSize);
  if (layout.transparent) root.setAttribute('data-md-background', 'transparent');
  if (lang) root.setAttribute('lang', lang);
}
