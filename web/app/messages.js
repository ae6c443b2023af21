// The messages under the editor: the compiler's and the run's; a message naming a line
// selects that line in the editor.
import { app, $ } from './state.js';

export function addMessages(list) {
  const ul = $('messages');
  for (const text of list) {
    const li = document.createElement('li');
    li.textContent = text;
    li.setAttribute('role', 'option');
    const m = /^\[Chyba \d+\] \((\d+)\)/.exec(text);
    if (m) li.dataset.line = m[1];
    ul.append(li);
  }
}

export function clearMessages() {
  $('messages').replaceChildren();
}

function selectMessage(li) {
  for (const el of $('messages').children) {
    el.classList.toggle('selected', el === li);
    el.setAttribute('aria-selected', String(el === li));
  }
  if (li.dataset.line) app.editor.selectLine(Number(li.dataset.line));
}

export function wireMessages() {
  $('messages').addEventListener('click', (e) => {
    const li = e.target.closest('li');
    if (li) selectMessage(li);
  });
  $('messages').addEventListener('keydown', (e) => {
    const items = [...$('messages').children];
    const i = items.findIndex((li) => li.classList.contains('selected'));
    if (e.key === 'ArrowDown' && items.length) { e.preventDefault(); selectMessage(items[Math.min(i + 1, items.length - 1)]); }
    if (e.key === 'ArrowUp' && items.length) { e.preventDefault(); selectMessage(items[Math.max(i - 1, 0)]); }
  });
}
