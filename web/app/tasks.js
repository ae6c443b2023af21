// Úloha: the task panel, opening a task (files, a folder or a package) and the example
// tasks in the menu.
import { app, $ } from './state.js';
import { TaskPanel, exampleTasks, fetchExample } from './task_panel.js';
import { openFiles, openFolder } from './files.js';
import { libraryTexts } from './library_shelf.js';
import { reportError } from './dialogs.js';
import { addMessages, clearMessages } from './messages.js';
import { paintAll } from './room_pane.js';
import { setRunState, showRunMode } from './running.js';
import { saveWorkSoon } from './autosave.js';
import { closeMenus } from './menus.js';

export function createTaskPanel() {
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
    report: reportError,
  });
  exampleTasks().then((examples) => {
    $('exampleTasks').replaceChildren(...examples.map((example) => {
      const item = document.createElement('button');
      item.setAttribute('role', 'menuitem');
      item.textContent = example.name;
      item.onclick = () => {
        closeMenus();
        fetchExample(example).then((task) => app.task.open(task)).catch(reportError);
      };
      return item;
    }));
  }).catch(() => {});
}

export async function openTask() {
  if (app.runner?.active) return;
  app.task.openPicked(await openFiles('task', { multiple: true, input: $('fileInput') }));
}

export async function openTaskFolder() {
  if (app.runner?.active) return;
  app.task.openPicked(await openFolder($('fileInput')));
}
