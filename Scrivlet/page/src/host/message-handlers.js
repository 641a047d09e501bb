// The host's window.webkit.messageHandlers over Qt's web channel, injected
// at document creation, before any script of the page. The host runs it
// inside a closure that also holds Qt's channel client (QWebChannel), and
// replaces the parameters below: the handler names and the id of the object
// the channel publishes. Posts made before the channel is up wait in order.
//
// Every post carries the load generation of its document (the "load" of
// the page configuration), so that the host can tell a late message of the
// previous document from one of the current.
(function (parameters) {
  'use strict';
  var names = parameters.names || [];
  var objectId = parameters.objectId;
  var waiting = [];
  var target = null;

  // The body is copied when it is posted, as WebKit does, so that a later
  // change by the page does not travel; what JSON cannot carry arrives as
  // null, which the host reads as an empty body.
  function copyOf(body) {
    if (body === undefined) return null;
    try { return JSON.parse(JSON.stringify(body)); } catch (e) { return null; }
  }
  function load() {
    var config = window.MarkdownWebViewConfig;
    return config && typeof config.load === 'number' ? config.load : null;
  }
  function deliver(name, body) {
    var post = [name, body, load()];
    if (target) target.post(post[0], post[1], post[2]);
    else waiting.push(post);
  }

  var handlers = Object.create(null);
  names.forEach(function (name) {
    handlers[name] = Object.freeze({ postMessage: function (body) { deliver(name, copyOf(body)); } });
  });
  Object.defineProperty(window, 'webkit', {
    value: Object.freeze({ messageHandlers: Object.freeze(handlers) }),
    enumerable: false, writable: false, configurable: false
  });

  if (typeof QWebChannel !== 'function' || typeof qt !== 'object' || !qt || !qt.webChannelTransport) return;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    target = channel.objects[objectId];
    if (!target) return;
    var queued = waiting;
    waiting = [];
    queued.forEach(function (post) { target.post(post[0], post[1], post[2]); });
  });
})(/* host parameters */ {});
