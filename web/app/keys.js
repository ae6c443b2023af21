// The workbench's keys; they win over the editor's own.
import { app } from './state.js';
import { runCommand } from './commands.js';
import { closeMenus, openMenu } from './menus.js';
import { RunKeys, keyName } from './key_names.js';

const keyCommands = {
  ...RunKeys, F1: 'help',
  'Ctrl+O': 'openProgram', 'Ctrl+S': 'saveProgram', 'Ctrl+Shift+S': 'saveProgramAs', F12: 'saveProgramAs',
  'Alt+N': 'newProgram',
};

function onKeyDown(e) {
  // A modal box takes the keys; a modeless one (the new task's) leaves them to the workbench.
  if (document.querySelector('dialog[open]:not(.modeless)')) return;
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
    openMenu(document.querySelector('.menu'));
    return;
  }
  if (e.key === 'Escape') closeMenus();
}

export function wireKeys() {
  document.addEventListener('keydown', onKeyDown, true);
}
