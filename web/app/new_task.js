// Úloha → Nová úloha…: a teacher makes a task in the page. The program in the editor is the
// model solution: each room added is the current room as a start room, and its goal is the
// room the model solution leaves (run in the task worker, not drawn, within the step limit).
// Saving first checks the model solution against every room with the checker pupils get,
// and only then writes the task package (.zulp, without the model solution) as a download;
// a teacher logged in on this server may also upload it to his tasks.
import { zipSync } from 'fflate';
import { app, $ } from './state.js';
import { RoomCanvas } from './room_canvas.js';
import { libraryTexts } from './library_shelf.js';
import { ClassApi, toBase64 } from './class_api.js';
import { downloadFile } from './files.js';

// The task reader's bounds of MaxKrokov.
const MaxSteps = 100000000;
const Thumb = { width: 140, height: 80 };

// The task worker for this dialog alone: the runs of the model solution and the check
// before saving, each to its end, away from the page's thread.
class TaskWorkerCalls {
  constructor() {
    this.worker = null;
    this.nextId = 1;
    this.pending = new Map();
  }

  call(message) {
    this.worker ??= this.start();
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.worker.postMessage({ id, ...message });
    });
  }

  start() {
    const worker = new Worker(new URL('task_worker.js', document.baseURI), { type: 'module' });
    worker.onmessage = ({ data }) => {
      const p = this.pending.get(data.id);
      this.pending.delete(data.id);
      if (data.error) p?.reject(new Error(data.error));
      else p?.resolve(data.result);
    };
    worker.onerror = (e) => this.fail(new Error(e.message || 'Úlohu sa nepodarilo pripraviť.'));
    return worker;
  }

  // Ends what runs now: its worker goes, the next call starts a fresh one.
  stop(reason) {
    this.worker?.terminate();
    this.worker = null;
    this.fail(new Error(reason));
  }

  fail(error) {
    for (const p of this.pending.values()) p.reject(error);
    this.pending.clear();
  }
}

// The libraries the program needs from the shelf ({NAME: text}), also those its libraries
// use: the package brings them, so the pupils' checks find them.
async function neededLibraries(text) {
  const shelf = await libraryTexts().catch(() => ({}));
  const needed = {};
  const queue = app.session.libraryNames(text);
  while (queue.length) {
    const name = queue.shift().toUpperCase();
    if (needed[name] !== undefined || shelf[name] === undefined) continue;
    needed[name] = shelf[name];
    queue.push(...app.session.libraryNames(shelf[name]));
  }
  return needed;
}

