// The render page's parsing worker: Markdown in, block HTML and highlighted
// code out (see core/parse-service.js). It runs only the page's own code
// and reaches nothing but the page that started it.
import { createParseService } from '../core/parse-service.js';

const channel = new MessageChannel();
const queue = [];
channel.port1.onmessage = () => queue.shift()?.();

const service = createParseService({
  post: (message) => self.postMessage(message),
  defer: (fn) => {
    queue.push(fn);
    channel.port2.postMessage(null);
  },
});

self.onmessage = (event) => service.handle(event.data);
