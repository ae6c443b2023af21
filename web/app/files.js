// Opening and saving files on the pupil's computer: the File System Access API where
// the browser has it (saving goes back to the same file), otherwise upload and download.
const hasPicker = typeof window !== 'undefined' && 'showOpenFilePicker' in window;

const Types = {
  program: { description: 'Programy Zubal++', accept: { 'text/plain': ['.zpp'] } },
  room: { description: 'Miestnosti Zubal++', accept: { 'application/octet-stream': ['.zmm'] } },
  task: { description: 'Úlohy Zubal++ (úloha s miestnosťami a knižnicami, alebo balík)', accept: { 'application/octet-stream': ['.zul', '.zulp', '.zmm', '.zpp'] } },
};

// [{name, path, bytes}] of every file of a folder the pupil picks (path: relative to the
// folder's parent, so the folder's name comes first); [] when the pupil cancels.
export function openFolder(input) {
  return new Promise((resolve) => {
    input.webkitdirectory = true;
    input.multiple = true;
    input.accept = '';
    input.value = '';
    input.onchange = async () => {
      const files = [...input.files];
      input.webkitdirectory = false;
      resolve(await Promise.all(files.map(async (file) => ({
        name: file.name, path: file.webkitRelativePath || file.name, bytes: new Uint8Array(await file.arrayBuffer()),
      }))));
    };
    input.oncancel = () => {
      input.webkitdirectory = false;
      resolve([]);
    };
    input.click();
  });
}

// [{name, bytes, handle}] of the chosen files; [] when the pupil cancels.
export async function openFiles(kind, { multiple = false, input }) {
  const extensions = kind === 'both' ? ['.zpp', '.zmm'] : Types[kind].accept[Object.keys(Types[kind].accept)[0]];
  if (hasPicker) {
    try {
      const types = kind === 'both' ? [Types.program, Types.room] : [Types[kind]];
      const handles = await window.showOpenFilePicker({ types, multiple, id: 'zubalpp' });
      return Promise.all(handles.map(async (handle) => {
        const file = await handle.getFile();
        return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()), handle };
      }));
    } catch (e) {
      if (e.name === 'AbortError') return [];
      throw e;
    }
  }
  return new Promise((resolve) => {
    input.accept = extensions.join(',');
    input.multiple = multiple;
    input.value = '';
    input.onchange = async () => {
      const files = [...input.files];
      resolve(await Promise.all(files.map(async (file) => ({
        name: file.name, bytes: new Uint8Array(await file.arrayBuffer()), handle: null,
      }))));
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
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
  return { name, handle: null };
}

