// The autosave: the program and the room kept in the browser a moment after each change,
// and when the page goes away.
import { app } from './state.js';
import { writeWork } from './storage.js';
import { saveClassWork, classTaskKey } from './classroom.js';

let saveTimer = 0;
export function saveWorkSoon() {
  clearTimeout(saveTimer);
  saveTimer = setTimeout(saveWork, 300);
}

export function saveWork() {
  clearTimeout(saveTimer);
  if (!app.editor) return;
  if (app.session) {
    try {
      app.lastRoom = app.session.saveRoom('autosave.zmm');
    } catch {
      // Keep the room saved last.
    }
  }
  saveClassWork();
  writeWork({
    text: app.editor.getText(),
    fileName: app.program.name,
    savedText: app.program.savedText,
    room: app.lastRoom,
    direction: app.session?.robot().direction,
    roomName: app.roomFile.name,
    // A class task's program goes back only into that task (Obnoviť predchádzajúcu prácu).
    classTask: classTaskKey(),
  });
}
