// Colouring by the desktop's own scanner (compiled to WebAssembly): the same tokens,
// the same colours. The whole text is scanned up to the last shown line, so a brace
// comment opened far above still colours what is shown.
import { ViewPlugin, Decoration } from '@codemirror/view';
import { RangeSetBuilder } from '@codemirror/state';
import { encode1250 } from './cp1250.js';

// The classes of the token kinds the view module lists (zh_kinds), in its order: comment,
// identifier, reserved word, number, string, unknown (coloured as an identifier).
const KindClasses = ['zc-comment', 'zc-ident', 'zc-key', 'zc-number', 'zc-string', 'zc-ident'];

// e: the view module's exports.
export function makeScanner(e) {
  const kinds = new Int32Array(e.memory.buffer, e.zh_kinds(), KindClasses.length);
  const marks = Object.fromEntries([...kinds].map((kind, i) => [kind, Decoration.mark({ class: KindClasses[i] })]));
  return {
    marks,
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
        const mark = scanner.marks[t.kind];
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
