// The manual in the page (F1): the desktop's own help/index.html in a panel, with a search
// field that marks every place of the word in the manual and goes from one to the next.
// Capitals and accents do not matter ("cakaj" finds "ČAKAJ").
const $ = (id) => document.getElementById(id);

// One character without its accent and in small letters: the same length as the text, so
// positions in the folded text are positions in the text.
const fold = (text) => [...text].map((c) => c.normalize('NFD')[0].toLowerCase()).join('');

export class HelpPanel {
  constructor() {
    this.panel = $('helpPanel');
    this.frame = $('helpFrame');
    this.field = $('helpSearch');
    this.count = $('helpCount');
    this.marks = [];
    this.current = -1;
    let timer = 0;
    this.field.addEventListener('input', () => {
      clearTimeout(timer);
      timer = setTimeout(() => this.search(this.field.value), 150);
    });
    this.field.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') {
        e.preventDefault();
        this.next(e.shiftKey ? -1 : 1);
      }
    });
    $('helpNext').addEventListener('click', () => this.next(1));
    this.frame.addEventListener('load', () => this.search(this.field.value));
  }

  // Shows or hides the panel; false when it is hidden now.
  toggle() {
    if (this.panel.hidden && !this.frame.getAttribute('src')) this.frame.src = 'help/index.html';
    this.panel.hidden = !this.panel.hidden;
    if (!this.panel.hidden) this.field.focus();
    return !this.panel.hidden;
  }

  get document() {
    return this.frame.contentDocument;
  }

  clear() {
    for (const mark of this.marks) {
      const parent = mark.parentNode;
      if (!parent) continue;
      parent.replaceChild(mark.ownerDocument.createTextNode(mark.textContent), mark);
      parent.normalize();
    }
    this.marks = [];
    this.current = -1;
  }

  // Marks every place of `query` in the manual and shows the first; the number found.
  search(query) {
    const doc = this.document;
    this.clear();
    const wanted = fold(query.trim());
    if (!doc?.body || !wanted) {
      this.count.value = '';
      return 0;
    }
    const walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT);
    const nodes = [];
    for (let n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n);
    for (const node of nodes) {
      const folded = fold(node.data);
      let at = folded.indexOf(wanted);
      let rest = node;
      let offset = 0;
      while (at >= 0) {
        const hit = rest.splitText(at - offset);
        rest = hit.splitText(wanted.length);
        const mark = doc.createElement('mark');
        hit.parentNode.replaceChild(mark, hit);
        mark.append(hit);
        this.marks.push(mark);
        offset = at + wanted.length;
        at = folded.indexOf(wanted, offset);
      }
    }
    this.count.value = this.marks.length ? `${this.marks.length}×` : 'nenájdené';
    if (this.marks.length) this.next(1);
    return this.marks.length;
  }

  next(direction) {
    if (!this.marks.length) return;
    this.marks[this.current]?.classList.remove('current');
    this.current = (this.current + direction + this.marks.length) % this.marks.length;
    const mark = this.marks[this.current];
    mark.classList.add('current');
    mark.style.background = '#ffb74d';
    for (const m of this.marks) if (m !== mark) m.style.background = '';
    mark.scrollIntoView({ block: 'center' });
    this.count.value = `${this.current + 1} z ${this.marks.length}`;
  }
}
