// Wide tables scroll sideways inside their own box instead of widening the
// document, which the host sizes to the text column. Column alignment
// becomes a class: the sanitiser takes style attributes off everything but
// rendered mathematics.

const ALIGN = /^text-align:(left|center|right)$/;

function alignToClass(token) {
  const style = token.attrGet('style');
  if (style === null) return;
  token.attrs = token.attrs.filter(([name]) => name !== 'style');
  const match = ALIGN.exec(style);
  if (match) token.attrJoin('class', `md-align-${match[1]}`);
}

export default function tables(md) {
  const rule = (name) => md.renderer.rules[name] ?? ((tokens, idx, options, env, self) => self.renderToken(tokens, idx, options));
  const open = rule('table_open');
  const close = rule('table_close');
  md.renderer.rules.table_open = (...args) => `<div class="md-table">${open(...args)}`;
  md.renderer.rules.table_close = (...args) => `${close(...args)}</div>\n`;
  for (const name of ['th_open', 'td_open']) {
    const previous = rule(name);
    md.renderer.rules[name] = (tokens, idx, ...rest) => {
      alignToClass(tokens[idx]);
      return previous(tokens, idx, ...rest);
    };
  }
}
