// Reasoning written inline at the start of an answer, as
// "<think>…</think>" (or another configured tag): the part inside the tags
// is shown in the message's reasoning section, the rest as the answer.
// Only a tag that opens the answer counts; tags anywhere else are ordinary
// text for the Markdown parser (and its sanitiser).

export function splitInlineReasoning(markdown, reasoning) {
  if (!reasoning.enabled || !reasoning.inlineTags) return { reasoning: '', answer: markdown, open: false };
  const lead = /^\s*<([A-Za-z][\w-]*)>/.exec(markdown);
  if (!lead) return { reasoning: '', answer: markdown, open: false };
  const tag = lead[1];
  if (!reasoning.tags.some((t) => t.toLowerCase() === tag.toLowerCase())) {
    return { reasoning: '', answer: markdown, open: false };
  }
  const rest = markdown.slice(lead[0].length);
  const close = rest.toLowerCase().indexOf(`</${tag.toLowerCase()}>`);
  if (close < 0) return { reasoning: rest.replace(/^\n+/, ''), answer: '', open: true };
  return {
    reasoning: rest.slice(0, close).replace(/^\n+/, '').replace(/\s+$/, ''),
    answer: rest.slice(close + tag.length + 3).replace(/^\s+/, ''),
    open: false,
  };
}

export function durationText(format, milliseconds) {
  const seconds = Math.max(1, Math.round(milliseconds / 1000));
  return format.split('{seconds}').join(String(seconds));
}
