// The rendered document as a list of block elements inside a container. Each
// block keeps the HTML it was made from as its key; replacing a run of blocks
// keeps every element whose key did not change, so text selection, loaded
// images and drawn diagrams of unchanged blocks survive a re-render.

// Blocks sit in groups of a few dozen: a plain block box that margins
// collapse through, so the document looks as if the blocks were siblings,
// while the engine lays out a long document's content element with a few
// hundred children instead of tens of thousands, and an appended group
// leaves the layout of the earlier ones alone.
export const GROUP_SIZE = 48;
const GROUP_CLASS = 'md-group';

export function createBlockList(container, renderer) {
  const doc = container.ownerDocument;
  const entries = [];

  function remove(node) {
    const group = node.parentNode;
    node.remove();
    if (group && group !== container && !group.firstChild) group.remove();
  }

  function truncate(length) {
    while (entries.length > length) remove(entries.pop().node);
  }

  function newGroup() {
    const group = doc.createElement('div');
    group.className = GROUP_CLASS;
    return group;
  }

  // Appends nodes after the last block: into the last group while it has
  // room, then into new groups, which go in at once.
  function appendNodes(nodes) {
    if (nodes.length === 0) return;
    let group = container.lastElementChild;
    const fresh = doc.createDocumentFragment();
    for (const node of nodes) {
      if (!group || group.childElementCount >= GROUP_SIZE) {
        group = newGroup();
        fresh.append(group);
      }
      group.append(node);
    }
    if (fresh.firstChild) container.append(fresh);
  }

  // Makes the blocks from `from` on those of `items` ({key, html} or
  // {key, plain}); returns the elements that were made anew. The blocks
  // that changed are built together.
  function replaceFrom(from, items) {
    const changed = [];
    items.forEach((item, i) => {
      const old = entries[from + i];
      if (!old || old.key !== item.key) changed.push(i);
    });
    const htmlAt = changed.filter((i) => items[i].plain === undefined);
    const built = renderer.blockElements(htmlAt.map((i) => items[i].html));
    const nodes = new Map(htmlAt.map((i, n) => [i, built[n]]));
    const made = changed.map((i) => nodes.get(i) ?? renderer.blockElement(renderer.textFragment(items[i].plain)));

    const appended = [];
    changed.forEach((i, n) => {
      const at = from + i;
      const old = entries[at];
      if (old) old.node.replaceWith(made[n]);
      else appended.push(made[n]);
      entries[at] = { key: items[i].key, node: made[n] };
    });
    truncate(from + items.length);
    appendNodes(appended);
    return made;
  }

  return Object.freeze({
    replaceFrom,
    truncate,
    clear: () => truncate(0),
    get length() { return entries.length; },
    node: (i) => entries[i]?.node ?? null,
  });
}
