// Súbor → Zdieľať, and opening a share link: the link's program and room become a new
// program.
import { app, setProgram, setRoomFile } from './state.js';
import { shareWork, takeSharedWork } from './share.js';
import { keepPreviousWork } from './storage.js';
import { reportError } from './dialogs.js';
import { saveProgram, showFileName } from './program_files.js';
import { saveRoom } from './room_files.js';
import { paintAll } from './room_pane.js';
import { saveWork } from './autosave.js';

export async function share() {
  const work = { text: app.editor.getText(), room: app.session.saveRoom('zdielana.zmm'), direction: app.session.robot().direction };
  await shareWork(work, {
    saveFiles: async () => {
      if (await saveProgram(true)) await saveRoom(true);
    },
  });
}

// Opened from a share link: its program and room become a new program; the work that was
// here is autosaved first and kept aside.
export async function openShared() {
  if (!app.session || app.runner?.active) return;
  let shared;
  try {
    shared = await takeSharedWork();
  } catch (e) {
    reportError(e);
    return;
  }
  if (!shared) return;
  saveWork();
  keepPreviousWork();
  try {
    app.session.loadRoom(shared.room, 'zdieľaná miestnosť', shared.direction ?? 0);
  } catch (e) {
    reportError(e);
  }
  app.editor.setText(shared.text);
  setProgram();
  setRoomFile();
  paintAll();
  showFileName();
  saveWork();
}
