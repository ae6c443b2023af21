// What the workbench holds: the settings, the program's and the room's files, the core
// and its session, the run, the editor and the panels. Every module reads it here; the
// changes that other modules rely on go through the small functions below.
import { readSettings, writeSettings } from './storage.js';

export const app = {
  settings: readSettings(),
  program: { name: '', handle: null, savedText: '' },
  roomFile: { name: '', handle: null },
  core: null,
  session: null,
  runner: null,
  timeline: null,
  task: null,
  help: null,
  editor: null,
  canvas: null,
  running: false,
  // The line the run's arrow stands on, and the room saved last by the autosave.
  shownLine: undefined,
  lastRoom: undefined,
};

export const $ = (id) => document.getElementById(id);

export function setProgram(name = '', handle = null, savedText = '') {
  app.program = { name, handle, savedText };
}

export function setRoomFile(name = '', handle = null) {
  app.roomFile = { name, handle };
}

// Changes the settings and keeps them for the next visit.
export function changeSettings(changes) {
  Object.assign(app.settings, changes);
  writeSettings(app.settings);
}

// A run or a check holds the room: the room commands wait.
export const runActive = () => !!app.runner?.active;
