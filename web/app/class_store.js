// What the pupil's class work keeps in this browser (IndexedDB): the program of each class
// task as last typed (with whether the server has it as his draft), and the submissions
// that wait for the network (the outbox). Nothing handed in is dropped before the server
// has answered that it is stored.
const DbName = 'zubalpp-trieda';

let opened = null;
function db() {
  opened ??= new Promise((resolve, reject) => {
    const request = indexedDB.open(DbName, 1);
    request.onupgradeneeded = () => {
      const d = request.result;
      d.createObjectStore('work');
      d.createObjectStore('outbox', { keyPath: 'id', autoIncrement: true });
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  return opened;
}

async function run(store, mode, action) {
  const d = await db();
  return new Promise((resolve, reject) => {
    const tx = d.transaction(store, mode);
    const request = action(tx.objectStore(store));
    tx.oncomplete = () => resolve(request?.result);
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error);
  });
}

// The work of one pupil in one task: key "classId/pupilId/taskId" → {text, saved, server,
// dirty}: saved when the text last changed (this computer's clock), server the server's
// time of the last program this browser sent it or took from it, dirty while the server
// lacks this text.
export const workKey = (me, taskId) => `${me.classId}/${me.id}/${taskId}`;
export const taskOfKey = (key) => Number(key.split('/')[2]);
export const readTaskWork = (key) => run('work', 'readonly', (s) => s.get(key));

// Reads the record and puts what `change` makes of it, in one transaction.
function update(key, change) {
  return run('work', 'readwrite', (s) => {
    const request = s.get(key);
    request.onsuccess = () => {
      const next = change(request.result);
      if (next) s.put(next, key);
    };
    return request;
  });
}

// The text as typed: its time changes only with the text, so a copy merely saved again
// never looks newer than another computer's.
export const writeTaskWork = (key, text) => update(key, (old) => (old?.text === text || (!old && text === '') ? null : { server: 0, ...old, text, saved: Date.now(), dirty: true }));
// The server stored `text` as the draft of `server` (its time); typing since keeps it dirty.
export const markDraftSaved = (key, text, server) => update(key, (old) => (old ? { ...old, server, dirty: old.text !== text } : null));
// The text taken from the server (or kept here against it): `dirty` when the server lacks it.
export const putTaskWork = (key, text, server, dirty) => update(key, (old) => ({ ...old, text, server, dirty, saved: old?.text === text ? old.saved : Date.now() }));

// The works of one pupil ("classId/pupilId/" as prefix) that the server lacks: [{key, text, …}].
export async function dirtyTaskWork(prefix) {
  const found = [];
  await run('work', 'readonly', (s) => {
    const request = s.openCursor(IDBKeyRange.bound(prefix, `${prefix}\uffff`));
    request.onsuccess = () => {
      const cursor = request.result;
      if (!cursor) return;
      if (cursor.value.dirty) found.push({ key: cursor.key, ...cursor.value });
      cursor.continue();
    };
    return null;
  });
  return found;
}

// The outbox: {id, key, taskId, pupilId, text, created}, oldest first.
export const queueSubmission = (item) => run('outbox', 'readwrite', (s) => s.add(item));
export const waitingSubmissions = () => run('outbox', 'readonly', (s) => s.getAll());
export const dropSubmission = (id) => run('outbox', 'readwrite', (s) => s.delete(id));
