// Colouring by the desktop's own scanner (compiled to WebAssembly): the same tokens,
// the same colours. The whole text is scanned up to the last shown line, so a brace
// comment opened far above still colours what is shown.
import { ViewPlugin, Decoration } from '@codemirror/view';
import { RangeSetBuilder } from '@codemirror/state';
import { encode1250 } from './cp1250.js';

// Token kinds as the scanner numbers them.
const kindClass = {
  0: 'zc-comment',
  1: 'zc-ident',
  2: 'zc-key',
  5: 'zc-number',
  7: 'zc-string',
  8: 'zc-ident',
};
const marks = Object.fromEntries(
  Object.entries(kindClass).map(([k, cls]) => [k, Decoration.mark({ class: cls })]),
);

// e: the view module's exports.
export function makeScanner(e) {
  return {
    // [{from, length, kind}] of the lines that begin in [from, to).
    scan(text, from, to) {
      const bytes = encode1250(text);
      const at = e.zh_text_buffer(bytes.length + 1);
      new Uint8Array(e.memory.buffer, at, bytes.length).set(bytes);
      const n = e.zh_scan(bytes.length, from, to);
      if (n < 0) return [];
      const raw = new Int32Array(e.memory.buffer, e.zh_tokens(), 3 * n);
      const tokens = [];
      for (let i = 0; i < n; ++i) tokens.push({ from: raw[3 * i], length: raw[3 * i + 1], kind: raw[3 * i + 2] });
      return tokens;
    },
  };
}

export function zubalHighlighting(scanner) {
  const build = (view) => {
    const builder = new RangeSetBuilder();
    const text = view.state.doc.toString();
    for (const { from, to } of view.visibleRanges) {
      for (const t of scanner.scan(text, from, to)) {
        const mark = marks[t.kind];
        if (mark && t.length > 0) builder.add(t.from, t.from + t.length, mark);
      }
    }
    return builder.finish();
  };
  return ViewPlugin.fromClass(
    class {
      constructor(view) {
        this.decorations = build(view);
      }
      update(u) {
        if (u.docChanged || u.viewportChanged) this.decorations = build(u.view);
      }
    },
    { decorations: (v) => v.decorations },
  );
}
