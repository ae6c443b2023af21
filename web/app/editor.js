// The program editor: CodeMirror with line numbers, the arrow on the next statement,
// the desktop's colouring, the word list and templates, search and replace, go to line.
import {
  EditorView, keymap, lineNumbers, gutter, GutterMarker, highlightActiveLine,
  highlightActiveLineGutter, drawSelection, highlightSpecialChars, Decoration,
} from '@codemirror/view';
import { EditorState, StateField, StateEffect, RangeSet, Compartment } from '@codemirror/state';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { searchKeymap, search, gotoLine, openSearchPanel, findNext } from '@codemirror/search';
import { autocompletion, completionKeymap, startCompletion } from '@codemirror/autocomplete';
import { zubalHighlighting } from './highlight.js';
import { completionSource, expandTemplate } from './templates.js';
import { phrases } from './phrases.js';

// The line of the statement about to run (from 1); 0 marks nothing.
export const setExecutionLine = StateEffect.define();

class ArrowMarker extends GutterMarker {
  toDOM() {
    const el = document.createElement('span');
    el.className = 'zc-arrow';
    el.textContent = '➜';
    return el;
  }
}
const arrow = new ArrowMarker();
// Keeps the margin as wide as the arrow when no line is marked.
class SpacerMarker extends GutterMarker {
  toDOM() {
    const el = document.createElement('span');
    el.textContent = '➜';
    return el;
  }
}

const executionLine = StateField.define({
  create: () => 0,
  update(value, tr) {
    for (const e of tr.effects) if (e.is(setExecutionLine)) value = e.value;
    if (value > tr.state.doc.lines) value = 0;
    return value;
  },
});

const executionGutter = gutter({
  class: 'zc-exec-gutter',
  markers: (view) => {
    const line = view.state.field(executionLine);
    if (line < 1) return RangeSet.empty;
    return RangeSet.of([arrow.range(view.state.doc.line(line).from)]);
  },
  lineMarkerChange: (u) => u.startState.field(executionLine) !== u.state.field(executionLine),
  initialSpacer: () => new SpacerMarker(),
});

const execLineDecoration = Decoration.line({ class: 'zc-exec-line' });
const executionHighlight = EditorView.decorations.compute([executionLine], (state) => {
  const line = state.field(executionLine);
  if (line < 1) return Decoration.none;
  return Decoration.set([execLineDecoration.range(state.doc.line(line).from)]);
});

export function createEditor(parent, { scanner, templates, words, text, onChange }) {
  const expand = expandTemplate(templates);
  const readOnly = new Compartment();
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        EditorState.phrases.of(phrases),
        lineNumbers(),
        executionGutter,
        executionLine,
        executionHighlight,
        highlightActiveLineGutter(),
        highlightActiveLine(),
        highlightSpecialChars(),
        drawSelection(),
        history(),
        search({ top: true }),
        autocompletion({
          override: [completionSource(templates, words)],
          activateOnTyping: false,
          icons: false,
        }),
        zubalHighlighting(scanner),
        readOnly.of(EditorState.readOnly.of(false)),
        keymap.of([
          { key: 'Shift-Space', run: expand },
          { key: 'Ctrl-Space', run: startCompletion },
          { key: 'Mod-g', run: gotoLine, preventDefault: true },
          { key: 'Mod-r', run: openReplace, preventDefault: true },
          { key: 'F3', run: findNext, preventDefault: true },
          ...completionKeymap,
          ...searchKeymap,
          ...historyKeymap,
          indentWithTab,
          ...defaultKeymap,
        ]),
        EditorView.updateListener.of((u) => {
          if (u.docChanged && onChange) onChange(u.state.doc.toString());
        }),
        EditorView.contentAttributes.of({ 'aria-label': 'Program', 'aria-describedby': 'editorHint', spellcheck: 'false' }),
      ],
    }),
  });

  return {
    view,
    getText: () => view.state.doc.toString(),
    setText(newText) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: newText } });
    },
    // The arrow on the line about to run, scrolled into sight as the workbench does.
    setExecutionLine(line) {
      const n = line > 0 && line <= view.state.doc.lines ? line : 0;
      const effects = [setExecutionLine.of(n)];
      if (n > 0) effects.push(EditorView.scrollIntoView(view.state.doc.line(n).from, { y: 'nearest', yMargin: 60 }));
      view.dispatch({ effects });
    },
    setReadOnly(on) {
      view.dispatch({ effects: readOnly.reconfigure(EditorState.readOnly.of(on)) });
      view.dom.classList.toggle('zc-running', on);
    },
    selectLine(line) {
      if (line < 1 || line > view.state.doc.lines) return;
      const l = view.state.doc.line(line);
      view.dispatch({ selection: { anchor: l.from, head: l.to }, scrollIntoView: true });
      view.focus();
    },
    focus: () => view.focus(),
    expandTemplate: () => expand(view),
    openSearch: () => openSearchPanel(view),
    openReplace: () => openReplace(view),
    gotoLine: () => gotoLine(view),
  };
}

function openReplace(view) {
  openSearchPanel(view);
  // The panel's replace field follows the search field.
  requestAnimationFrame(() => view.dom.querySelector('.cm-search input[name=replace]')?.focus());
  return true;
}
