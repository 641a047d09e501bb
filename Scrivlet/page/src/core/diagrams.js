// Draws "mermaid" fences with the diagram script, which the host serves
// under its resource scheme and the page loads on first need. A drawn
// diagram is shown as an SVG image: in an image, nothing of the diagram can
// run, load or restyle the page, whatever its source said. The SVG is also
// sanitised before it becomes the image. A diagram that cannot be drawn
// shows the page's failure text above its source.

import createDOMPurify from 'dompurify';

const SVG_PROFILE = Object.freeze({
  USE_PROFILES: { svg: true, svgFilters: true },
  ADD_TAGS: ['style'],
  FORBID_TAGS: ['foreignObject', 'a', 'image', 'use', 'script'],
  FORBID_ATTR: ['href', 'xlink:href'],
  RETURN_DOM: true,
});

const DEFAULT_FONT = '-apple-system, "Segoe UI", "Noto Sans", "Helvetica Neue", Arial, sans-serif';
// Upper bounds for what a stranger's diagram may make the script do.
const LIMITS = Object.freeze({ maxTextSize: 20000, maxEdges: 400 });

export function svgImageSource(win, purify, svgText) {
  const body = purify.sanitize(svgText, SVG_PROFILE);
  const svg = body.querySelector('svg');
  if (!svg) throw new Error('The diagram produced no image.');
  const box = (svg.getAttribute('viewBox') ?? '').trim().split(/[\s,]+/).map(Number);
  const [width, height] = box.length === 4 && box.every(Number.isFinite) ? [box[2], box[3]] : [0, 0];
  if (width > 0 && height > 0) {
    svg.setAttribute('width', String(width));
    svg.setAttribute('height', String(height));
  }
  svg.removeAttribute('style');
  const xml = new win.XMLSerializer().serializeToString(svg);
  return { src: `data:image/svg+xml;charset=utf-8,${encodeURIComponent(xml)}`, width, height };
}

export function createDiagrams({ win, src, texts, scheme = () => 'light' }) {
  const doc = win.document;
  // An instance of its own: the content sanitiser's hooks refuse SVG.
  const purify = createDOMPurify(win);
  const inFlight = new Set();
  const drawn = new Set();
  let loading = null;
  let counter = 0;

  function load() {
    if (!loading) {
      loading = new Promise((resolve, reject) => {
        const script = doc.createElement('script');
        script.src = src;
        script.async = true;
        script.onload = () => {
          const mermaid = win.mermaid;
          if (mermaid && typeof mermaid.render === 'function') resolve(mermaid);
          else reject(new Error('The diagram script did not start.'));
        };
        script.onerror = () => reject(new Error('The diagram script could not be loaded.'));
        doc.head.append(script);
      });
    }
    return loading;
  }

  function fontFamily() {
    const value = win.getComputedStyle?.(doc.documentElement).getPropertyValue('--md-diagram-font-family').trim();
    return value || DEFAULT_FONT;
  }

  function configure(mermaid) {
    mermaid.initialize({
      startOnLoad: false,
      securityLevel: 'strict',
      suppressErrorRendering: true,
      // Labels as SVG text: an image cannot show HTML labels reliably.
      htmlLabels: false,
      flowchart: { htmlLabels: false },
      look: 'classic',
      theme: scheme() === 'dark' ? 'dark' : 'default',
      darkMode: scheme() === 'dark',
      fontFamily: fontFamily(),
      ...LIMITS,
    });
  }

  function fail(placeholder) {
    placeholder.setAttribute('data-kyv-diagram', 'failed');
    placeholder.querySelector(':scope > .md-diagram-image')?.remove();
    if (placeholder.querySelector(':scope > .md-diagram-error')) return;
    const message = doc.createElement('p');
    message.className = 'md-diagram-error';
    message.textContent = texts.diagramFailed;
    placeholder.prepend(message);
  }

  async function draw(placeholder) {
    const source = placeholder.querySelector('.md-diagram-source code')?.textContent ?? '';
    const id = `kyv-diagram-${++counter}`;
    try {
      const mermaid = await load();
      configure(mermaid);
      const { svg } = await mermaid.render(id, source);
      if (!placeholder.isConnected) return;
      const image = svgImageSource(win, purify, svg);
      const img = doc.createElement('img');
      img.className = 'md-diagram-image';
      img.alt = '';
      img.src = image.src;
      if (image.width > 0) img.style.width = `${image.width}px`;
      placeholder.querySelector(':scope > .md-diagram-image')?.remove();
      placeholder.querySelector(':scope > .md-diagram-error')?.remove();
      placeholder.prepend(img);
      placeholder.setAttribute('data-kyv-diagram', 'done');
      drawn.add(placeholder);
      if (img.decode) await img.decode().catch(() => undefined);
    } catch {
      if (placeholder.isConnected) fail(placeholder);
    } finally {
      // The script draws into temporary elements of its own; it leaves them
      // behind when a diagram fails.
      doc.getElementById(id)?.remove();
      doc.getElementById(`d${id}`)?.remove();
    }
  }

  function start(placeholder) {
    placeholder.setAttribute('data-kyv-diagram', 'drawing');
    const job = draw(placeholder).finally(() => inFlight.delete(job));
    inFlight.add(job);
  }

  return Object.freeze({
    // Draws every waiting diagram under `root`, except inside `skip` (the
    // block still being streamed, whose source is not complete yet).
    process(root, skip = null) {
      for (const placeholder of root.querySelectorAll('[data-kyv-diagram="pending"]')) {
        if (skip && skip.contains(placeholder)) continue;
        start(placeholder);
      }
    },
    // Draws one placeholder, if it still waits.
    draw(placeholder) {
      if (placeholder.getAttribute('data-kyv-diagram') === 'pending') start(placeholder);
    },
    // Draws the drawn diagrams again (after a change of colour scheme).
    redraw() {
      for (const placeholder of [...drawn]) {
        drawn.delete(placeholder);
        if (placeholder.isConnected) start(placeholder);
      }
    },
    // Resolves when no diagram is being drawn any more.
    async idle() {
      while (inFlight.size > 0) await Promise.allSettled([...inFlight]);
    },
  });
}
