// Settings and the autosaved work, in the browser's localStorage: a closed tab or a
// crash brings back the program and the room as they were.
const Prefix = 'zubalpp.';

export const DefaultSettings = {
  delay: 0,
  editorWidth: 55,
  bottomHeight: 150,
  zoom: 0,
  showTips: true,
  lastTip: 0,
};

export function readSettings() {
  try {
    return { ...DefaultSettings, ...JSON.parse(localStorage.getItem(Prefix + 'settings') || '{}') };
  } catch {
    return { ...DefaultSettings };
  }
}

export function writeSettings(settings) {
  try {
    localStorage.setItem(Prefix + 'settings', JSON.stringify(settings));
  } catch {
    // A full or refused storage keeps the defaults next time; nothing else depends on it.
  }
}

const WorkKey = Prefix + 'work';
// The work that a shared link (or the command bringing it back) put aside.
const PreviousWorkKey = Prefix + 'work.previous';

function decodeWork(stored) {
  try {
    const work = JSON.parse(stored || 'null');
    if (!work) return null;
    if (work.room) work.room = Uint8Array.from(atob(work.room), (c) => c.charCodeAt(0));
    return work;
  } catch {
    return null;
  }
}

// {text, fileName, savedText, room (bytes), direction, roomName, classTask} or null.
export function readWork(storage = localStorage) {
  try {
    return decodeWork(storage.getItem(WorkKey));
  } catch {
    return null;
  }
}

// The autosaved work as it was before a shared one replaced it (kept once, in the same
// browser storage).
export function keepPreviousWork(storage = localStorage) {
  try {
    const work = storage.getItem(WorkKey);
    if (work) storage.setItem(PreviousWorkKey, work);
  } catch {
    // A full storage keeps the older copy.
  }
}

// Keeps `text` aside as the previous work: the current work with this program in its place
// (the same room), for a class task's other copy that its opening did not take.
export function keepPreviousText(text, fileName, classTask, storage = localStorage) {
  try {
    const work = JSON.parse(storage.getItem(WorkKey) || '{}') ?? {};
    storage.setItem(PreviousWorkKey, JSON.stringify({ ...work, text, fileName, savedText: text, classTask }));
  } catch {
    // A full storage keeps the older copy.
  }
}

// The class task ("classId/pupilId/taskId") the work kept aside was typed in, or "".
export function previousWorkTask(storage = localStorage) {
  try {
    return JSON.parse(storage.getItem(PreviousWorkKey) || 'null')?.classTask ?? '';
  } catch {
    return '';
  }
}

// The work kept aside becomes the current one and the current one is kept aside in its
// place, so bringing it back loses nothing and can be undone the same way. Returns the
// work now current, or null when none was kept aside (then nothing changes).
export function swapPreviousWork(storage = localStorage) {
  try {
    const previous = storage.getItem(PreviousWorkKey);
    const work = decodeWork(previous);
    if (!work) return null;
    const current = storage.getItem(WorkKey);
    storage.setItem(WorkKey, previous);
    if (current) storage.setItem(PreviousWorkKey, current);
    else storage.removeItem(PreviousWorkKey);
    return work;
  } catch {
    return null;
  }
}

// Bytes as base64 in slices: spreading a large room into one call's arguments overflows
// the engine's argument limit (a 100 x 100 x 25 room file is over a megabyte).
export function bytesToBase64(bytes) {
  const slice = 0x8000;
  let binary = '';
  for (let i = 0; i < bytes.length; i += slice) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + slice));
  }
  return btoa(binary);
}

// Writes the program and the room; when the room cannot be stored (the storage is full),
// the program alone is, so the pupil's text is never lost for the room's sake. Returns
// true when everything was stored.
export function writeWork(work) {
  const put = (stored) => {
    try {
      localStorage.setItem(Prefix + 'work', JSON.stringify(stored));
      return true;
    } catch {
      return false;
    }
  };
  if (work.room) {
    try {
      if (put({ ...work, room: bytesToBase64(work.room) })) return true;
    } catch {
      // Not encodable: the program still goes in below.
    }
  }
  const { room, ...program } = work;
  return put(program) && !room;
}
