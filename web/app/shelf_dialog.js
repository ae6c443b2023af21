// Súbor → Polička s knižnicami: the libraries a program takes with POUZI, kept in the
// browser.
import { $ } from './state.js';
import { addLibrary, listLibraries, removeLibrary } from './library_shelf.js';
import { openFiles } from './files.js';
import { decodeProgramFile } from './cp1250.js';

async function fillShelf() {
  const list = $('shelfList');
  const items = await listLibraries();
  list.replaceChildren(...items.map(({ name }) => {
    const li = document.createElement('li');
    li.textContent = name;
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'small';
    remove.textContent = 'Odobrať';
    remove.onclick = async () => {
      await removeLibrary(name);
      fillShelf();
    };
    li.append(remove);
    return li;
  }));
}

export async function libraryShelf() {
  const dlg = $('shelfDlg');
  await fillShelf();
  $('shelfAdd').onclick = async (e) => {
    e.preventDefault();
    const files = await openFiles('program', { multiple: true, input: $('fileInput') });
    for (const f of files) await addLibrary(f.name, decodeProgramFile(f.bytes));
    fillShelf();
  };
  dlg.showModal();
}
