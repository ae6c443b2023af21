// The room in words, for a pupil who cannot see the canvas: where Zubal stands, where it
// faces, what lies on its square and on the square in front of it. A screen reader reads
// it from a live region; it is written after each step, a pause, the end of a run and a
// step by hand, and while a program runs at most every few seconds (never while fast).

// Square ahead per direction (JUH, ZAPAD, SEVER, VYCHOD): y grows to the south.
const Ahead = [[0, 1], [-1, 0], [0, -1], [1, 0]];

function bricks(n) {
  if (n === 1) return '1 tehla';
  if (n >= 2 && n <= 4) return `${n} tehly`;
  return `${n} tehál`;
}

// What lies on the square (x, y) of the room state {sizeX, sizeY, heights, marks}.
function square(room, x, y) {
  if (x < 0 || y < 0 || x >= room.sizeX || y >= room.sizeY) return 'stena';
  const i = x * room.sizeY + y;
  const parts = [];
  if (room.heights[i]) parts.push(bricks(room.heights[i]));
  if (room.marks[i]) parts.push('značka');
  return parts.length ? parts.join(', ') : 'nič';
}

// {sizeX, sizeY, robot: {x, y, direction}, heights, marks}, and the directions' names.
export function describeRoom(room, directions) {
  const { x, y, direction } = room.robot;
  const [dx, dy] = Ahead[direction] ?? [0, 0];
  return `Zubal stojí na X ${x + 1}, Y ${y + 1}, smer ${directions[direction] ?? ''}. ` +
    `Na políčku: ${square(room, x, y)}. Pred ním: ${square(room, x + dx, y + dy)}.`;
}

// Writes into the live region what is to be read; while a program runs, only every
// `interval` ms (the last text still comes when the run pauses or ends).
export class RoomAnnouncer {
  constructor(region, { interval = 3000, now = () => Date.now() } = {}) {
    this.region = region;
    this.interval = interval;
    this.now = now;
    this.last = -Infinity;
  }

  // text: what to say; running: a program is running (not paused), so the throttle holds.
  say(text, { running = false } = {}) {
    // The same words again say nothing, and do not use up the interval.
    if (this.region.textContent === text) return false;
    const t = this.now();
    if (running && t - this.last < this.interval) return false;
    this.last = t;
    this.region.textContent = text;
    return true;
  }
}
