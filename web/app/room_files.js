// Pohľad: the room's file — a new room, open, save.
import { app, $, setRoomFile } from './state.js';
import { openFiles, saveFile } from './files.js';
import { askNewRoom, reportError } from './dialogs.js';
import { paintAll } from './room_pane.js';
import { saveWorkSoon } from './autosave.js';

export function loadRoomBytes(bytes, name) {
  app.session.loadRoom(bytes, name);
  paintAll();
  saveWorkSoon();
}

export async function openRoom() {
  if (!app.runner || app.runner.active) return;
  try {
    const [file] = await openFiles('room', { input: $('fileInput') });
    if (file) loadRoomBytes(file.bytes, file.name);
  } catch (e) {
    reportError(e);
  }
}

export async function saveRoom(asNew = false) {
  try {
    const name = app.roomFile.name || (app.program.name ? app.program.name.replace(/\.[^.]*$/, '') : 'miestnost') + '.zmm';
    const saved = await saveFile('room', app.session.saveRoom(name), {
      handle: asNew ? null : app.roomFile.handle,
      name,
      ask: asNew || !app.roomFile.name,
    });
    if (saved) setRoomFile(saved.name, saved.handle);
  } catch (e) {
    reportError(e);
  }
}

export async function newRoom() {
  if (!app.runner || app.runner.active) return;
  const size = await askNewRoom(app.session.room(), app.core.limits.room);
  if (size) {
    try {
      app.session.newRoom(size.width, size.length, size.height);
    } catch (e) {
      reportError(e);
    }
    paintAll();
    saveWorkSoon();
  }
}
