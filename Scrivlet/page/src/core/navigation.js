// The page never leaves the rendered document on its own. The host's event
// script reports link clicks and cancels them; the page cancels them too, so
// that no click navigates even where the event script lets one through (a
// link inside an extension element) or is not installed. Extension elements
// are focusable and answer Enter and Space like a click.

export function guardNavigation(doc, win) {
  const linkOf = (target) => (target instanceof win.Element ? target.closest('a[href]') : null);
  const cancelLink = (event) => {
    if (linkOf(event.target)) event.preventDefault();
  };
  doc.addEventListener('click', cancelLink, true);
  doc.addEventListener('auxclick', cancelLink, true);
  doc.addEventListener('submit', (event) => event.preventDefault(), true);
  doc.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    const target = event.target instanceof win.Element ? event.target.closest('[data-md-action]') : null;
    if (!target) return;
    event.preventDefault();
    target.click();
  });
}
