// Every command of the menus, the tool bars and the keys, by name (the buttons' data-cmd).
import { app } from './state.js';
import { undo, redo } from '@codemirror/commands';
import { findNext } from '@codemirror/search';
import { startCompletion } from '@codemirror/autocomplete';
import { reportError } from './dialogs.js';
import { clearMessages } from './messages.js';
import { newProgram, openProgram, saveProgram } from './program_files.js';
import { newRoom, openRoom, saveRoom } from './room_files.js';
import { robotKey, setZoom, stepZoom, zoomFit, roomUndo } from './room_pane.js';
import { showRunMode } from './running.js';
import { openTask, openTaskFolder } from './tasks.js';
import { newTask } from './new_task.js';
import { share } from './share_commands.js';
import { restorePrevious } from './previous_work.js';
import { libraryShelf } from './shelf_dialog.js';
import { toggleHelp, tips, about } from './help_menu.js';
import { closeMenus } from './menus.js';
import { joinClass, classTasks, leaveClass, submitClassTask } from './classroom.js';

const commands = {
  newProgram, openProgram,
  saveProgram: () => saveProgram(false),
  saveProgramAs: () => saveProgram(true),
  libraryShelf,
  share,
  restorePrevious,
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
  openTask, openTaskFolder, newTask,
  // F10 on a class task also hands it in: the server's verdict comes beside the page's.
  checkTask: () => {
    if (!app.runner?.active && !app.task.checking) submitClassTask().catch(reportError);
    return app.task.check();
  },
  closeTask: () => app.task.close(),
  joinClass, classTasks, leaveClass,
  help: toggleHelp,
  tips, about,
  clearMessages,
};

// The commands that need the core; without it they do nothing.
const NeedsCore = ['share', 'restorePrevious', 'run', 'fastRun', 'step', 'stepBack', 'pause', 'stop', 'newRoom', 'openRoom', 'saveRoom', 'saveRoomAs', 'clearRoom', 'zoomIn', 'zoomOut', 'zoomReset', 'zoomFit', 'openTask', 'openTaskFolder', 'newTask', 'checkTask', 'closeTask', 'classTasks'];

export function runCommand(name) {
  closeMenus();
  const cmd = commands[name];
  if (!cmd || (!app.session && NeedsCore.includes(name))) return;
  // A check in progress holds the room and the editor as a run does: only Stop reaches it.
  if (app.task?.checking && NeedsCore.includes(name) && name !== 'stop') return;
  Promise.resolve(cmd()).catch(reportError).finally(() => {
    showRunMode();
    app.timeline?.show();
  });
}
