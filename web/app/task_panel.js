// The task menu and panel of the page ("Úloha"), as the desktop's: opens a task (files
// picked together, a folder or a package), shows its name, description and rooms (as tabs,
// each showing its start room), checks the program in the editor with the desktop's checker
// (F10, in a worker; Ctrl+F2 stops it) and shows the first failing room as the program left
// it, the differing squares outlined in red, with the messages the desktop gives.
import { collectTask } from './task_files.js';

const $ = (id) => document.getElementById(id);

export class TaskPanel {
  // ui: {core(), session(), canvas(), programText(), libraries(), clearMessages(),
  //      addMessages(lines), paintAll(), holdEditor(on), setState(text, cls), showRunMode(),
  //      report(error)}
  constructor(ui) {
    this.ui = ui;
    this.task = null;      // {files, taskName, info}
    this.result = null;    // the last check's result
    this.worker = null;
    this.pending = null;   // {id, resolve} of the check in progress
    this.nextId = 1;
    $('taskRooms').addEventListener('click', (e) => {
      const tab = e.target.closest('[role=tab]');
      if (tab && !this.checking) this.showRoom(Number(tab.dataset.room));
    });
    this.update();
  }

  get checking() {
    return this.pending !== null;
  }

  // Opens {files, taskName}; all or nothing: a bad task reports its error and keeps the open
  // one. True when opened.
  open({ files, taskName }) {
    if (this.checking) return false;
    let info;
    try {
      info = this.ui.core().openTask(files, taskName);
    } catch (e) {
      this.ui.report(e);
      return false;
    }
    this.task = { files, taskName, info };
    this.result = null;
    $('taskName').textContent = info.name;
    $('taskDescription').textContent = info.description;
    $('taskRooms').replaceChildren(...info.rooms.map((r, i) => {
      const tab = document.createElement('button');
      tab.setAttribute('role', 'tab');
      tab.dataset.room = String(i);
      tab.textContent = `Miestnosť ${i + 1}`;
      tab.title = r.startName;
      return tab;
    }));
    $('taskPanel').hidden = false;
    this.showRoom(0);
    this.update();
    return true;
  }

  openPicked(picked) {
    if (!picked.length) return false;
    let task;
    try {
      task = collectTask(picked);
    } catch (e) {
      this.ui.report(e);
      return false;
    }
    return this.open(task);
  }

  close() {
    if (this.checking) return;
    this.task = null;
    this.result = null;
    $('taskPanel').hidden = true;
    this.update();
  }

  selectTab(index) {
    for (const tab of $('taskRooms').children) tab.setAttribute('aria-selected', String(Number(tab.dataset.room) === index));
  }

  // The start room of room `index` in the room view.
  showRoom(index) {
    const room = this.task.info.rooms[index];
    this.ui.session().loadRoom(room.start.bytes, room.startName, room.start.direction);
    this.selectTab(index);
    this.ui.paintAll();
  }

  async check() {
    if (!this.task || this.checking || this.ui.runActive()) return null;
    this.ui.clearMessages();
    this.ui.holdEditor(true);
    this.ui.setState('Kontroluje sa…', 'running');
    this.update();
    const libraries = await this.ui.libraries();
    const { files, taskName } = this.task;
    const id = this.nextId++;
    this.worker ??= new Worker(new URL('task_worker.js', document.baseURI), { type: 'module' });
    const answer = await new Promise((resolve) => {
      this.pending = { id, resolve };
      this.worker.onmessage = ({ data }) => {
        if (data.id === this.pending?.id) resolve(data);
      };
      this.worker.onerror = (e) => resolve({ id, error: e.message || 'Kontrola zlyhala.' });
      this.worker.postMessage({ id, files, taskName, text: this.ui.programText(), libraries });
    });
    this.pending = null;
    this.ui.holdEditor(false);
    if (answer.error) {
      this.ui.report(new Error(answer.error));
    } else if (answer.stopped) {
      this.ui.addMessages(['Kontrola bola zastavená.']);
    } else {
      this.show(answer.result);
    }
    this.update();
    this.ui.showRunMode();
    return this.result;
  }

  // Ends a check in progress at once: its worker goes, the next check starts a fresh one.
  stop() {
    if (!this.checking) return false;
    this.worker.terminate();
    this.worker = null;
    this.pending.resolve({ id: this.pending.id, stopped: true });
    return true;
  }

  show(result) {
    this.result = result;
    this.ui.addMessages(result.messages);
    if (result.failedRoom < 0 || !result.final) return;
    const room = this.task.info.rooms[result.failedRoom];
    this.ui.session().loadRoom(result.final.bytes, room.startName, result.final.direction);
    this.selectTab(result.failedRoom);
    this.ui.paintAll();
    this.ui.canvas().outline(result.differences.filter((d) => d.x >= 0));
  }

  update() {
    for (const el of document.querySelectorAll('[data-cmd=checkTask],[data-cmd=closeTask]')) {
      el.disabled = !this.task || this.checking;
    }
    document.body.classList.toggle('checking', this.checking);
  }
}

// The example tasks the build lists in ulohy/index.json: [{name, file, files}].
export async function exampleTasks() {
  const response = await fetch('ulohy/index.json');
  if (!response.ok) return [];
  return response.json();
}

// {files, taskName} of an example task, fetched.
export async function fetchExample(example) {
  const files = {};
  await Promise.all(example.files.map(async (name) => {
    const response = await fetch(`ulohy/${name}`);
    if (!response.ok) throw new Error(`ulohy/${name}: ${response.status}`);
    files[name] = new Uint8Array(await response.arrayBuffer());
  }));
  return { files, taskName: example.file };
}
