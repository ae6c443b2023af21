// Going back in a paused run: Shift+F7 (Krok dozadu) and the timeline under the room
// ("Krok 13 z 18"). The core replays the run on a copy from its nearest checkpoint, without
// sound or waits, and the paused run goes on from there; the page then shows the room,
// the arrow, the position and the messages of that statement.
const $ = (id) => document.getElementById(id);

// The slider holds at most this many positions; a longer run is spread over them.
export const MaxPositions = 1000000;

export function statementAt(position, reached) {
  if (reached <= MaxPositions) return Math.max(position, 1);
  const p = Math.min(Math.max(position, 1), MaxPositions) - 1;
  return 1 + Math.floor((p * (reached - 1)) / (MaxPositions - 1));
}

export function positionOf(statement, reached) {
  if (reached <= MaxPositions) return Math.max(statement, 1);
  const s = Math.min(Math.max(statement, 1), reached) - 1;
  return 1 + Math.round((s * (MaxPositions - 1)) / (reached - 1));
}

export class Timeline {
  // session(): the core's session (or null); went(result): the run now stands at another
  // statement ({line, messages} from the core).
  constructor({ session, went }) {
    this.session = session;
    this.went = went;
    this.box = $('timeline');
    this.slider = $('timelineSlider');
    this.text = $('timelineText');
    this.reached = 0;
    this.current = 0;
    this.slider.addEventListener('input', () => this.goTo(statementAt(Number(this.slider.value), this.reached)));
  }

  // The run state changed (a slice ended, a pause, the end): the timeline and Krok dozadu.
  show() {
    const s = this.session();
    const t = s ? s.timeline() : null;
    const visible = !!t && t.active && s.state().mode !== 'idle';
    this.box.hidden = !visible;
    for (const el of document.querySelectorAll('[data-cmd=stepBack]')) el.disabled = !(visible && t.canStepBack);
    if (!visible) {
      this.current = this.reached = 0;
      return;
    }
    this.slider.disabled = !t.enabled;
    // While the program runs the slider only waits; its numbers follow at the next pause.
    if (!t.enabled) return;
    const reached = Math.max(t.reached, t.current);
    if (reached === this.reached && t.current === this.current) return;
    this.reached = reached;
    this.current = t.current;
    this.slider.max = String(reached <= MaxPositions ? Math.max(reached, 1) : MaxPositions);
    this.slider.value = String(positionOf(t.current, reached));
    this.slider.setAttribute('aria-valuetext', `Krok ${t.current} z ${reached}`);
    this.text.value = `Krok ${t.current} z ${reached}`;
  }

  goTo(statement) {
    const s = this.session();
    if (!s || statement === this.current) return false;
    const result = s.goTo(statement);
    if (result) this.went(result);
    this.show();
    return !!result;
  }

  stepBack() {
    const s = this.session();
    const result = s ? s.stepBack() : null;
    if (result) this.went(result);
    this.show();
    return !!result;
  }
}
