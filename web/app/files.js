// Opening and saving files on the pupil's computer: the File System Access API where
// the browser has it (saving goes back to the same file), otherwise upload and download.
const hasPicker = typeof window !== 'undefined' && 'showOpenFilePicker' in window;

const Types = {
  program: { description: 'Programy Zubal++', accept: { 'text/plain': ['.zpp'] } },
  room: { description: 'Miestnosti Zubal++', accept: { 'application/octet-stream': ['.zmm'] } },
  task: { description: 'Úlohy Zubal++ (úloha s miestnosťami a knižnicami, alebo balík)', accept: { 'application/octet-stream': ['.zul', '.zulp', '.zmm', '.zpp'] } },
};

// The largest files the core takes (language/parser.h, world/engine.h): a program or a
// library, and a room. Larger ones are refused before they are read.
export const MaxProgramBytes = 1 << 20;
export const MaxRoomBytes = 4 << 20;
// A task package holds a task, its rooms and its libraries, each within its own bound.
export const MaxPackageBytes = 32 << 20;

async function readChosen(file, handle) {
  const limit = /\.zmm$/i.test(file.name) ? MaxRoomBytes
    : /\.zulp$/i.test(file.name) ? MaxPackageBytes : MaxProgramBytes;
  if (file.size > limit) {
    throw new Error(`Súbor ${file.name} je príliš veľký (najviac ${limit >> 20} MB)`);
  }
  return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()), handle };
}

// [{name, path, bytes}] of the task's files in a folder the pupil picks (path: relative to
// the folder's parent, so the folder's name comes first); [] when the pupil cancels. Other
// files are left unread; a task's file above its size bound rejects the whole choice.
export function openFolder(input) {
  return new Promise((resolve) => {
    input.webkitdirectory = true;
    input.multiple = true;
    input.accept = '';
    input.value = '';
    input.onchange = () => {
      const files = [...input.files].filter((file) => /\.(zul|zulp|zmm|zpp)$/i.test(file.name));
      input.webkitdirectory = false;
      resolve(Promise.all(files.map(async (file) => ({
        ...(await readChosen(file, null)), path: file.webkitRelativePath || file.name,
      }))));
    };
    input.oncancel = () => {
      input.webkitdirectory = false;
      resolve([]);
    };
    input.click();
  });
}

// [{name, bytes, handle}] of the chosen files; [] when the pupil cancels. A file above its
// size bound rejects the whole choice with an Error naming it.
export async function openFiles(kind, { multiple = false, input }) {
  const extensions = kind === 'both' ? ['.zpp', '.zmm'] : Types[kind].accept[Object.keys(Types[kind].accept)[0]];
  if (hasPicker) {
    try {
      const types = kind === 'both' ? [Types.program, Types.room] : [Types[kind]];
      const handles = await window.showOpenFilePicker({ types, multiple, id: 'zubalpp' });
      return Promise.all(handles.map(async (handle) => readChosen(await handle.getFile(), handle)));
    } catch (e) {
      if (e.name === 'AbortError') return [];
      throw e;
    }
  }
  return new Promise((resolve) => {
    input.accept = extensions.join(',');
    input.multiple = multiple;
    input.value = '';
    input.onchange = () => {
      resolve(Promise.all([...input.files].map((file) => readChosen(file, null))));
    };
    input.oncancel = () => resolve([]);
    input.click();
  });
}

// Writes bytes to handle, or asks for a place (suggesting name): returns {name, handle},
// or null when the pupil cancels. Without the API the file is downloaded.
export async function saveFile(kind, bytes, { handle, name, ask = false }) {
  const ext = kind === 'program' ? '.zpp' : '.zmm';
  if (ask && !hasPicker) {
    // Without the API the browser saves to its downloads folder: only the name is asked.
    name = window.prompt('Názov súboru:', name);
    if (!name) return null;
  }
  if (!/\.[^./\\]*$/.test(name)) name += ext;
  if (hasPicker) {
    try {
      if (!handle) handle = await window.showSaveFilePicker({ suggestedName: name, types: [Types[kind]], id: 'zubalpp' });
      const writable = await handle.createWritable();
      await writable.write(bytes);
      await writable.close();
      return { name: handle.name, handle };
    } catch (e) {
      if (e.name === 'AbortError') return null;
      throw e;
    }
  }
  downloadFile(bytes, name);
  return { name, handle: null };
}

// Hands the bytes to the browser as a download named `name`.
export function downloadFile(bytes, name) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

