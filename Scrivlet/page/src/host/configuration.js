// The page configuration, injected at document creation before any script
// of the page: the host replaces the parameters below with the object the
// page reads as MarkdownWebViewConfig. The interaction policies are also
// marked on the root element, so that style sheets can follow them.
(function (parameters) {
  'use strict';
  window.MarkdownWebViewConfig = parameters;
  var interaction = (parameters && parameters.interaction) || {};
  function mark(root) {
    if (interaction.links === 'disabled') root.setAttribute('data-md-links', 'disabled');
    if (interaction.images === 'disabled') root.setAttribute('data-md-images', 'disabled');
    if (interaction.codeCopy === false) root.setAttribute('data-md-code-copy', 'disabled');
  }
  if (document.documentElement) {
    mark(document.documentElement);
    return;
  }
  // The engine runs this before the parser has made the root element; it
  // is marked as soon as it is there, before any script of the page runs.
  var observer = new MutationObserver(function () {
    if (!document.documentElement) return;
    observer.disconnect();
    mark(document.documentElement);
  });
  observer.observe(document, { childList: true });
})(/* host parameters */ {});
