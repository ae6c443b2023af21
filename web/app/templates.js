// The word list (Ctrl+Space) and the templates of zubalpp.dci (Shift+Space, and also
// offered in the word list), as the workbench has them.
import { EditorSelection } from '@codemirror/state';

// The workbench's word list, in its order, from the language's word table in the view module
// (e: its exports); the separators between its groups are left out.
export function wordList(e) {
  const memory = new Uint8Array(e.memory.buffer);
  const at = e.zh_word_list();
  let end = at;
  while (memory[end] !== 0) ++end;
  return new TextDecoder('latin1').decode(memory.subarray(at, end)).split('\n').filter((w) => w);
}

// Templates: "[name | description]" lines each start one, the lines up to the next "["
// are its text; a file whose first line is not "[" lists names with "=" text lines.
export function parseTemplates(text) {
  const lines = text.replace(/\r\n?/g, '\n').split('\n');
  if (lines.length && lines[lines.length - 1] === '') lines.pop();
  const templates = [];
  let current = null;
  if (lines.length && lines[0].startsWith('[')) {
    for (const line of lines) {
      if (line.startsWith('[')) {
        const m = /^\[([^\s\x00-\x1f]*)[ \t]*\|?[ \t]*(.*?)\]?$/.exec(line);
        current = { name: m[1], description: m[2], lines: [] };
        templates.push(current);
      } else if (current) {
        current.lines.push(line);
      }
    }
  } else {
    for (const line of lines) {
      if (line.startsWith('=')) {
        if (current) current.lines.push(line.slice(1));
      } else {
        current = { name: line, description: '', lines: [] };
        templates.push(current);
      }
    }
  }
  return templates.map((t) => ({ name: t.name, description: t.description, text: t.lines.join('\n') }));
}

// The word before the caret, in the manner of the desktop: letters, digits and "_".
function wordBefore(state) {
  const head = state.selection.main.head;
  const line = state.doc.lineAt(head);
  const before = line.text.slice(0, head - line.from);
  const m = /[\p{L}\p{N}_]*$/u.exec(before);
  return { from: head - m[0].length, to: head, word: m[0] };
}

export function completionSource(templates, words) {
  return (context) => {
    const word = context.matchBefore(/[\p{L}\p{N}_]*/u);
    if (!context.explicit && (!word || word.from === word.to)) return null;
    const options = [
      ...words.map((w, i) => ({ label: w, type: 'keyword', boost: -i })),
      ...templates.map((t) => ({
        label: t.name,
        detail: t.description,
        type: 'text',
        boost: -100,
        apply: (view, _c, from, to) => insertTemplate(view, from, to, t.text),
      })),
    ];
    return { from: word ? word.from : context.pos, options, validFor: /^[\p{L}\p{N}_]*$/u };
  };
}

function insertTemplate(view, from, to, text) {
  // Every line of the template keeps the indentation of the line it is typed on.
  const line = view.state.doc.lineAt(from);
  const indent = /^[ \t]*/.exec(line.text)[0];
  const insert = text.split('\n').join('\n' + indent);
  view.dispatch({
    changes: { from, to, insert },
    selection: EditorSelection.cursor(from + insert.length),
    userEvent: 'input.complete',
  });
}

// Shift+Space: the template named by the word before the caret, if there is one.
export function expandTemplate(templates) {
  return (view) => {
    const { from, to, word } = wordBefore(view.state);
    const t = word && templates.find((x) => x.name.toLowerCase() === word.toLowerCase());
    if (!t) return false;
    insertTemplate(view, from, to, t.text);
    return true;
  };
}
