// Splits a token stream into its top-level blocks (a paragraph, a list, a
// fence, a table…). Blocks are the unit the page keeps or replaces in the
// DOM: a block whose HTML did not change keeps its element.

export function splitBlocks(tokens) {
  const blocks = [];
  let open = -1;
  for (let i = 0; i < tokens.length; i++) {
    const t = tokens[i];
    if (t.level !== 0) continue;
    if (t.nesting === 1) {
      if (open < 0) open = i;
    } else if (t.nesting === -1) {
      if (open >= 0) blocks.push({ from: open, to: i + 1, line: tokens[open].map?.[0] ?? null });
      open = -1;
    } else if (open < 0) {
      blocks.push({ from: i, to: i + 1, line: t.map?.[0] ?? null });
    }
  }
  return blocks;
}

// Offset of the start of a (zero-based) line in a text.
export function lineOffset(text, line) {
  let offset = 0;
  for (let n = 0; n < line; n++) {
    const next = text.indexOf('\n', offset);
    if (next < 0) return text.length;
    offset = next + 1;
  }
  return offset;
}

// The parser's own input normalisation, done once up front so that offsets
// into the streamed text agree with the parser's line numbers.
export function normalizeSource(text) {
  return text.replace(/\r\n?/g, '\n').replace(/\u0000/g, '\uFFFD');
}
