// Measures the document and tells the host when its height changes. The
// host sizes its view from these reports when it does not scroll itself, so
// the measure is the document's own box (padding and bottom gap included),
// not the viewport, which is at least as tall as the view.

export function measureHeight(element) {
  const rect = element.getBoundingClientRect();
  return Math.ceil(rect.height);
}

export function createHeightReporter({ win, element, post }) {
  let reported = -1;
  let scheduled = false;

  const frame = typeof win.requestAnimationFrame === 'function'
    ? (fn) => win.requestAnimationFrame(fn)
    : (fn) => win.setTimeout(fn, 16);

  function check() {
    scheduled = false;
    const height = measureHeight(element);
    if (Math.abs(height - reported) < 0.5) return;
    reported = height;
    post('contentHeightChanged', { height });
  }

  function schedule() {
    if (scheduled) return;
    scheduled = true;
    frame(check);
  }

  if (typeof win.ResizeObserver === 'function') new win.ResizeObserver(schedule).observe(element);

  return Object.freeze({
    schedule,
    measure: () => measureHeight(element),
    // A height the host already has (sent with "renderComplete").
    note(height) { reported = height; },
  });
}
