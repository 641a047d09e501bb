// The rendered document as a list of block elements inside a container. Each
// block keeps the HTML it was made from as its key; replacing a run of blocks
// keeps every element whose key did not change, so text selection, loaded
// images and drawn diagrams of unchanged blocks survive a re-render.

export function createBlockList(container, renderer) {
  const doc = container.ownerDocument;
  const entries = [];

  function build(item) {
    const node = doc.createElement('div');
    node.className = 'md-block';
    node.append(item.plain !== undefined ? renderer.textFragment(item.plain) : renderer.fragment(item.html));
    return node;
  }

  function truncate(length) {
    while (entries.length > length) entries.pop().node.remove();
  }

  // Makes the blocks from `from` on those of `items` ({key, html} or
  // {key, plain}); returns the elements that were made anew.
  function replaceFrom(from, items) {
    const made = [];
    items.forEach((item, i) => {
      const at = from + i;
      const old = entries[at];
      if (old && old.key === item.key) return;
      const node = build(item);
      made.push(node);
      if (old) old.node.replaceWith(node);
      else container.append(node);
      entries[at] = { key: item.key, node };
    });
    truncate(from + items.length);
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
