// The web workbench: wires the editor, the room, the run controls, the files and the
// panels to the core (the same C++ language, room and interpreter as the desktop,
// compiled to WebAssembly).
import { createEditor } from './editor.js';
import { makeScanner } from './highlight.js';
import { loadViewModule } from './view_module.js';
import { parseTemplates, wordList } from './templates.js';
import { loadPictures } from './pictures.js';
import { RoomCanvas } from './room_canvas.js';
import { wireRoomInput } from './room_input.js';
import { RunControl } from './run_control.js';
import { decode1250, decodeProgramFile, encodeProgramFile } from './cp1250.js';
import { openFiles, openFolder, saveFile } from './files.js';
import { TaskPanel, exampleTasks, fetchExample } from './task_panel.js';
import { addLibrary, listLibraries, removeLibrary, libraryTexts } from './library_shelf.js';
import { readSettings, writeSettings, readWork, writeWork } from './storage.js';
import { ask, YesNoCancel, askNewRoom, showAbout, parseTips, showTips } from './dialogs.js';
import { drawIcons } from './icons.js';
import { Timeline } from './timeline.js';
import { HelpPanel } from './help.js';
import { shareWork, takeSharedWork, keepPreviousWork } from './share.js';
import { undo, redo } from '@codemirror/commands';
import { findNext } from '@codemirror/search';
import { startCompletion } from '@codemirror/autocomplete';

const $ = (id) => document.getElementById(id);
const DefaultProgram = '// Môj prvý program\nOPAKUJ 4 KRAT\n  KROK\n  POLOZ\n*OPAKUJ\nVLAVO\n';

const app = {
  settings: readSettings(),
  program: { name: '', handle: null, savedText: '' },
  roomFile: { name: '', handle: null },
  session: null,
  runner: null,
  editor: null,
  canvas: null,
  running: false,
};
window.zubal = app; // for the tests and the curious

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

async function loadCore() {
  const url = new URL('core/zubal-core.mjs', document.baseURI).href;
  const { loadZubalCore } = await import(url);
  const core = await loadZubalCore({ locateFile: (name) => new URL(`core/${name}`, document.baseURI).href });
  app.core = core;
  return new core.Session();
}

// ---- Room -------------------------------------------------------------------------

app.paintAll = paintAll;
app.addLibrary = addLibrary;

function paintAll() {
  app.session.takeChanged();
  if (!app.settings.zoom) zoomFit();
  else if (!app.canvas.setZoom(app.settings.zoom, $('roomView'))) zoomFit();
  app.canvas.paint(true);
  showZoom();
  showPosition();
}

// Only the box around what changed (the core knows it); nothing while RYCHLO holds
// drawing back.
function paintChanged() {
  const s = app.session;
  if (s.room().fast) return;
  app.canvas.paint();
}

// Slices follow one another faster than the screen refreshes: the room, the arrow and the
// boxes are brought up to date once a frame, with what the last slice left.
let runShowQueued = false;
function showRunSoon() {
  if (runShowQueued) return;
  runShowQueued = true;
  requestAnimationFrame(() => {
    runShowQueued = false;
    if (!app.running) return;
    paintChanged();
    showPosition();
    if (app.shownLine !== undefined && !app.session.room().fast) app.editor.setExecutionLine(app.shownLine);
    showRunMode();
  });
}

function showPosition() {
  const r = app.session.robot();
  $('posX').value = String(r.x + 1);
  $('posY').value = String(r.y + 1);
  $('posDir').textContent = `smer ${app.core.directions[r.direction] ?? ''}`;
}

function showZoom() {
  $('zoomText').textContent = `${Math.round(app.canvas.zoom * 100)} %`;
}

// Zooms keeping the room point under the client point (the view's centre when none) in
// place; a zoom too large to draw leaves the view as it was.
function setZoom(z, clientX, clientY) {
  if (!app.canvas.setZoom(z, $('roomView'), clientX, clientY)) {
    setRunState('Miestnosť sa už viac zväčšiť nedá.', 'paused');
    return;
  }
  app.settings.zoom = app.canvas.zoom;
  writeSettings(app.settings);
  showZoom();
}

