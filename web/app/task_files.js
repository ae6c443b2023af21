// A task's files as the page holds them: {path: bytes}, paths relative to the task's folder,
// from files picked together, a picked folder or a task package (NAME.zulp, a zip of the
// .zul, its rooms and its libraries).
import { unzipSync } from 'fflate';
import { decode1250 } from './cp1250.js';

// The path inside the task, with '/' between folders; throws for one that would leave it.
export function taskPath(name) {
  const parts = String(name).replace(/\\/g, '/').split('/');
  if (parts[0] === '' || /^[A-Za-z]:$/.test(parts[0]) || parts.includes('..')) {
    throw new Error(`Súbor ${name} leží mimo priečinka úlohy.`);
  }
  return parts.filter((p) => p !== '' && p !== '.').join('/');
}

// The files of a package; a damaged package or a path leaving it throws.
export function unpackTask(bytes, packageName = 'balík') {
  let entries;
  try {
    entries = unzipSync(bytes);
  } catch {
    throw new Error(`Súbor ${packageName} nie je balík úlohy (poškodený zip).`);
  }
  const files = {};
  for (const [name, data] of Object.entries(entries)) {
    if (name.endsWith('/')) continue;  // a folder's own entry
    files[taskPath(name)] = data;
  }
  return files;
}

// {files, taskName} from picked files [{name, bytes, path?}] (path: relative to the picked
// folder, the folder's own name first). A package among them is opened instead. Throws
// when no task file is there.
export function collectTask(picked) {
  const pack = picked.find((f) => /\.zulp$/i.test(f.name));
  let files = {};
  if (pack) {
    files = unpackTask(pack.bytes, pack.name);
  } else {
    for (const f of picked) {
      const parts = (f.path || f.name).split('/');
      files[taskPath(f.path ? parts.slice(1).join('/') || f.name : f.name)] = f.bytes;
    }
  }
  // The task file nearest the top; several at one level: the first by name.
  const tasks = Object.keys(files).filter((p) => /\.zul$/i.test(p))
    .sort((a, b) => a.split('/').length - b.split('/').length || a.localeCompare(b));
  if (!tasks.length) throw new Error('Medzi vybranými súbormi nie je súbor úlohy (.zul).');
  return { files, taskName: tasks[0] };
}

// {NAME: text} of the libraries in the task file's own folder, where POUZI finds them first
// when the task is checked: a run of a task's program finds them the same way.
export function taskLibraries(files, taskName) {
  const folder = taskName.includes('/') ? taskName.slice(0, taskName.lastIndexOf('/') + 1) : '';
  const libraries = {};
  for (const [p, bytes] of Object.entries(files)) {
    const rest = p.slice(folder.length);
    if (!p.startsWith(folder) || rest.includes('/') || !/\.zpp$/i.test(rest)) continue;
    libraries[rest.slice(0, -4).toUpperCase()] = decode1250(bytes);
  }
  return libraries;
}
