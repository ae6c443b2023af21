// Súbor: the program's file — new, open (with its room), save, and the name in the bar.
import { app, $, setProgram, runActive } from './state.js';
import { decodeProgramFile, encodeProgramFile } from './cp1250.js';
import { openFiles, saveFile } from './files.js';
import { ask, YesNoCancel, reportError } from './dialogs.js';
import { loadRoomBytes } from './room_files.js';
import { saveWorkSoon } from './autosave.js';

export function isModified() {
  return app.editor.getText() !== app.program.savedText;
}

export function showFileName() {
  const el = $('fileName');
  el.textContent = app.program.name || 'bez názvu';
  el.classList.toggle('modified', isModified());
  document.title = `${app.program.name || 'bez názvu'}${isModified() ? ' *' : ''} – Zubal++`;
}

// Save first when the pupil wants to; false when the command is to stop.
async function saveQuestion(text) {
  if (!isModified()) return true;
  const answer = await ask(text, YesNoCancel);
  if (answer === 'cancel') return false;
  if (answer === 'yes') await saveProgram();
  return true;
}

export async function newProgram() {
  if (!(await saveQuestion('Program nebol uložený. Ak otvoríte nový program, všetky zmeny budú stratené. Chcete program uložiť?'))) return;
  app.editor.setText('');
  setProgram();
  showFileName();
  saveWorkSoon();
  app.editor.focus();
}

// A program, and its room when the pupil picks the .zmm of the same name with it.
export async function openProgram() {
  if (!(await saveQuestion('Program bol zmenený. Ak otvoríte ďalší, všetky zmeny budú stratené. Chcete ho uložiť ?'))) return;
  try {
    const files = await openFiles('both', { multiple: true, input: $('fileInput') });
    const program = files.find((f) => !/\.zmm$/i.test(f.name));
    if (program) {
      if (!app.session) files.splice(0, files.length, program);
      const text = decodeProgramFile(program.bytes);
      app.editor.setText(text);
      setProgram(program.name, program.handle, text);
      const base = program.name.replace(/\.[^.]*$/, '').toLowerCase();
      const room = files.find((f) => /\.zmm$/i.test(f.name) && f.name.replace(/\.[^.]*$/, '').toLowerCase() === base);
      if (room && !runActive()) loadRoomBytes(room.bytes, room.name);
    } else if (files.length && !runActive()) {
      loadRoomBytes(files[0].bytes, files[0].name);
    }
  } catch (e) {
    reportError(e);
  }
  showFileName();
  saveWorkSoon();
  app.editor.focus();
}

export async function saveProgram(asNew = false) {
  const text = app.editor.getText();
  try {
    const saved = await saveFile('program', encodeProgramFile(text), {
      handle: asNew ? null : app.program.handle,
      name: app.program.name || 'program.zpp',
      ask: asNew || !app.program.name,
    });
    if (!saved) return false;
    setProgram(saved.name, saved.handle, text);
    showFileName();
    saveWorkSoon();
    return true;
  } catch (e) {
    reportError(e);
    return false;
  }
}
