// A class's pupils: paste a list of names, rename, a new secret word, remove, and the login
// cards.
// The server keeps only a hash of each word: a word is seen once, when it is made (a new
// pupil, a new word, or the cards, which give every pupil printed a new one).
import { collator } from './grid_model.js';
import { h, notice, download } from './dom.js';

export function showPupils(page, klass, body) {
  const { api } = page;
  page.words ??= new Map();
  let pupils = klass.pupils.slice().sort((a, b) => collator.compare(a.name, b.name));
  for (const p of pupils) if (p.word) page.words.set(p.id, p.word);
  const names = h('textarea', { id: 'pupilNames', rows: 8, placeholder: 'Jana Nováková\nPeter Kováč\n…', 'aria-label': 'Mená žiakov, jedno na riadok' });
  const table = h('tbody');
  const selected = new Set();

  const draw = () => {
    table.replaceChildren(...pupils.map((p) => h('tr', { dataset: { pupil: p.id } },
      h('td', {}, h('input', {
        type: 'checkbox', 'aria-label': `Vybrať ${p.name}`, checked: selected.has(p.id),
        onchange: (e) => (e.target.checked ? selected.add(p.id) : selected.delete(p.id)),
      })),
      h('td', {}, p.name),
      h('td', { class: 'code word' }, page.words.get(p.id) ?? '••••'),
      h('td', { class: 'actions' },
        h('button', { class: 'small', onclick: () => rename(p) }, 'Premenovať'),
        h('button', { class: 'small', onclick: () => newWord(p) }, 'Nové slovo'),
        h('button', { class: 'small', onclick: () => exportPupil(p) }, 'Údaje'),
        h('button', { class: 'small danger', onclick: () => remove(p) }, 'Odstrániť')))));
    if (!pupils.length) table.append(h('tr', {}, h('td', { colspan: 4, class: 'muted' }, 'V triede zatiaľ nie sú žiaci.')));
  };

  const rename = async (p) => {
    const name = prompt(`Nové meno žiaka ${p.name}:`, p.name);
    if (name === null || name.trim() === p.name) return;
    try {
      const { pupil } = await api.put(`pupils/${p.id}`, { name });
      pupils = pupils.map((q) => (q.id === p.id ? { ...q, name: pupil.name } : q)).sort((a, b) => collator.compare(a.name, b.name));
      draw();
    } catch (e) {
      notice(e.message);
    }
  };

  const newWord = async (p) => {
    if (!confirm(`Dať žiakovi ${p.name} nové tajné slovo? Staré prestane platiť.`)) return;
    try {
      const { pupil } = await api.post(`pupils/${p.id}/word`, {});
      page.words.set(p.id, pupil.word);
      draw();
    } catch (e) {
      notice(e.message);
    }
  };

  const remove = async (p) => {
    if (!confirm(`Odstrániť žiaka ${p.name} aj so všetkými jeho odovzdaniami? Nedá sa to vrátiť.`)) return;
    try {
      await api.delete(`pupils/${p.id}`);
      pupils = pupils.filter((q) => q.id !== p.id);
      selected.delete(p.id);
      draw();
    } catch (e) {
      notice(e.message);
    }
  };

  const exportPupil = async (p) => {
    try {
      const data = await api.get(`pupils/${p.id}/export`);
      download(`${p.name}.json`, JSON.stringify(data, null, 2), 'application/json');
    } catch (e) {
      notice(e.message);
    }
  };

  const add = async (e) => {
    e.preventDefault();
    try {
      const answer = await api.post(`classes/${klass.id}/pupils`, { names: names.value });
      for (const p of answer.pupils) page.words.set(p.id, p.word);
      pupils = [...pupils, ...answer.pupils].sort((a, b) => collator.compare(a.name, b.name));
      names.value = '';
      notice(`Pridaní žiaci: ${answer.pupils.length}. Ich slová sú v zozname; vytlačte im kartičky.`, 'done');
      draw();
    } catch (err) {
      notice(err.message);
    }
  };

  const cards = async () => {
    const ids = [...selected];
    const who = ids.length ? `vybraných žiakov (${ids.length})` : 'všetkých žiakov';
    if (!confirm(`Kartičky dostanú ${who} s novými tajnými slovami; ich staré slová prestanú platiť. Pokračovať?`)) return;
    // Opened now, while the click still counts, so no pop-up blocker stops it.
    const win = window.open('', '_blank');
    try {
      const html = await api.request('POST', `classes/${klass.id}/cards`, { json: ids.length ? { pupils: ids } : {} });
      if (win) {
        win.document.open();
        win.document.write(html);
        win.document.close();
      }
      page.words.clear();
      draw();
    } catch (err) {
      win?.close();
      notice(err.message);
    }
  };

  draw();
  body.replaceChildren(
    h('div', { class: 'pupils' },
      h('section', {},
        h('div', { class: 'row' },
          h('h2', {}, `Žiaci (${pupils.length})`),
          h('button', { class: 'default', id: 'printCards', onclick: cards }, 'Vytlačiť kartičky…')),
        h('p', { class: 'muted' }, 'Slovo sa ukáže len raz, keď vznikne. Kartičky vybraných žiakov (alebo všetkých) dostanú nové slová.'),
        h('table', { class: 'list' },
          h('thead', {}, h('tr', {}, h('th', {}, ''), h('th', {}, 'Meno'), h('th', {}, 'Tajné slovo'), h('th', {}, ''))),
          table)),
      h('form', { class: 'add-pupils', onsubmit: add },
        h('h2', {}, 'Pridať žiakov'),
        h('p', { class: 'muted' }, 'Vložte mená, jedno na riadok (napríklad stĺpec z tabuľky).'),
        names,
        h('menu', {}, h('button', { type: 'submit', class: 'default' }, 'Pridať')))),
  );
}