// Celá miestnosť: the largest zoom at which the whole room fits the view.
function zoomFit() {
  const view = $('roomView');
  const style = getComputedStyle(view);
  const pad = (a, b) => parseFloat(style[a]) + parseFloat(style[b]);
  const zoom = app.canvas.fitZoom(view.clientWidth - pad('paddingLeft', 'paddingRight'), view.clientHeight - pad('paddingTop', 'paddingBottom'));
  app.canvas.setZoom(zoom, view);
  app.settings.zoom = 0;
  writeSettings(app.settings);
  showZoom();
}

// Zväčšiť and Zmenšiť go by the desktop's steps.
function stepZoom(dir, clientX, clientY) {
  const step = app.canvas.stepZoom(dir);
  if (step !== undefined) setZoom(step, clientX, clientY);
}

// Two fingers or a trackpad ask for many zooms a second: the last one is drawn, once a frame.
let zoomQueued = null;
function zoomSoon(z, clientX, clientY) {
  const queued = zoomQueued;
  zoomQueued = { z, clientX, clientY };
  if (queued) return;
  requestAnimationFrame(() => {
    const { z: zoom, clientX: x, clientY: y } = zoomQueued;
    zoomQueued = null;
    setZoom(zoom, x, y);
  });
}

// The room's undo steps (its edits by hand), while the room has or last had the keys.
function roomUndo(redoing) {
  if (!app.session || app.runner?.active || app.task?.checking) return;
  if (redoing ? app.session.redo() : app.session.undo()) {
    paintChanged();
    showPosition();
    saveWorkSoon();
  }
}

function robotKey(name) {
  if (!app.session.key(name)) return false;
  paintChanged();
  showPosition();
  app.timeline?.show();  // a change by hand ends going back in the run
  saveWorkSoon();
  return true;
}

// ---- Messages -----------------------------------------------------------------------

function addMessages(list) {
  const ul = $('messages');
  for (const text of list) {
    const li = document.createElement('li');
    li.textContent = text;
    li.setAttribute('role', 'option');
    const m = /^\[Chyba \d+\] \((\d+)\)/.exec(text);
    if (m) li.dataset.line = m[1];
    ul.append(li);
  }
}

function clearMessages() {
  $('messages').replaceChildren();
}

function selectMessage(li) {
  for (const el of $('messages').children) el.classList.toggle('selected', el === li);
  if (li.dataset.line) app.editor.selectLine(Number(li.dataset.line));
}

// ---- Running ------------------------------------------------------------------------

function setRunState(text, cls) {
  const el = $('runState');
  el.textContent = text;
  el.className = `state ${cls || ''}`;
}

function showRunMode() {
  if (!app.session) return;
  const st = app.session.state();
  const labels = { running: ['Beží', 'running'], fast: ['Beží rýchlo', 'running'], paused: ['Pauza', 'paused'], idle: ['Pripravený', ''] };
  const [text, cls] = st.active ? labels[st.mode] ?? labels.running : labels.idle;
  setRunState(text, cls);
  for (const el of document.querySelectorAll('[data-cmd=pause],[data-cmd=stop]')) el.disabled = !st.active;
  for (const el of document.querySelectorAll('.toolbar [data-cmd=newRoom],.toolbar [data-cmd=openRoom]')) el.disabled = st.active;
}

function createRunner() {
  app.runner = new RunControl(app.session, {
    programText: () => app.editor.getText(),
    libraries: () => libraryTexts().catch(() => ({})),
    beforeStart: async () => {
      clearMessages();
      app.session.setDelay(Number($('delay').value));
      app.editor.setReadOnly(true);
      app.running = true;
    },
    messages: addMessages,
    error: reportFileError,
    afterSlice: (r) => {
      if (r.pips) playPip(r.pips);
      if (r.line !== undefined) app.shownLine = r.line;
      showRunSoon();
      if (r.state === 'paused') app.timeline.show();
    },
    ended: () => {
      app.running = false;
      app.editor.setExecutionLine(0);
      app.editor.setReadOnly(false);
      paintChanged();
      showPosition();
      showRunMode();
      app.timeline.show();
      saveWorkSoon();
      app.editor.focus();
    },
  });
  app.timeline = new Timeline({ session: () => app.session, went: wentTo });
}

