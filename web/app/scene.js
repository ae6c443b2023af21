// Which picture goes where, and in which order: the desktop's scene walk (C++, in the
// view module) over the room as the core reports it. Painting is the canvas's.
export const PictureOrder = ['tehla', 'znacka', 'vozad0', 'vozad1', 'vozad2', 'vozad3'];

export class Scene {
  // e: the view module's exports; sizes: {name: [width, height]} of the pictures.
  constructor(e, sizes) {
    this.e = e;
    PictureOrder.forEach((name, i) => e.zs_picture(i, ...sizes[name]));
    this.size = null;
  }

  // The room view's zoom range, the desktop's: [smallest, largest].
  zoomRange() {
    this.e.zs_zoom_range();
    return [...this.out(2)].map((z) => z / 1000);
  }

  out(n) {
    return new Int32Array(this.e.memory.buffer, this.e.zs_out(), n);
  }

  // Hands in the room {sizeX, sizeY, sizeZ, levels, heights, marks, robot}.
  setRoom(room) {
    const { e } = this;
    const key = `${room.sizeX}x${room.sizeY}x${room.sizeZ}`;
    if (key !== this.size) {
      if (!e.zs_room(room.sizeX, room.sizeY, room.sizeZ)) throw new Error('Miestnosť je príliš veľká.');
      this.size = key;
    }
    const squares = room.sizeX * room.sizeY;
    new Uint8Array(e.memory.buffer, e.zs_levels(), squares * 32).set(room.levels);
    new Uint8Array(e.memory.buffer, e.zs_heights(), squares).set(room.heights);
    new Uint8Array(e.memory.buffer, e.zs_marks(), squares).set(room.marks);
    e.zs_sync(room.robot.x, room.robot.y, room.robot.direction);
  }

  // Places the origin; {width, height} of the image.
  layout() {
    if (!this.e.zs_layout()) throw new Error('Miestnosť je príliš veľká na zobrazenie.');
    const [width, height] = this.out(2);
    return { width, height };
  }

  // [[from, to, dashed]] of the empty room, in drawing order.
  lines() {
    const n = this.e.zs_lines();
    const raw = this.out(5 * n);
    const lines = [];
    for (let i = 0; i < n; ++i) {
      const o = 5 * i;
      lines.push([[raw[o], raw[o + 1]], [raw[o + 2], raw[o + 3]], raw[o + 4] === 1]);
    }
    return lines;
  }

  // [{name, x, y}] of the pictures meeting region r = {x1, y1, x2, y2}, back to front.
  walk(r) {
    const n = this.e.zs_walk(r.x1, r.y1, r.x2, r.y2);
    const raw = this.out(3 * n);
    const items = [];
    for (let i = 0; i < n; ++i) items.push({ name: PictureOrder[raw[3 * i]], x: raw[3 * i + 1], y: raw[3 * i + 2] });
    return items;
  }

  // The corners [[x, y] * 4] of square (x, y) at the top of its stack, or null outside.
  squareOutline(x, y) {
    if (!this.e.zs_square_outline(x, y)) return null;
    const raw = this.out(8);
    return [0, 1, 2, 3].map((i) => [raw[2 * i], raw[2 * i + 1]]);
  }

  // The region around the squares flagged in changed, or null.
  changedBox(changed) {
    const { e } = this;
    const at = e.zs_buffer(changed.length);
    new Uint8Array(e.memory.buffer, at, changed.length).set(changed);
    if (!e.zs_changed_box(at)) return null;
    const [x1, y1, x2, y2] = this.out(4);
    return { x1, y1, x2, y2 };
  }
}
