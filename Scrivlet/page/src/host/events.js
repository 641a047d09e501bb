// The reader's clicks and checkbox changes as messages to the host,
// injected when the document is ready. The host replaces the parameters
// below: its link and image policies ("automatic", "handledByHost" or
// "disabled") and the version of the message envelope. The policies are
// tested here so that a disabled click posts nothing; the host tests them
// again on arrival.
(function (parameters) {
  'use strict';
  var LINKS = parameters.links;
  var IMAGES = parameters.images;
  var VERSION = parameters.version;
  var ENVELOPE = parameters.envelope;
  function post(action, payload) {
    var handlers = window.webkit && window.webkit.messageHandlers;
    var handler = handlers && handlers[ENVELOPE];
    if (!handler) return;
    handler.postMessage({ version: VERSION, action: action, payload: payload || {} });
  }
  function attribute(element, name) {
    var value = element.getAttribute(name);
    return value == null ? '' : value;
  }
  function elementOf(target) {
    if (target instanceof Element) return target;
    return target && target.parentElement ? target.parentElement : null;
  }
  document.addEventListener('click', function (event) {
    var target = elementOf(event.target);
    if (!target) return;
    var extension = target.closest('[data-md-action]');
    if (extension) {
      post('extensionTap', {
        name: attribute(extension, 'data-md-ext'),
        action: attribute(extension, 'data-md-action'),
        value: attribute(extension, 'data-md-value'),
        text: extension.textContent || ''
      });
      return;
    }
    var image = target.closest('img');
    if (image) {
      if (IMAGES === 'disabled') return;
      post('imageTap', { src: attribute(image, 'src'), alt: attribute(image, 'alt') });
      return;
    }
    var link = target.closest('a[href]');
    if (link) {
      // Always, so that even a policy that reports nothing keeps the view on
      // the rendered document.
      event.preventDefault();
      if (LINKS === 'disabled') return;
      var href = typeof link.href === 'string' && link.href ? link.href : attribute(link, 'href');
      post('linkTap', { href: href, text: link.textContent || '' });
    }
  }, true);
  document.addEventListener('change', function (event) {
    var input = event.target;
    if (!(input instanceof HTMLInputElement) || input.type !== 'checkbox') return;
    var item = input.closest('li');
    post('taskToggle', { checked: input.checked === true, text: item ? (item.textContent || '') : '' });
  }, true);
})(/* host parameters */ {});