// The paused run now stands at another statement: everything as it was shown there.
function wentTo({ line, messages }) {
  app.canvas.paint(true);
  app.session.takeChanged();
  showPosition();
  clearMessages();
  addMessages(messages);
  app.shownLine = line;
  app.editor.setExecutionLine(line);
}

let pipAudio = null;
function playPip() {
  pipAudio ??= new Audio('pip.wav');
  pipAudio.currentTime = 0;
  pipAudio.play().catch(() => {});
}

// ---- Files --------------------------------------------------------------------------

function isModified() {
  return app.editor.getText() !== app.program.savedText;
}

function showFileName() {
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

function reportFileError(e) {
  ask(e.message || String(e), [{ label: 'OK', value: 'ok', default: true }]);
}

async function newProgram() {
  if (!(await saveQuestion('Program nebol uložený. Ak otvoríte nový program, všetky zmeny budú stratené. Chcete program uložiť?'))) return;
  app.editor.setText('');
  app.program = { name: '', handle: null, savedText: '' };
  showFileName();
  saveWorkSoon();
  app.editor.focus();
}

function loadRoomBytes(bytes, name) {
  app.session.loadRoom(bytes, name);
  paintAll();
  saveWorkSoon();
}

// A program, and its room when the pupil picks the .zmm of the same name with it.
async function openProgram() {
  if (!(await saveQuestion('Program bol zmenený. Ak otvoríte ďalší, všetky zmeny budú stratené. Chcete ho uložiť ?'))) return;
  try {
    const files = await openFiles('both', { multiple: true, input: $('fileInput') });
    const program = files.find((f) => !/\.zmm$/i.test(f.name));
    if (program) {
      if (!app.session) files.splice(0, files.length, program);
      const text = decodeProgramFile(program.bytes);
      app.editor.setText(text);
      app.program = { name: program.name, handle: program.handle, savedText: text };
      const base = program.name.replace(/\.[^.]*$/, '').toLowerCase();
      const room = files.find((f) => /\.zmm$/i.test(f.name) && f.name.replace(/\.[^.]*$/, '').toLowerCase() === base);
      if (room && !app.runner?.active) loadRoomBytes(room.bytes, room.name);
    } else if (files.length && !app.runner?.active) {
      loadRoomBytes(files[0].bytes, files[0].name);
    }
  } catch (e) {
    reportFileError(e);
  }
  showFileName();
  saveWorkSoon();
  app.editor.focus();
}

async function saveProgram(asNew = false) {
  const text = app.editor.getText();
  try {
    const saved = await saveFile('program', encodeProgramFile(text), {
      handle: asNew ? null : app.program.handle,
      name: app.program.name || 'program.zpp',
      ask: asNew || !app.program.name,
    });
    if (!saved) return false;
    app.program = { name: saved.name, handle: saved.handle, savedText: text };
    showFileName();
    saveWorkSoon();
    return true;
  } catch (e) {
    reportFileError(e);
    return false;
  }
}

async function openRoom() {
  if (!app.runner || app.runner.active) return;
  try {
    const [file] = await openFiles('room', { input: $('fileInput') });
    if (file) loadRoomBytes(file.bytes, file.name);
  } catch (e) {
    reportFileError(e);
  }
}

async function saveRoom(asNew = false) {
  try {
    const name = app.roomFile.name || (app.program.name ? app.program.name.replace(/\.[^.]*$/, '') : 'miestnost') + '.zmm';
    const saved = await saveFile('room', app.session.saveRoom(name), {
      handle: asNew ? null : app.roomFile.handle,
      name,
      ask: asNew || !app.roomFile.name,
    });
    if (saved) app.roomFile = saved;
  } catch (e) {
    reportFileError(e);
  }
}

async function newRoom() {
  if (!app.runner || app.runner.active) return;
  const size = await askNewRoom(app.session.room(), app.core.limits.room);
  if (size) {
    try {
      app.session.newRoom(size.width, size.length, size.height);
    } catch (e) {
      reportFileError(e);
    }
    paintAll();
    saveWorkSoon();
  }
}

// ---- Tasks ------------------------------------------------------------------------------

function createTaskPanel() {
  app.task = new TaskPanel({
    core: () => app.core,
    session: () => app.session,
    canvas: () => app.canvas,
    programText: () => app.editor.getText(),
    libraries: () => libraryTexts().catch(() => ({})),
    runActive: () => !!app.runner?.active,
    clearMessages,
    addMessages,
    paintAll: () => {
      paintAll();
      saveWorkSoon();
    },
    holdEditor: (on) => app.editor.setReadOnly(on),
    setState: setRunState,
    showRunMode,
    report: reportFileError,
  });
  exampleTasks().then((examples) => {
    $('exampleTasks').replaceChildren(...examples.map((example) => {
      const item = document.createElement('button');
      item.textContent = example.name;
      item.onclick = () => {
        closeMenus();
        fetchExample(example).then((task) => app.task.open(task)).catch(reportFileError);
      };
      return item;
    }));
  }).catch(() => {});
}

async function openTask() {
  if (app.runner?.active) return;
  app.task.openPicked(await openFiles('task', { multiple: true, input: $('fileInput') }));
}

async function openTaskFolder() {
  if (app.runner?.active) return;
  app.task.openPicked(await openFolder($('fileInput')));
}

// ---- Sharing --------------------------------------------------------------------------

async function share() {
  const work = { text: app.editor.getText(), room: app.session.saveRoom('zdielana.zmm'), direction: app.session.robot().direction };
  await shareWork(work, {
    saveFiles: async () => {
      if (await saveProgram(true)) await saveRoom(true);
    },
  });
}

// Opened from a share link: its program and room become a new program; the work that was
// here is autosaved first and kept aside.
async function openShared() {
  if (!app.session || app.runner?.active) return;
  let shared;
  try {
    shared = await takeSharedWork();
  } catch (e) {
    reportFileError(e);
    return;
  }
  if (!shared) return;
  saveWork();
  keepPreviousWork();
  try {
    app.session.loadRoom(shared.room, 'zdieľaná miestnosť');
    for (let i = 0; i < 3 && app.session.robot().direction !== shared.direction; ++i) app.session.key('ArrowLeft');
  } catch (e) {
    reportFileError(e);
  }
  app.editor.setText(shared.text);
  app.program = { name: '', handle: null, savedText: '' };
  app.roomFile = { name: '', handle: null };
  paintAll();
  showFileName();
  saveWork();
}

// ---- Library shelf --------------------------------------------------------------------

async function fillShelf() {
  const list = $('shelfList');
  const items = await listLibraries();
  list.replaceChildren(...items.map(({ name }) => {
    const li = document.createElement('li');
    li.textContent = name;
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'small';
    remove.textContent = 'Odobrať';
    remove.onclick = async () => {
      await removeLibrary(name);
      fillShelf();
    };
    li.append(remove);
    return li;
  }));
}

async function libraryShelf() {
  const dlg = $('shelfDlg');
  await fillShelf();
  $('shelfAdd').onclick = async (e) => {
    e.preventDefault();
    const files = await openFiles('program', { multiple: true, input: $('fileInput') });
    for (const f of files) await addLibrary(f.name, decodeProgramFile(f.bytes));
    fillShelf();
  };
  dlg.showModal();
}

// ---- Autosave -------------------------------------------------------------------------

let saveTimer = 0;
function saveWorkSoon() {
  clearTimeout(saveTimer);
  saveTimer = setTimeout(saveWork, 300);
}

function saveWork() {
  clearTimeout(saveTimer);
  if (!app.editor) return;
  if (app.session) {
    try {
      app.lastRoom = app.session.saveRoom('autosave.zmm');
    } catch {
      // Keep the room saved last.
    }
  }
  writeWork({
    text: app.editor.getText(),
    fileName: app.program.name,
    savedText: app.program.savedText,
    room: app.lastRoom,
    direction: app.session?.robot().direction,
    roomName: app.roomFile.name,
  });
}

// ---- Help, tips, about ------------------------------------------------------------------

function toggleHelp() {
  app.help ??= new HelpPanel();
  if (!app.help.toggle()) app.editor.focus();
}

async function tips() {
  try {
    const text = decode1250(await fetchBytes('tips.txt'));
    const { lastTip, showTips: show } = await showTips(parseTips(text), app.settings);
    Object.assign(app.settings, { lastTip, showTips: show });
    writeSettings(app.settings);
  } catch (e) {
    reportFileError(e);
  }
}

async function about() {
  let licence = '';
  try {
    licence = decode1250(await fetchBytes('licence.txt'));
  } catch {
    licence = 'GNU General Public License, version 3 or later.';
  }
  await showAbout(licence);
}

// ---- Commands and keys ------------------------------------------------------------------

const commands = {
  newProgram, openProgram,
  saveProgram: () => saveProgram(false),
  saveProgramAs: () => saveProgram(true),
  libraryShelf,
  share,
  undo: () => (app.roomHasKeys ? roomUndo(false) : undo(app.editor.view)),
  redo: () => (app.roomHasKeys ? roomUndo(true) : redo(app.editor.view)),
  find: () => app.editor.openSearch(),
  replace: () => app.editor.openReplace(),
  findNext: () => findNext(app.editor.view),
  gotoLine: () => app.editor.gotoLine(),
  wordList: () => {
    app.editor.focus();
    startCompletion(app.editor.view);
  },
  template: () => {
    app.editor.focus();
    app.editor.expandTemplate();
  },
  newRoom, openRoom,
  saveRoom: () => saveRoom(false),
  saveRoomAs: () => saveRoom(true),
  clearRoom: () => robotKey('C'),
  zoomIn: () => stepZoom(1),
  zoomOut: () => stepZoom(-1),
  zoomReset: () => setZoom(1),
  zoomFit,
  run: () => app.runner.command('run'),
  fastRun: () => app.runner.command('fastRun'),
  step: () => app.runner.command('step'),
  stepBack: () => app.timeline.stepBack(),
  pause: () => app.runner.command('pause'),
  stop: () => app.task?.stop() || app.runner.command('stop'),
  openTask, openTaskFolder,
  checkTask: () => app.task.check(),
  closeTask: () => app.task.close(),
  help: toggleHelp,
  tips, about,
  clearMessages,
};

function runCommand(name) {
  closeMenus();
  const cmd = commands[name];
  const needsCore = ['share', 'run', 'fastRun', 'step', 'stepBack', 'pause', 'stop', 'newRoom', 'openRoom', 'saveRoom', 'saveRoomAs', 'clearRoom', 'zoomIn', 'zoomOut', 'zoomReset', 'zoomFit', 'undo', 'redo', 'openTask', 'openTaskFolder', 'checkTask', 'closeTask'];
  if (!cmd || (!app.session && needsCore.includes(name))) return;
  // A check in progress holds the room and the editor as a run does: only Stop reaches it.
  if (app.task?.checking && needsCore.includes(name) && name !== 'stop') return;
  Promise.resolve(cmd()).catch(reportFileError).finally(() => {
    showRunMode();
    app.timeline?.show();
  });
}

// The workbench's keys win over the editor's own.
const keyCommands = {
  F9: 'run', 'Shift+F9': 'fastRun', F7: 'step', 'Shift+F7': 'stepBack', F2: 'pause', 'Ctrl+F2': 'stop', F1: 'help',
  'Ctrl+O': 'openProgram', 'Ctrl+S': 'saveProgram', 'Ctrl+Shift+S': 'saveProgramAs', F12: 'saveProgramAs',
  'Alt+N': 'newProgram',
};

function keyName(e) {
  let key = e.key.length === 1 ? e.key.toUpperCase() : e.key;
  if (e.code?.startsWith('Key')) key = e.code.slice(3);
  return `${e.ctrlKey || e.metaKey ? 'Ctrl+' : ''}${e.altKey ? 'Alt+' : ''}${e.shiftKey ? 'Shift+' : ''}${key}`;
}

function onKeyDown(e) {
  if (document.querySelector('dialog[open]')) return;
  const name = keyCommands[keyName(e)];
  if (name) {
    e.preventDefault();
    e.stopPropagation();
    runCommand(name);
    return;
  }
  if (e.key === 'F10' && !e.shiftKey && !e.ctrlKey && !e.altKey && app.task?.task) {
    // With a task open, F10 checks it, as on the desktop.
    e.preventDefault();
    e.stopPropagation();
    runCommand('checkTask');
    return;
  }
  if (e.key === 'F10' && !e.shiftKey && !e.ctrlKey && !e.altKey) {
    // F10 opens the menu bar from the keyboard, as desktop programs do.
    e.preventDefault();
    const first = document.querySelector('.menu');
    closeMenus();
    first.classList.add('open');
    first.querySelector('.menu-items button').focus();
    return;
  }
  if (e.key === 'Escape') closeMenus();
}

// Direct control: the keys steer the robot while the room has the focus, with or
// without Shift, Ctrl or Alt; letters by the key, whatever character it types.
function onRoomKey(e) {
  if (app.roomKey?.(e)) return;
  const key = e.code?.startsWith('Key') ? e.code.slice(3) : e.key;
  if (app.session && app.core.robotKeys.includes(key)) {
    e.preventDefault();
    robotKey(key);
  }
}

function closeMenus() {
  for (const m of document.querySelectorAll('.menu.open')) m.classList.remove('open');
}

function wireUi() {
  drawIcons(document);
  document.addEventListener('keydown', onKeyDown, true);
  document.addEventListener('click', (e) => {
    const cmd = e.target.closest('[data-cmd]');
    if (cmd && !cmd.closest('dialog')) return runCommand(cmd.dataset.cmd);
    const robot = e.target.closest('[data-robot]');
    if (robot && app.session) return robotKey(robot.dataset.robot);
    const title = e.target.closest('.menu-title');
    if (title) {
      const menu = title.parentElement;
      const open = !menu.classList.contains('open');
      closeMenus();
      menu.classList.toggle('open', open);
      if (open) menu.querySelector('.menu-items button')?.focus();
      return;
    }
    if (!e.target.closest('.menu')) closeMenus();
  });
  // Buttons take no focus, so the keys stay with the editor or the room.
  for (const b of document.querySelectorAll('.toolbar button, .zoom button')) b.addEventListener('mousedown', (e) => e.preventDefault());
  for (const m of document.querySelectorAll('.menu')) {
    m.addEventListener('keydown', (e) => {
      const items = [...m.querySelectorAll('.menu-items button')];
      const i = items.indexOf(document.activeElement);
      if (e.key === 'ArrowDown') { e.preventDefault(); items[(i + 1) % items.length].focus(); }
      if (e.key === 'ArrowUp') { e.preventDefault(); items[(i - 1 + items.length) % items.length].focus(); }
      if (e.key === 'Escape') { closeMenus(); app.editor.focus(); }
      // Left and Right move to the neighbouring menu.
      if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') {
        e.preventDefault();
        const menus = [...document.querySelectorAll('.menu')];
        const next = menus[(menus.indexOf(m) + (e.key === 'ArrowRight' ? 1 : menus.length - 1)) % menus.length];
        closeMenus();
        next.classList.add('open');
        next.querySelector('.menu-items button').focus();
      }
    });
  }

  const roomView = $('roomView');
  roomView.addEventListener('keydown', onRoomKey);
  roomView.addEventListener('pointerdown', () => roomView.focus());
  // Undo and redo in the menu are the room's while it has, or last had, the keys.
  document.addEventListener('focusin', (e) => {
    if (e.target.closest('#roomView')) app.roomHasKeys = true;
    else if (e.target.closest('#editor')) app.roomHasKeys = false;
  });

  $('messages').addEventListener('click', (e) => {
    const li = e.target.closest('li');
    if (li) selectMessage(li);
  });
  $('messages').addEventListener('keydown', (e) => {
    const items = [...$('messages').children];
    const i = items.findIndex((li) => li.classList.contains('selected'));
    if (e.key === 'ArrowDown' && items.length) { e.preventDefault(); selectMessage(items[Math.min(i + 1, items.length - 1)]); }
    if (e.key === 'ArrowUp' && items.length) { e.preventDefault(); selectMessage(items[Math.max(i - 1, 0)]); }
  });

  const delay = $('delay');
  const showDelay = () => {
    $('delayText').value = `${(Number(delay.value) / 1000).toLocaleString('sk', { maximumFractionDigits: 2 })} s`;
  };
  delay.value = app.settings.delay;
  showDelay();
  delay.addEventListener('input', () => {
    showDelay();
    app.settings.delay = Number(delay.value);
    app.session?.setDelay(app.settings.delay);
    writeSettings(app.settings);
  });

  wireSplitter($('splitter'), 'x');
  wireSplitter($('hsplitter'), 'y');
  applySizes();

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

function applySizes() {
  const root = document.documentElement.style;
  root.setProperty('--editor-width', `${app.settings.editorWidth}%`);
  root.setProperty('--bottom-height', `${app.settings.bottomHeight}px`);
}

function wireSplitter(el, axis) {
  const move = (clientX, clientY) => {
    if (axis === 'x') app.settings.editorWidth = Math.min(80, Math.max(20, (clientX / window.innerWidth) * 100));
    else app.settings.bottomHeight = Math.min(window.innerHeight * 0.6, Math.max(60, window.innerHeight - clientY));
    applySizes();
  };
  el.addEventListener('pointerdown', (e) => {
    el.setPointerCapture(e.pointerId);
    const onMove = (ev) => move(ev.clientX, ev.clientY);
    el.addEventListener('pointermove', onMove);
    el.addEventListener('pointerup', () => {
      el.removeEventListener('pointermove', onMove);
      writeSettings(app.settings);
    }, { once: true });
  });
  el.addEventListener('keydown', (e) => {
    const step = { ArrowLeft: -2, ArrowRight: 2, ArrowUp: 10, ArrowDown: -10 }[e.key];
    if (!step) return;
    e.preventDefault();
    if (axis === 'x') app.settings.editorWidth = Math.min(80, Math.max(20, app.settings.editorWidth + step));
    else app.settings.bottomHeight = Math.min(window.innerHeight * 0.6, Math.max(60, app.settings.bottomHeight + step));
    applySizes();
    writeSettings(app.settings);
  });
}

// ---- Start ----------------------------------------------------------------------------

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
  app.program = work ? { name: work.fileName || '', handle: null, savedText: work.savedText ?? '' } : { name: '', handle: null, savedText: text };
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
  app.canvas = new RoomCanvas($('room'), pictures, app.core?.zoom ?? { min: 1, max: 1, steps: [1] });
  // The dialogs show the robot without its background, as the room does.
  for (const img of document.querySelectorAll('img[data-picture]')) img.src = pictures[img.dataset.picture].toDataURL();
  app.session = session;
  if (session) {
    app.canvas.attach(session);
    app.roomKey = wireRoomInput({
      panel: $('roomView'),
      roomCanvas: app.canvas,
      session: () => app.session,
      editable: () => !app.runner?.active && !app.task?.checking,
      changed: () => {
        paintChanged();
        showPosition();
        saveWorkSoon();
      },
      hover: (text) => { $('roomHover').textContent = text; },
      zoomTo: zoomSoon,
      zoomStep: stepZoom,
      undo: () => roomUndo(false),
      redo: () => roomUndo(true),
    });
    session.setDelay(app.settings.delay);
    if (work?.room) {
      try {
        // A room file does not hold the robot's facing; it is turned back as it was.
        session.loadRoom(work.room, 'autosave.zmm', work.direction ?? 0);
      } catch {
        // A stored room the core no longer reads: start from the default room.
      }
    }
    app.roomFile = { name: work?.roomName || '', handle: null };
    createRunner();
    createTaskPanel();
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
  window.addEventListener('resize', () => session && !app.settings.zoom && zoomFit());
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
