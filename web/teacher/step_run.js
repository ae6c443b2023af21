// A submission run again in the teacher's page, step by step, in any room of its task: the
// workbench's run control, going back and keys on the core, the statement about to run
// marked in the read-only program, the room beside its goal, the run's messages below.
import { RunControl, runStateLabel } from '../app/run_control.js';
import { Timeline } from '../app/timeline.js';
import { RunKeys, keyName } from '../app/key_names.js';
import { wireDelaySlider } from '../app/speed.js';
import { taskLibraries } from '../app/task_files.js';
import { $, h } from './dom.js';

const DefaultDelay = 500;
const Commands = ['run', 'step', 'stepBack', 'pause', 'stop', 'restart'];

// Loads a room file into a picture's session and paints it whole; `outline`: squares to mark.
export function showRoomFile(view, bytes, name, direction = -1, outline = []) {
  view.session.loadRoom(bytes, name, direction);
  view.session.takeChanged();
  view.clearOutlines();
  view.paint(true);
  if (outline.length) view.outline(outline);
}

export class SubmissionRun {
  // room: the RoomCanvas the run is drawn on; goal: the goal's; editor: the read-only program;
  // messages: the list element the run's messages go to.
  constructor({ room, goal, editor, messages }) {
    Object.assign(this, { room, goal, editor, messages });
    this.task = null;       // {files, taskName, info}
    this.program = '';
    this.index = 0;         // the room of the task the run is in
    this.shownLine = 0;
    this.frameQueued = false;
    const s = room.session;
    this.runner = new RunControl(s, {
      programText: () => this.program,
      libraries: async () => taskLibraries(this.task.files, this.task.taskName),
      beforeStart: async () => this.startRoom(),
      messages: (list) => this.addMessages(list),
      error: (e) => this.addMessages([e.message]),
      afterSlice: (r) => {
        if (r.pips) this.pip();
        if (r.line !== undefined) this.shownLine = r.line;
        this.showSoon();
        if (r.state === 'paused') this.timeline.show();
      },
      ended: () => {
        this.editor.setExecutionLine(0);
        this.room.paint();
        this.showState();
      },
    });
    this.timeline = new Timeline({ session: () => s, went: (at) => this.wentTo(at) });
    wireDelaySlider($('delay'), $('delayText'), DefaultDelay, (ms) => s.setDelay(ms));
    s.setDelay(DefaultDelay);
    for (const button of document.querySelectorAll('#submissionRun [data-cmd]')) {
      button.addEventListener('click', () => this.command(button.dataset.cmd));
    }
    $('runRoom').addEventListener('change', () => this.chooseRoom(Number($('runRoom').value)));
    const dialog = $('submissionDlg');
    // The workbench's run keys while the dialog is open, wherever the focus is: a button that
    // has it and becomes disabled (Pauza at the run's end) leaves it on the page's body.
    document.addEventListener('keydown', (e) => {
      const name = RunKeys[keyName(e)];
      if (!name || !dialog.open || !this.task || !Commands.includes(name)) return;
      e.preventDefault();
      e.stopPropagation();
      this.command(name);
    }, true);
    dialog.addEventListener('close', () => this.runner.halt());
  }

  // A submission's program in its task; the room shown is `index`'s as the check left it
  // (`final`, with the squares that differ from the goal), or its start room. `solved`: each
  // room's result of the check, said in the choice of rooms.
  show(task, program, { index = 0, final = null, outline = [], solved = [] } = {}) {
    this.runner.halt();
    this.task = task;
    this.program = program;
    this.room.session.setMaxSteps(task.info.maxSteps > 0 ? task.info.maxSteps : null);
    const result = (i) => (solved[i] === undefined ? '' : solved[i] ? ' ✓' : ' ✗');
    $('runRoom').replaceChildren(...task.info.rooms.map((r, i) => h('option', { value: String(i), title: r.startName }, `Miestnosť ${i + 1}${result(i)}`)));
    $('runRoom').value = String(index);
    this.index = index;
    this.showGoal();
    if (final) {
      showRoomFile(this.room, final.bytes, task.info.rooms[index].startName, final.direction, outline);
      $('finalCaption').textContent = `Miestnosť ${index + 1}, ako ju program nechal`;
      this.showState();
    } else {
      this.restart();
    }
    $('submissionRun').hidden = false;
  }

  hide() {
    this.runner.halt();
    this.task = null;
    $('submissionRun').hidden = true;
  }

  command(name) {
    if (!this.task) return;
    if (name === 'restart') {
      this.restart();
    } else if (name === 'stepBack') {
      this.timeline.stepBack();
    } else {
      this.runner.command(name).catch((e) => this.addMessages([e.message])).finally(() => this.showState());
      return;
    }
    this.showState();
  }

  chooseRoom(index) {
    this.index = index;
    this.showGoal();
    this.restart();
  }

  // Od začiatku: the run ends, the room is its start room again, ready for Krok.
  restart() {
    this.runner.halt();
    this.startRoom();
    this.messages.replaceChildren();
    this.editor.setExecutionLine(0);
    this.showState();
  }

  startRoom() {
    const room = this.task.info.rooms[this.index];
    showRoomFile(this.room, room.start.bytes, room.startName, room.start.direction);
    this.messages.replaceChildren();
    $('finalCaption').textContent = `Miestnosť ${this.index + 1}`;
  }

  showGoal() {
    const room = this.task.info.rooms[this.index];
    showRoomFile(this.goal, room.goal.bytes ?? room.goal, room.goalName);
    $('goalCaption').textContent = `Cieľ miestnosti ${this.index + 1}`;
  }

  // PIP sounds as in the workbench.
  pip() {
    this.pipAudio ??= new Audio(new URL('../pip.wav', document.baseURI).href);
    this.pipAudio.currentTime = 0;
    this.pipAudio.play().catch(() => {});
  }

  addMessages(list) {
    this.messages.append(...list.map((text) => h('li', {}, text)));
  }

  // Slices come faster than the screen refreshes: the room and the mark follow once a frame.
  showSoon() {
    if (this.frameQueued) return;
    this.frameQueued = true;
    requestAnimationFrame(() => {
      this.frameQueued = false;
      if (!this.runner.active) return;
      const s = this.room.session;
      if (!s.room().fast) {
        this.room.paint();
        this.editor.setExecutionLine(this.shownLine);
      }
      this.showState();
    });
  }

  // The paused run went back: the room, the mark and the messages of that statement.
  wentTo({ line, messages }) {
    this.room.paint();
    this.room.session.takeChanged();
    this.messages.replaceChildren();
    this.addMessages(messages);
    this.shownLine = line;
    this.editor.setExecutionLine(line);
  }

  showState() {
    const s = this.room.session;
    const st = s.state();
    const [text, cls] = runStateLabel(st);
    $('runState').textContent = text;
    $('runState').className = `state ${cls}`;
    $('runPose').textContent = s.poseLine();
    for (const el of document.querySelectorAll('#submissionRun [data-cmd=pause], #submissionRun [data-cmd=stop]')) el.disabled = !st.active;
    $('submissionRun').dataset.line = String(st.active ? this.shownLine : 0);
    this.timeline.show();
  }
}
