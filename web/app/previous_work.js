// Súbor → Obnoviť predchádzajúcu prácu: the work a share link (or a class task's other copy)
// put aside comes back, and the work it replaces is put aside in its place (the same
// command brings that back again).
import { app, setProgram, setRoomFile, runActive } from './state.js';
import { swapPreviousWork, previousWorkTask } from './storage.js';
import { classTaskKey } from './classroom.js';
import { ask, reportError } from './dialogs.js';
import { paintAll } from './room_pane.js';
import { showFileName } from './program_files.js';
import { saveWork } from './autosave.js';

export async function restorePrevious() {
  if (runActive()) return;
  // An open class task keeps what the editor holds as its own program: another class
  // task's work brought back would take that one's place.
  const task = previousWorkTask();
  if (task && classTaskKey() && task !== classTaskKey()) {
    await ask('Odložená práca patrí inej úlohe triedy. Otvorte tú úlohu (Trieda → Úlohy triedy) a skúste to znova.', [{ label: 'OK', value: 'ok', default: true }]);
    return;
  }
  // The storage holds the work as it is this moment before the two change places.
  saveWork();
  const work = swapPreviousWork();
  if (!work) {
    await ask('Nijaká predchádzajúca práca nie je odložená. Odkladá sa, keď otvoríte zdieľaný odkaz, alebo keď sa pri otvorení úlohy triedy líši program v prehliadači a na serveri.', [{ label: 'OK', value: 'ok', default: true }]);
    return;
  }
  app.editor.setText(work.text ?? '');
  setProgram(work.fileName || '', null, work.savedText ?? '');
  setRoomFile(work.roomName || '');
  if (work.room && app.session) {
    try {
      // A room file does not hold the robot's facing: it is turned as it was.
      app.session.loadRoom(work.room, work.roomName || 'autosave.zmm', work.direction ?? 0);
    } catch (e) {
      reportError(e);
    }
  }
  app.lastRoom = work.room;
  if (app.session) paintAll();
  showFileName();
  saveWork();
  app.editor.focus();
}
