// Running the program: the run controls' state, the slices of a run shown once a frame,
// the pip, the speed slider and going back in a paused run.
import { app, $, changeSettings } from './state.js';
import { RunControl, runStateLabel } from './run_control.js';
import { wireDelaySlider } from './speed.js';
import { Timeline } from './timeline.js';
import { libraryTexts } from './library_shelf.js';
import { taskLibraries } from './task_files.js';
import { reportError } from './dialogs.js';
import { addMessages, clearMessages } from './messages.js';
import { paintChanged, showPosition, announceRoom } from './room_pane.js';
import { saveWorkSoon } from './autosave.js';

export function setRunState(text, cls) {
  const el = $('runState');
  el.textContent = text;
  el.className = `state ${cls || ''}`;
}

export function showRunMode() {
  if (!app.session) return;
  const st = app.session.state();
  setRunState(...runStateLabel(st));
  for (const el of document.querySelectorAll('[data-cmd=pause],[data-cmd=stop]')) el.disabled = !st.active;
  for (const el of document.querySelectorAll('.toolbar [data-cmd=newRoom],.toolbar [data-cmd=openRoom]')) el.disabled = st.active;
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
    announceRoom({ running: app.session.state().mode !== 'paused' });
  });
}

// The shelf's libraries and, with a task open, the task's own, found first as its check
// finds them.
async function runLibraries() {
  const shelf = await libraryTexts().catch(() => ({}));
  const task = app.task?.task;
  return task ? { ...shelf, ...taskLibraries(task.files, task.taskName) } : shelf;
}

export function createRunner() {
  app.runner = new RunControl(app.session, {
    programText: () => app.editor.getText(),
    libraries: runLibraries,
    beforeStart: async () => {
      clearMessages();
      app.session.setDelay(Number($('delay').value));
      app.editor.setReadOnly(true);
      app.running = true;
    },
    messages: addMessages,
    error: reportError,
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
      announceRoom();
      app.timeline.show();
      saveWorkSoon();
      app.editor.focus();
    },
  });
  app.timeline = new Timeline({ session: () => app.session, went: wentTo });
}

// The paused run now stands at another statement: everything as it was shown there.
// The core flags only the squares that differ, so only their part of the image is painted.
function wentTo({ line, messages }) {
  app.canvas.paint();
  app.session.takeChanged();
  showPosition();
  announceRoom();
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

// The speed slider: the wait after each statement, kept in the settings.
export function wireSpeed() {
  wireDelaySlider($('delay'), $('delayText'), app.settings.delay, (delay) => {
    changeSettings({ delay });
    app.session?.setDelay(delay);
  });
}
