// What the pupil's class work keeps in this browser (IndexedDB): the program of each class
// task as last typed, and the submissions that wait for the network (the outbox). Nothing
// handed in is dropped before the server has answered that it is stored.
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

// The work of one pupil in one task: key "classId/pupilId/taskId" → {text, saved}.
export const workKey = (me, taskId) => `${me.classId}/${me.id}/${taskId}`;
export const readTaskWork = (key) => run('work', 'readonly', (s) => s.get(key));
export const writeTaskWork = (key, text) => run('work', 'readwrite', (s) => s.put({ text, saved: Date.now() }, key));

// The outbox: {id, key, taskId, pupilId, text, created}, oldest first.
export const queueSubmission = (item) => run('outbox', 'readwrite', (s) => s.add(item));
export const waitingSubmissions = () => run('outbox', 'readonly', (s) => s.getAll());
export const dropSubmission = (id) => run('outbox', 'readwrite', (s) => s.delete(id));