class NewTaskDialog {
  constructor() {
    this.dlg = $('newTaskDlg');
    this.rooms = [];         // [{start, goal, steps}] ({bytes, direction} each)
    this.ranWith = null;     // {text, maxSteps, shelf} the goals come from
    this.busy = false;
    this.worker = new TaskWorkerCalls();
    this.api = new ClassApi(new URL('api/', document.baseURI));
    this.teacher = false;
    this.saved = null;       // {name, bytes} of the package saved last
    this.painter = null;
    $('newTaskAdd').onclick = () => this.guard(() => this.addRoom());
    $('newTaskSave').onclick = () => this.guard(() => this.save());
    $('newTaskUpload').onclick = () => this.guard(() => this.upload());
    $('newTaskStop').onclick = () => this.worker.stop('Zastavené.');
    const close = () => {
      if (this.busy) this.worker.stop('Zastavené.');
      this.dlg.close();
    };
    $('newTaskClose').onclick = close;
    // Escape closes it as it closes the modal boxes; what was made stays for the next time.
    this.dlg.addEventListener('keydown', (e) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      close();
    });
    $('newTaskRooms').addEventListener('click', (e) => {
      const button = e.target.closest('[data-remove]');
      if (!button || this.busy) return;
      this.rooms.splice(Number(button.dataset.remove), 1);
      this.saved = null;
      this.render();
      this.say(`Miestnosť ${Number(button.dataset.remove) + 1} je odobraná.`);
    });
    for (const id of ['newTaskName', 'newTaskDescription', 'newTaskSteps', 'newTaskDirection']) {
      $(id).addEventListener('input', () => {
        this.saved = null;
        this.update();
      });
    }
  }

  open() {
    if (!this.dlg.open) this.dlg.show();
    $('newTaskName').focus();
    this.render();
    // Uploading is offered only to a teacher logged in on the server that serves the page.
    this.api.me().then((me) => {
      this.teacher = me?.role === 'teacher';
      this.update();
    }).catch(() => {
      this.teacher = false;
      this.update();
    });
  }

  // Runs one action at a time; its failure is said in the dialog.
  async guard(action) {
    if (this.busy) return;
    this.busy = true;
    this.update();
    try {
      await action();
    } catch (e) {
      this.say(e.message || String(e), true);
    } finally {
      this.busy = false;
      this.update();
    }
  }

  say(text, isError = false) {
    const status = $('newTaskStatus');
    status.textContent = text;
    status.classList.toggle('error', isError);
  }

  maxSteps() {
    const n = Math.trunc(Number($('newTaskSteps').value));
    if (!(n >= 1 && n <= MaxSteps)) throw new Error(`Najviac krokov má byť celé číslo od 1 do ${MaxSteps}.`);
    return n;
  }

  // The model solution from one start room; a run that does not end by itself, reports
  // something or passes the step limit throws its messages.
  async runModel(start, text, maxSteps, libraries) {
    const run = await this.worker.call({ op: 'model', start, text, maxSteps, libraries });
    if (!run.ok) throw new Error(run.messages.join('\n'));
    return run;
  }

  // One model solution serves all rooms: when the program, its libraries or the step limit
  // changed since the goals were made, every room is run anew. False when some room fails.
  async refreshGoals(text, maxSteps, libraries) {
    const was = this.ranWith;
    const shelf = JSON.stringify(libraries);
    if (!this.rooms.length || (was?.text === text && was?.maxSteps === maxSteps && was?.shelf === shelf)) return true;
    const why = was?.text !== text
      ? 'Program sa zmenil, odkedy si pridal miestnosti: spúšťam ho znova vo všetkých miestnostiach.'
      : was?.shelf !== shelf
        ? 'Knižnice programu sa zmenili: spúšťam program znova vo všetkých miestnostiach.'
        : 'Počet krokov sa zmenil: spúšťam program znova vo všetkých miestnostiach.';
    this.say(why);
    for (const [i, room] of this.rooms.entries()) {
      try {
        const run = await this.runModel(room.start, text, maxSteps, libraries);
        Object.assign(room, { goal: run.goal, steps: run.steps, failed: false });
      } catch (e) {
        room.failed = true;
        this.render();
        this.say(`${why}\nMiestnosť ${i + 1} neprešla: ${e.message}`, true);
        return false;
      }
    }
    this.ranWith = { text, maxSteps, shelf };
    this.saved = null;
    this.render();
    return true;
  }

  async addRoom() {
    if (app.runner?.active) throw new Error('Najprv zastav spustený program.');
    const text = app.editor.getText();
    const maxSteps = this.maxSteps();
    const libraries = await neededLibraries(text);
    if (!(await this.refreshGoals(text, maxSteps, libraries))) return;
    const start = { bytes: app.session.saveRoom('miestnost.zmm'), direction: app.session.robot().direction };
    this.say('Spúšťam vzorové riešenie v tejto miestnosti…');
    let run;
    try {
      run = await this.runModel(start, text, maxSteps, libraries);
    } catch (e) {
      throw new Error(`Miestnosť sa nepridala, vzorové riešenie v nej neprešlo:\n${e.message}`);
    }
    this.rooms.push({ start, goal: run.goal, steps: run.steps });
    this.ranWith = { text, maxSteps, shelf: JSON.stringify(libraries) };
    this.saved = null;
    this.render();
    this.say(`Miestnosť ${this.rooms.length} je pridaná: vzorové riešenie ju prejde za ${run.steps} krokov.`);
  }

  async save() {
    const name = $('newTaskName').value.trim();
    if (!name) throw new Error('Napíš názov úlohy.');
    if (!this.rooms.length) throw new Error('Pridaj aspoň jednu miestnosť.');
    const text = app.editor.getText();
    const maxSteps = this.maxSteps();
    const libraries = await neededLibraries(text);
    if (!(await this.refreshGoals(text, maxSteps, libraries))) return;
    const task = app.core.makeTask({
      name,
      description: $('newTaskDescription').value,
      maxSteps,
      checkDirection: $('newTaskDirection').checked,
      rooms: this.rooms.map(({ start, goal }) => ({ start, goal })),
      libraries,
    });
    // The same check a pupil's program gets, on the very files of the package.
    this.say('Kontrolujem vzorové riešenie vo všetkých miestnostiach…');
    const check = await this.worker.call({ op: 'check', files: task.files, taskName: task.taskName, text, libraries: {} });
    if (check.status !== 'solved') {
      throw new Error(`Úloha sa neuložila: vzorové riešenie ju nesplní.\n${check.messages.join('\n')}`);
    }
    const packageName = task.taskName.replace(/\.zul$/, '.zulp');
    const bytes = zipSync(task.files, { level: 9 });
    downloadFile(bytes, packageName);
    this.saved = { name: packageName, bytes };
    const warnings = task.warnings.length ? `\n${task.warnings.join('\n')}` : '';
    this.say(`Úloha je uložená ako ${packageName}: vzorové riešenie splní všetky miestnosti (${this.rooms.length}).${warnings}`);
  }

  async upload() {
    if (!this.saved) throw new Error('Najprv ulož úlohu.');
    this.say('Nahrávam úlohu na server…');
    const answer = await this.api.post('tasks', { files: [{ name: this.saved.name, data: toBase64(this.saved.bytes) }] });
    const warnings = answer.warnings?.length ? `\nServer upozorňuje:\n${answer.warnings.join('\n')}` : '';
    this.say(`Úloha ${answer.name} je na serveri medzi tvojimi úlohami; otvoríš ju triede na stránke učiteľa.${warnings}`);
  }

  // A room's small picture, drawn by the core as the room view draws it.
  thumbnail(room, label) {
    if (!this.painter) {
      this.painter = new RoomCanvas(document.createElement('canvas'), app.canvas.pictures, app.core.limits.zoom);
      this.painter.attach(new app.core.Session());
    }
    const session = this.painter.session;
    session.loadRoom(room.bytes, 'miestnost.zmm', room.direction);
    // Drawn at about twice the picture's size: a large room is not composed at full size.
    const full = session.sizeAt(1);
    session.setZoom(Math.min(1, (2 * Thumb.width) / full.width, (2 * Thumb.height) / full.height));
    this.painter.paint(true);
    const source = this.painter.canvas;
    const scale = Math.min(Thumb.width / source.width, Thumb.height / source.height, 1);
    const canvas = document.createElement('canvas');
    canvas.width = Math.max(1, Math.round(source.width * scale));
    canvas.height = Math.max(1, Math.round(source.height * scale));
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', label);
    const ctx = canvas.getContext('2d');
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(source, 0, 0, canvas.width, canvas.height);
    return canvas;
  }

  render() {
    $('newTaskRooms').replaceChildren(...this.rooms.map((room, i) => {
      const li = document.createElement('li');
      li.classList.toggle('failed', !!room.failed);
      const title = document.createElement('span');
      title.className = 'room-title';
      title.textContent = `Miestnosť ${i + 1}`;
      const arrow = document.createElement('span');
      arrow.className = 'arrow';
      arrow.textContent = '→';
      const steps = document.createElement('span');
      steps.className = 'steps';
      steps.textContent = `${room.steps} krokov`;
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.dataset.remove = String(i);
      remove.textContent = 'Odobrať';
      remove.setAttribute('aria-label', `Odobrať miestnosť ${i + 1}`);
      li.append(title, this.thumbnail(room.start, `Miestnosť ${i + 1}: štart`), arrow,
        this.thumbnail(room.goal, `Miestnosť ${i + 1}: cieľ`), steps, remove);
      return li;
    }));
    $('newTaskEmpty').hidden = this.rooms.length > 0;
    this.update();
  }

  update() {
    $('newTaskAdd').disabled = this.busy;
    $('newTaskSave').disabled = this.busy;
    $('newTaskStop').hidden = !this.busy;
    $('newTaskUpload').hidden = !this.teacher;
    $('newTaskUpload').disabled = this.busy || !this.saved;
    for (const b of $('newTaskRooms').querySelectorAll('button')) b.disabled = this.busy;
    this.dlg.classList.toggle('busy', this.busy);
  }
}

let dialog = null;

export function newTask() {
  dialog ??= new NewTaskDialog();
  app.newTask = dialog;
  dialog.open();
}
