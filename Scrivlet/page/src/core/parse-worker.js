// The page's side of the parsing worker (see parse-service.js): starts it,
// hands it whole texts and passes what it sends back to the job that asked.
// A worker that cannot start, fails or sends what it should not is given up
// for good, and its jobs are told so; they then go on without it.

const isStrings = (list) => Array.isArray(list) && list.every((s) => typeof s === 'string');

function isWindow(w) {
  return w !== null && typeof w === 'object'
    && Number.isInteger(w.start) && Number.isInteger(w.next) && w.next >= w.start
    && (w.last === null || Number.isInteger(w.last)) && typeof w.done === 'boolean' && isStrings(w.htmls);
}

function isCodes(codes) {
  if (!Array.isArray(codes) || codes.length % 3 !== 0) return false;
  for (let i = 0; i < codes.length; i += 3) {
    if (typeof codes[i] !== 'string' || typeof codes[i + 1] !== 'string') return false;
    if (codes[i + 2] !== null && typeof codes[i + 2] !== 'string') return false;
  }
  return true;
}

// The parts of the page configuration that change what the parser makes.
function parserConfig(config) {
  return {
    markdown: config.markdown,
    imageSources: config.imageSources,
    diagrams: config.diagrams === null ? null : {},
    extensions: config.extensions,
  };
}

// `create(url)` makes the worker; null when the page cannot have one.
export function createParseWorker({ url, config, create }) {
  let worker;
  try {
    worker = create(url);
  } catch {
    return null;
  }
  if (!worker) return null;

  let ready = false;
  let broken = false;
  let nextId = 1;
  // The job the worker is working for: { id, onWindows, onFailed }.
  let current = null;

  function giveUp() {
    if (broken) return;
    broken = true;
    const job = current;
    current = null;
    try {
      worker.terminate();
    } catch {
      // Already gone.
    }
    job?.onFailed();
  }

  worker.onmessage = (event) => {
    const m = event.data;
    if (!m || typeof m !== 'object') return giveUp();
    if (m.type === 'ready') {
      ready = true;
      return undefined;
    }
    if (!current || m.job !== current.id) return undefined;
    if (m.type === 'windows' && Array.isArray(m.windows) && m.windows.every(isWindow) && isCodes(m.codes)) {
      current.onWindows(m.windows, m.codes);
      if (m.windows.at(-1)?.done) current = null;
      return undefined;
    }
    if (m.type === 'failed') {
      // A text it could not read: the job goes on without it.
      const job = current;
      current = null;
      job.onFailed();
      return undefined;
    }
    return giveUp();
  };
  worker.onerror = (event) => {
    event?.preventDefault?.();
    giveUp();
  };
  worker.onmessageerror = giveUp;

  try {
    worker.postMessage({ type: 'configure', config: parserConfig(config) });
  } catch {
    giveUp();
    return null;
  }

  return Object.freeze({
    // True once the worker has started and as long as it works.
    get usable() { return ready && !broken; },
    // Hands over a whole text, to be read from `from` ({ next, last }: where
    // the next window starts and where the last finished block started);
    // `onWindows(windows, codes)` gets what comes back, `onFailed()` is
    // called once if the worker gives out. Returns a function that cancels
    // the job.
    start(text, env, from, { onWindows, onFailed }) {
      if (!ready || broken) return null;
      // The worker drops the job it had for this one.
      const job = { id: nextId++, onWindows, onFailed };
      current = job;
      try {
        worker.postMessage({ type: 'render', job: job.id, text, env, from });
      } catch {
        giveUp();
        return null;
      }
      return () => {
        if (current !== job) return;
        current = null;
        worker.postMessage({ type: 'cancel', job: job.id });
      };
    },
  });
}
