// Code blocks get a header with their language and, unless the host turned
// it off, a copy button. The button is made here with DOM calls, after the
// sanitiser has run, because articles may never contain buttons themselves.
// Copying reports to the host with "copyMarkdownText", success or not.

const FEEDBACK_MS = 1600;

export function decorateCodeBlocks(root, { texts, copy }) {
  const doc = root.ownerDocument;
  for (const block of root.querySelectorAll('[data-kyv-code]')) {
    if (block.querySelector(':scope > .md-code-header')) continue;
    const header = doc.createElement('div');
    header.className = 'md-code-header';
    const language = doc.createElement('span');
    language.className = 'md-code-language';
    language.textContent = block.getAttribute('data-kyv-code');
    header.append(language);
    if (copy) {
      const button = doc.createElement('button');
      button.type = 'button';
      button.className = 'md-code-copy';
      button.textContent = texts.copy;
      button.setAttribute('aria-label', texts.copy);
      header.append(button);
    }
    block.prepend(header);
  }
}

// The text a copy puts on the clipboard: the code as written, without the
// line break that ends every fence.
export function codeText(block) {
  const code = block.querySelector('pre code') ?? block.querySelector('pre');
  const text = code ? code.textContent : '';
  return text.endsWith('\n') ? text.slice(0, -1) : text;
}

function execCommandCopy(doc, text) {
  const area = doc.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.opacity = '0';
  doc.body.append(area);
  try {
    area.select();
    return typeof doc.execCommand === 'function' && doc.execCommand('copy') === true;
  } finally {
    area.remove();
  }
}

// Copies with the asynchronous clipboard when the engine grants it, else
// with the older copy command; rejects when neither works.
export async function copyToClipboard(win, text) {
  const clipboard = win.navigator?.clipboard;
  if (clipboard && typeof clipboard.writeText === 'function') {
    try {
      await clipboard.writeText(text);
      return;
    } catch {
      // Permission refused: the copy command may still be allowed.
    }
  }
  if (!execCommandCopy(win.document, text)) throw new Error('The clipboard is not available.');
}

export function installCopyHandler(container, { win, post, texts, copy = copyToClipboard }) {
  const timers = new WeakMap();

  function feedback(button, label) {
    button.textContent = label;
    win.clearTimeout(timers.get(button));
    timers.set(button, win.setTimeout(() => { button.textContent = texts.copy; }, FEEDBACK_MS));
  }

  container.addEventListener('click', async (event) => {
    const button = event.target instanceof win.Element ? event.target.closest('button.md-code-copy') : null;
    if (!button || !container.contains(button)) return;
    event.preventDefault();
    const block = button.closest('[data-kyv-code]');
    if (!block) return;
    const dict = { text: codeText(block) };
    const language = block.getAttribute('data-kyv-code');
    if (language) dict.language = language;
    try {
      await copy(win, dict.text);
      feedback(button, texts.copied);
      post('copyMarkdownText', { dict, success: true });
    } catch (error) {
      feedback(button, texts.copyFailed);
      post('copyMarkdownText', { dict, success: false, error: String(error?.message ?? error) });
    }
  });
}
