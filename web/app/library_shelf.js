// The library shelf: files the pupil adds for POUZI, kept in IndexedDB and found by
// name without regard to case, as the desktop finds NAME.ZPP beside the program.
const DbName = 'zubalpp';
const Store = 'libraries';

function open() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DbName, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(Store, { keyPath: 'key' });
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function transact(mode, work) {
  return open().then((db) => new Promise((resolve, reject) => {
    const tx = db.transaction(Store, mode);
    const result = work(tx.objectStore(Store));
    tx.oncomplete = () => { db.close(); resolve(result.result ?? result); };
    tx.onerror = () => { db.close(); reject(tx.error); };
  }));
}

// The name POUZI uses: the file name without its folder and its ".zpp".
export function libraryName(fileName) {
  return fileName.replace(/^.*[\\/]/, '').replace(/\.zpp$/i, '');
}

export function addLibrary(fileName, text) {
  const name = libraryName(fileName);
  return transact('readwrite', (s) => s.put({ key: name.toUpperCase(), name, text }));
}

export function removeLibrary(name) {
  return transact('readwrite', (s) => s.delete(name.toUpperCase()));
}

// [{name, text}] sorted by name.
export async function listLibraries() {
  const all = await transact('readonly', (s) => s.getAll());
  return all.map(({ name, text }) => ({ name, text })).sort((a, b) => a.name.localeCompare(b.name));
}

// {NAME: text} for the core.
export async function libraryTexts() {
  const texts = {};
  for (const { name, text } of await listLibraries()) texts[name.toUpperCase()] = text;
  return texts;
}
