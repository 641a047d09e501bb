// Lets the engine skip the groups of a long document that are off screen.
//
// A group that is finished (any but the last, which may still grow) and has
// been laid out once is "sealed": it gets `content-visibility: auto` with
// its measured size as its intrinsic size, so while it is off screen the
// engine keeps it out of style, layout, pre-paint and paint, and the
// document keeps its exact height. Find-in-page, selection and focus still
// reach a sealed group; the engine renders it when it comes near the view.
//
// Containment stops margins from collapsing through the group, so a sealed
// group carries the margins that collapsed through its top and bottom
// edges as margins of its own, and the elements they came from lose them
// (md-edge-start, md-edge-end). Its box then sits where the plain group
// sat, with its content where it was, and it collapses with its
// neighbours as before.
//
// Anything that can change a sealed group's size unseals it: a change of
// its content (a block replaced, a diagram drawn), an image that loads; and
// anything that can change every group's size marks them all to be
// measured again (md-stale): another width, a font that loads, the root's
// style or attributes (theme, text size). Those near the view are unsealed
// at once, the others a group or so per frame. An unsealed group is
// measured and sealed again once it has been laid out. A measure that must
// be exact (the height sent with a finished render) unseals every marked
// group first.

const SEALED = 'md-sealed';
const EDGE_START = 'md-edge-start';
const EDGE_END = 'md-edge-end';
const GROUP = 'md-group';
// A sealed group whose size is to be measured again.
const STALE = 'md-stale';
// How many blocks of stale groups away from the view are measured again in
// one frame: about one group.
const STALE_BLOCKS_PER_FRAME = 48;
// Room for focus rings and glyph overhangs beside a sealed group, in px.
const INK_ROOM = 4;
const SEALED_PROPERTIES = ['content-visibility', 'contain-intrinsic-size', 'margin-top', 'margin-bottom', 'margin-inline', 'padding-inline'];

// Takes a mark of ours off an element and leaves it as it was made, with
// no empty class attribute.
export function dropClass(element, name) {
  element.classList.remove(name);
  if (element.classList.length === 0) element.removeAttribute('class');
}

// Margins that collapse together: the largest positive one plus the most
// negative one.
function collapse(margins) {
  let positive = 0;
  let negative = 0;
  for (const m of margins) {
    if (m > positive) positive = m;
    if (m < negative) negative = m;
  }
  return positive + negative;
}

function inFlow(style) {
  return style.display !== 'none' && style.float === 'none' && style.position !== 'absolute' && style.position !== 'fixed';
}

const BLOCK_DISPLAYS = new Set(['block', 'list-item', 'flow-root', 'table', 'flex', 'grid']);

// The in-flow element at the start (or end) of `parent`'s content, looking
// through boxless wrappers; null where text comes first or nothing does.
function edgeChild(win, parent, atEnd) {
  let node = atEnd ? parent.lastChild : parent.firstChild;
  while (node) {
    const next = atEnd ? node.previousSibling : node.nextSibling;
    if (node.nodeType === 3) {
      if (/\S/.test(node.data)) return null;
    } else if (node.nodeType === 1) {
      const style = win.getComputedStyle(node);
      if (style.display === 'contents') {
        const inner = edgeChild(win, node, atEnd);
        if (inner) return inner;
      } else if (inFlow(style)) {
        return { element: node, style };
      }
    }
    node = next;
  }
  return null;
}

// How far apart two edges may be read and still be the same edge: the
// engine gives element boxes in single-precision page coordinates, so deep
// in a long document an edge is only known to a fraction of a pixel.
function sameEdge(a, b) {
  const magnitude = Math.max(Math.abs(a), Math.abs(b), 1);
  return Math.abs(a - b) <= Math.max(0.01, 2 ** (Math.floor(Math.log2(magnitude)) - 22));
}

