// "- [ ] item" and "- [x] item" become list items with a checkbox. The
// checkbox is live: the host's event script reports its changes, the page
// itself keeps no state about it.

import { ownAttr } from '../own-mark.js';

const MARKER = /^\[([ xX])\](?=[ \t]|$)[ \t]?/;

function findListOpen(tokens, itemIndex) {
  const level = tokens[itemIndex].level - 1;
  for (let i = itemIndex - 1; i >= 0; i--) {
    const t = tokens[i];
    if (t.level === level && (t.type === 'bullet_list_open' || t.type === 'ordered_list_open')) return t;
  }
  return null;
}

function addClass(token, name) {
  const classes = (token.attrGet('class') ?? '').split(' ').filter(Boolean);
  if (!classes.includes(name)) token.attrSet('class', [...classes, name].join(' '));
}

function taskLists(state) {
  const tokens = state.tokens;
  for (let i = 2; i < tokens.length; i++) {
    const inline = tokens[i];
    if (inline.type !== 'inline' || tokens[i - 1].type !== 'paragraph_open' || tokens[i - 2].type !== 'list_item_open') continue;
    const first = inline.children[0];
    if (!first || first.type !== 'text') continue;
    const match = MARKER.exec(first.content);
    if (!match) continue;

    first.content = first.content.slice(match[0].length);
    const box = new state.Token('task_checkbox', 'input', 0);
    box.meta = { checked: match[1] !== ' ' };
    inline.children.unshift(box);

    addClass(tokens[i - 2], 'task-list-item');
    const list = findListOpen(tokens, i - 2);
    if (list) addClass(list, 'contains-task-list');
  }
}

export default function taskListsPlugin(md) {
  md.core.ruler.after('inline', 'task_lists', taskLists);
  md.renderer.rules.task_checkbox = (tokens, idx) =>
    `<input type="checkbox" class="task-list-item-checkbox"${tokens[idx].meta.checked ? ' checked' : ''}${ownAttr()}>`;
}
