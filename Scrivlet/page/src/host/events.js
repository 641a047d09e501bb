// The reader's clicks and checkbox changes as messages to the host,
// injected when the document is ready. The host replaces the parameters
// below: its link and image policies ("automatic", "handledByHost" or
// "disabled") and the version of the message envelope. The policies are
// tested here so that a disabled click posts nothing; the host tests them
// again on arrival.
//
// The chat page asks for more: with "messageIds" every report names the
// message it happened in, the id of the nearest element the page marked
// with one (content cannot carry such marks, the page's sanitiser removes
// them); "relays" maps the page's own DOM events to the actions posted
// with their detail.
(function (parameters) {
  'use strict';
  var LINKS = parameters.links;
  var IMAGES = parameters.images;
  var VERSION = parameters.version;
  var ENVELOPE = parameters.envelope;
  var MESSAGE_IDS = parameters.messageIds === true;
  var RELAYS = parameters.relays && typeof parameters.relays === 'object' ? parameters.relays : {};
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
  function about(node, payload) {
    if (!MESSAGE_IDS) return payload;
    var element = elementOf(node);
    var owner = element && element.closest('[data-message-id]');
    payload.messageId = owner ? attribute(owner, 'data-message-id') : '';
    return payload;
  }
  document.addEventListener('click', function (event) {
    var target = elementOf(event.target);
    if (!target) return;
    var extension = target.closest('[data-md-action]');
    if (extension) {
      post('extensionTap', about(extension, {
        name: attribute(extension, 'data-md-ext'),
        action: attribute(extension, 'data-md-action'),
        value: attribute(extension, 'data-md-value'),
        text: extension.textContent || ''
      }));
      return;
    }
    var image = target.closest('img');
    if (image) {
      if (IMAGES === 'disabled') return;
      post('imageTap', about(image, { src: attribute(image, 'src'), alt: attribute(image, 'alt') }));
      return;
    }
    var link = target.closest('a[href]');
    if (link) {
      // Always, so that even a policy that reports nothing keeps the view on
      // the rendered document.
      event.preventDefault();
      if (LINKS === 'disabled') return;
      var href = typeof link.href === 'string' && link.href ? link.href : attribute(link, 'href');
      post('linkTap', about(link, { href: href, text: link.textContent || '' }));
    }
  }, true);
  document.addEventListener('change', function (event) {
    var input = event.target;
    if (!(input instanceof HTMLInputElement) || input.type !== 'checkbox') return;
    var item = input.closest('li');
    post('taskToggle', about(input, { checked: input.checked === true, text: item ? (item.textContent || '') : '' }));
  }, true);
  Object.keys(RELAYS).forEach(function (type) {
    var action = RELAYS[type];
    document.addEventListener(type, function (event) {
      var detail = event.detail && typeof event.detail === 'object' ? event.detail : {};
      post(action, detail);
    });
  });
})(/* host parameters */ {});
