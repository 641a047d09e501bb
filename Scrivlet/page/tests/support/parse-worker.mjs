// The parsing worker's own code, run in this process behind a pair of
// message ports, so that everything between the page and the worker is
// structured-cloned as it is between the page and a real worker.
import { createParseService } from '../../src/core/parse-service.js';
import { createParseWorker } from '../../src/core/parse-worker.js';

export function loopbackWorker({ afterBatches = Infinity } = {}) {
  const { port1, port2 } = new MessageChannel();
  let batches = 0;
  let ticks = 0;
  const worker = {
    onmessage: null,
    onerror: null,
    onmessageerror: null,
    postMessage: (message) => port1.postMessage(message),
    terminate() {
      port1.close();
      port2.close();
    },
  };
  const service = createParseService({
    post(message) {
      if (message.type === 'windows' && ++batches > afterBatches) {
        // The worker dies in the middle of a job.
        worker.onerror?.({ preventDefault() {} });
        return;
      }
      port2.postMessage(message);
    },
    defer: (fn) => setImmediate(fn),
    // A batch per window, whatever this machine's speed.
    now: () => (ticks += 1000),
  });
  port2.onmessage = (event) => service.handle(event.data);
  port1.onmessage = (event) => worker.onmessage?.(event);
  return worker;
}

// A page-side worker over a loopback one; `ready` resolves once it has said
// it is ready, `close` ends the loopback.
export function startWorker(config, options) {
  let loopback = null;
  const worker = createParseWorker({ url: 'render-worker.js', config, create: () => (loopback = loopbackWorker(options)) });
  const ready = (async () => {
    while (!worker.usable) await new Promise((resolve) => setImmediate(resolve));
  })();
  return { worker, ready, close: () => loopback.terminate() };
}

export async function readyWorker(config, options) {
  const started = startWorker(config, options);
  await started.ready;
  return started;
}

// Steps a render job as the page does: a step with a deadline when a window
// has arrived, else wait for one.
export async function runJob(job, clock) {
  let steps = 0;
  for (;;) {
    if (!job.ready) await new Promise((resolve) => job.onReady(resolve));
    steps++;
    if (job.step(clock.now() + 2)) return steps;
  }
}