// The elements whose margins collapse through the group's top (or bottom)
// edge: those whose border edge lies on the group's edge, down from the
// group, as long as they are block boxes.
function edgeChain(win, group, edge, atEnd) {
  const chain = [];
  let parent = group;
  for (;;) {
    const child = edgeChild(win, parent, atEnd);
    if (!child || !BLOCK_DISPLAYS.has(child.style.display)) break;
    const rect = child.element.getBoundingClientRect();
    if (!sameEdge(atEnd ? rect.bottom : rect.top, edge)) break;
    chain.push({ element: child.element, margin: parseFloat(atEnd ? child.style.marginBottom : child.style.marginTop) || 0 });
    if (child.style.display !== 'block' && child.style.display !== 'list-item') break;
    parent = child.element;
  }
  return chain;
}

export function createGroupSkipping({ win, container, root }) {
  if (typeof win.ResizeObserver !== 'function' || typeof win.MutationObserver !== 'function'
    || typeof win.requestAnimationFrame !== 'function') {
    return Object.freeze({ flush() {} });
  }

  const sealed = new Map();
  const waiting = new Set();
  let width = -1;

  // Groups whose sealed size may be out of date (after another width, a
  // font, a theme): those near the view are measured again at once, the
  // others a group or so per frame, so that resizing a long document never
  // has the engine lay all of it out in one frame. Meanwhile the height
  // reports follow as the sizes come in.
  const stale = new Set();
  let draining = false;

  const isGroup = (node) => node?.nodeType === 1 && node.parentNode === container && node.classList.contains(GROUP);
  const groupOf = (node) => {
    let n = node;
    while (n && n.parentNode !== container) n = n.parentNode;
    return isGroup(n) ? n : null;
  };

  // Containment also clips what a group paints to its box: a focus ring or
  // a glyph that reaches past the column's edge. Where the document's
  // padding leaves room, a sealed group reaches into it a little, with as
  // much padding, so its content stays where it was.
  function inkRoom() {
    const frame = container.parentElement;
    if (!frame) return 0;
    const style = win.getComputedStyle(frame);
    return Math.min(INK_ROOM, parseFloat(style.paddingLeft) || 0, parseFloat(style.paddingRight) || 0);
  }

  // Every read first, then every write, so that no write makes the engine
  // lay out again before the next read. Sizes come from the observer, which
  // has them exactly; the edges are compared only.
  function seal(laidOut) {
    const plans = [];
    const room = inkRoom();
    for (const { group, width: w, height: h } of laidOut) {
      if (h <= 0) continue;
      const rect = group.getBoundingClientRect();
      plans.push({ group, w, h, starts: edgeChain(win, group, rect.top, false), ends: edgeChain(win, group, rect.bottom, true) });
    }
    for (const { group, w, h, starts, ends } of plans) {
      waiting.delete(group);
      sizes.unobserve(group);
      group.style.setProperty('margin-top', `${collapse(starts.map((c) => c.margin))}px`);
      group.style.setProperty('margin-bottom', `${collapse(ends.map((c) => c.margin))}px`);
      if (room > 0) {
        group.style.setProperty('margin-inline', `${-room}px`);
        group.style.setProperty('padding-inline', `${room}px`);
      }
      group.style.setProperty('contain-intrinsic-size', `${w}px ${h}px`);
      group.style.setProperty('content-visibility', 'auto');
      group.classList.add(SEALED);
      const state = { starts: starts.map((c) => c.element), ends: ends.map((c) => c.element) };
      for (const el of state.starts) el.classList.add(EDGE_START);
      for (const el of state.ends) el.classList.add(EDGE_END);
      sealed.set(group, state);
    }
  }

  // The size of each group that waits arrives once it has been laid out;
  // the last group keeps growing and waits until another follows it.
  const sizes = new win.ResizeObserver((entries) => {
    const last = container.lastElementChild;
    const laidOut = [];
    for (const entry of entries) {
      const group = entry.target;
      if (!waiting.has(group) || group.parentNode !== container) {
        sizes.unobserve(group);
        waiting.delete(group);
      } else if (group !== last) {
        const box = entry.borderBoxSize?.[0];
        if (box) laidOut.push({ group, width: box.inlineSize, height: box.blockSize });
      }
    }
    seal(laidOut);
  });

  // Observing afresh reports the size at the next layout, changed or not.
  function wait(group) {
    waiting.add(group);
    sizes.unobserve(group);
    sizes.observe(group);
  }

  function unseal(group) {
    const state = sealed.get(group);
    if (stale.has(group)) {
      stale.delete(group);
      group.classList.remove(STALE);
    }
    if (state) {
      sealed.delete(group);
      group.classList.remove(SEALED);
      for (const p of SEALED_PROPERTIES) group.style.removeProperty(p);
      if (!group.getAttribute('style')) group.removeAttribute('style');
      for (const el of state.starts) dropClass(el, EDGE_START);
      for (const el of state.ends) dropClass(el, EDGE_END);
    }
    if (group.isConnected) wait(group);
  }

  function unsealStale(group) {
    stale.delete(group);
    group.classList.remove(STALE);
    unseal(group);
  }

  function drain() {
    draining = false;
    if (stale.size === 0) return;
    const view = win.innerHeight || 0;
    let budget = STALE_BLOCKS_PER_FRAME;
    for (const group of [...stale]) {
      const rect = group.getBoundingClientRect();
      const near = rect.bottom > -view && rect.top < 2 * view;
      if (near || budget > 0) {
        if (!near) budget -= group.childElementCount;
        unsealStale(group);
      }
    }
    scheduleDrain();
  }

  function scheduleDrain() {
    if (draining || stale.size === 0) return;
    draining = true;
    win.requestAnimationFrame(drain);
  }

  function unsealAll() {
    for (const group of sealed.keys()) {
      stale.add(group);
      group.classList.add(STALE);
    }
    scheduleDrain();
  }

  // Every size measured again now (for a measure that must be exact).
  function unsealAllNow() {
    for (const group of [...stale]) unsealStale(group);
  }

  function changed(records) {
    let appended = false;
    for (const record of records) {
      if (record.target === container) {
        for (const node of record.addedNodes) {
          if (isGroup(node)) {
            wait(node);
            appended = true;
          }
        }
        for (const node of record.removedNodes) {
          sealed.delete(node);
          stale.delete(node);
          waiting.delete(node);
          sizes.unobserve(node);
        }
      } else {
        const group = groupOf(record.target);
        if (group && sealed.has(group)) unseal(group);
      }
    }
    // The group before an appended one is no longer the last.
    const before = container.lastElementChild?.previousElementSibling;
    if (appended && before && waiting.has(before)) wait(before);
  }
  const content = new win.MutationObserver(changed);
  content.observe(container, { childList: true, subtree: true, characterData: true });

  const onLoad = (event) => {
    const group = groupOf(event.target);
    if (group && sealed.has(group)) unseal(group);
  };
  container.addEventListener('load', onLoad, true);
  container.addEventListener('error', onLoad, true);

  new win.MutationObserver(unsealAll).observe(root, { attributes: true });
  if (win.document.fonts && typeof win.document.fonts.addEventListener === 'function') {
    win.document.fonts.addEventListener('loadingdone', unsealAll);
  }

  // Another width changes every group's height. They are marked in the next
  // frame rather than inside the observer, whose callback must not change
  // the layout it reports.
  new win.ResizeObserver((entries) => {
    const next = entries.at(-1).contentRect.width;
    if (width >= 0 && Math.abs(next - width) > 0.01) win.requestAnimationFrame(unsealAll);
    width = next;
  }).observe(container);

  return Object.freeze({
    // Handles the changes not yet seen, so that a measure taken now is
    // not that of a group sealed before its content changed.
    flush() {
      changed(content.takeRecords());
      unsealAllNow();
    },
  });
}
