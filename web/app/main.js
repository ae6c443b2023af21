// The web workbench: wires the editor, the room, the run controls, the files and the
// panels to the core (the same C++ language, room and interpreter as the desktop,
// compiled to WebAssembly). What it holds lives in state.js; each part in its own module.
import { app, $, setProgram, setRoomFile } from './state.js';
import { createEditor } from './editor.js';
import { makeScanner } from './highlight.js';
import { loadViewModule } from './view_module.js';
import { parseTemplates, wordList } from './templates.js';
import { loadPictures } from './pictures.js';
import { RoomCanvas } from './room_canvas.js';
import { decode1250 } from './cp1250.js';
import { addLibrary } from './library_shelf.js';
import { readWork } from './storage.js';
import { drawIcons } from './icons.js';
import { fetchBytes, loadCore } from './loading.js';
import { paintAll, wireRoomPane, wireRoomInputs } from './room_pane.js';
import { wireMessages } from './messages.js';
import { createRunner, setRunState, showRunMode, wireSpeed } from './running.js';
import { isModified, showFileName } from './program_files.js';
import { createTaskPanel } from './tasks.js';
import { openShared } from './share_commands.js';
import { saveWork, saveWorkSoon } from './autosave.js';
import { tips } from './help_menu.js';
import { wireMenus } from './menus.js';
import { wireKeys } from './keys.js';
import { wireLayout } from './layout.js';
import { wireClassroom } from './classroom.js';

const DefaultProgram = '// Môj prvý program\nOPAKUJ 4 KRAT\n  KROK\n  POLOZ\n*OPAKUJ\nVLAVO\n';

window.zubal = app; // for the tests and the curious
app.paintAll = paintAll;
app.addLibrary = addLibrary;

function wireUi() {
  drawIcons(document);
  wireKeys();
  wireMenus();
  wireRoomPane();
  wireMessages();
  wireSpeed();
  wireLayout();
  window.addEventListener('beforeunload', (e) => {
    saveWork();
    // Unsaved text, or a program still running: the browser asks before leaving.
    if (app.editor && (isModified() || app.running)) {
      e.preventDefault();
      e.returnValue = '';
    }
  });
  window.addEventListener('pagehide', saveWork);
}

async function start() {
  wireUi();
  const work = readWork();
  // The editor comes first; the room and the run controls follow when the core is in.
  const picturesLoaded = loadPictures('imgs/');
  const coreLoaded = loadCore().catch((e) => {
    console.error(e);
    return null;
  });
  const [viewModule, templatesBytes] = await Promise.all([
    loadViewModule('zubal-view.wasm'),
    fetchBytes('zubalpp.dci').catch(() => new Uint8Array()),
  ]);
  const text = work ? work.text : DefaultProgram;
  if (work) setProgram(work.fileName || '', null, work.savedText ?? '');
  else setProgram('', null, text);
  app.editor = createEditor($('editor'), {
    scanner: makeScanner(viewModule),
    templates: parseTemplates(decode1250(templatesBytes)),
    words: wordList(viewModule),
    text,
    onChange: () => {
      showFileName();
      saveWorkSoon();
    },
  });
  showFileName();
  $('app').classList.remove('loading');
  setRunState('Načítava sa…', '');
  app.editor.focus();
  document.body.dataset.editorReady = 'true';

  const [pictures, session] = await Promise.all([picturesLoaded, coreLoaded]);
  app.canvas = new RoomCanvas($('room'), pictures, app.core?.limits.zoom ?? { min: 1, max: 1, steps: [1] });
  // The dialogs show the robot without its background, as the room does.
  for (const img of document.querySelectorAll('img[data-picture]')) img.src = pictures[img.dataset.picture].toDataURL();
  app.session = session;
  if (session) {
    wireRoomInputs();
    session.setDelay(app.settings.delay);
    if (work?.room) {
      try {
        // A room file does not hold the robot's facing: it is turned as it was.
        session.loadRoom(work.room, 'autosave.zmm', work.direction ?? 0);
      } catch {
        // A stored room the core no longer reads: start from the default room.
      }
    }
    setRoomFile(work?.roomName || '');
    createRunner();
    createTaskPanel();
    wireClassroom().catch((e) => console.error(e));
    paintAll();
    showRunMode();
    await openShared();
    window.addEventListener('hashchange', openShared);
  } else {
    // The editor and the files still work; running needs the core.
    setRunState('Jadro sa nenačítalo', 'paused');
    for (const el of document.querySelectorAll('[data-cmd=run],[data-cmd=fastRun],[data-cmd=step],[data-cmd=pause],[data-cmd=stop],[data-robot],[data-cmd=openTask],[data-cmd=openTaskFolder],[data-cmd=checkTask],[data-cmd=closeTask]')) {
      el.disabled = true;
    }
  }
  app.editor.focus();
  document.body.dataset.ready = 'true';
  if (app.settings.showTips && !new URLSearchParams(location.search).has('notips')) tips();
}

if ('serviceWorker' in navigator && location.protocol !== 'file:' && !new URLSearchParams(location.search).has('nosw')) {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

start().catch((e) => {
  console.error(e);
  $('app').classList.add('failed');
  $('loader').textContent = `Zubala sa nepodarilo spustiť: ${e.message}`;
});
