// Drives a run of the core in slices from the page's event loop: the page never
// freezes, Pause and Stop act within one slice (a few milliseconds), and a fast run
// goes on between repaints at nearly the speed of the core alone.
const SliceBudget = 200000;
const SliceMs = 12;

// The run's state as the state box says it: [text, CSS class].
const StateLabels = { running: ['Beží', 'running'], fast: ['Beží rýchlo', 'running'], paused: ['Pauza', 'paused'], idle: ['Pripravený', ''] };
export function runStateLabel(state) {
  return state.active ? StateLabels[state.mode] ?? StateLabels.running : StateLabels.idle;
}

export class RunControl {
  // ui: {programText(), libraries(), beforeStart(), afterSlice(result), ended(), messages(list),
  //      error(e) (a run that failed in the core)}
  constructor(session, ui) {
    this.s = session;
    this.ui = ui;
    this.timer = 0;
    this.generation = 0;
    // A message port runs the next slice at once, without the timers' 4 ms clamp;
    // the browser still paints between the two tasks.
    this.channel = new MessageChannel();
    this.channel.port1.onmessage = (e) => {
      if (e.data === this.generation) this.pump();
    };
  }

  get active() {
    return this.s.state().active;
  }

  async command(name) {
    const s = this.s;
    if (name === 'pause') {
      s.pause();
      this.schedule(0);
      return;
    }
    if (name === 'stop') {
      s.stop();
      this.schedule(0);
      return;
    }
    const startMode = { run: 'run', fastRun: 'fast', step: 'step' }[name];
    const mustStart = s[name]();
    if (!mustStart) {
      this.schedule(0);
      return;
    }
    await this.ui.beforeStart();
    s.setLibraries(await this.ui.libraries());
    let result;
    try {
      result = s.start(this.ui.programText(), startMode);
    } catch (e) {
      // The core is idle again (out of memory while compiling): the page must be too.
      this.ui.ended(false);
      throw e;
    }
    const { started, messages } = result;
    this.ui.messages(messages);
    s.takeMessages();
    if (!started) {
      this.ui.ended(false);
      return;
    }
    this.schedule(0);
  }

  // Ends an active run here and now, within this task of the page (another room is to be
  // shown): the statement in progress finishes, nothing more is scheduled.
  halt() {
    clearTimeout(this.timer);
    ++this.generation;
    if (!this.active) return;
    this.s.stop();
    for (let i = 0; i < 1000 && this.s.slice(SliceBudget, SliceMs).state !== 'ended'; ++i);
    this.s.takeMessages();
    this.ui.ended(true);
  }

  schedule(ms) {
    clearTimeout(this.timer);
    const generation = ++this.generation;
    if (ms <= 0) this.channel.port2.postMessage(generation);
    else this.timer = setTimeout(() => generation === this.generation && this.pump(), ms);
  }

  pump() {
    ++this.generation;
    let result;
    try {
      result = this.s.slice(SliceBudget, SliceMs);
    } catch (e) {
      // The run has ended in the core (out of memory): end it on the page and say why.
      this.ui.ended(false);
      this.ui.error?.(e);
      return;
    }
    const messages = this.s.takeMessages();
    if (messages.length) this.ui.messages(messages);
    this.ui.afterSlice(result);
    switch (result.state) {
      case 'budget':
        this.schedule(0);
        break;
      case 'wait':
        this.schedule(Math.max(0, result.waitMs));
        break;
      case 'paused':
        break;
      default:
        this.ui.ended(true);
    }
  }
}
