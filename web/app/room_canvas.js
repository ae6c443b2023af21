// Paints the room on a canvas: the cached empty room, then the pictures the scene walk
// lists, redrawing only the box around what changed. Zoom by Ctrl + wheel, buttons
// or "fit"; the surrounding panel scrolls large rooms.
import { Scene } from './scene.js';

const DashDot = [9, 6, 3, 6];
const Blue = [0, 0, 255];

// Thin aliased lines without their end pixel, as move-to/line-to draws them; the
// dash-dot gaps are painted white. Halves go towards the smaller coordinate, and the
// dash-dot pattern counts pixels along the line's longer axis, starting after its first
// pixel: closest to the desktop's rasteriser.
const roundOffset = (v) => -Math.round(-v);

function drawLine(img, [x0, y0], [x1, y1], dashed) {
  const dx = x1 - x0, dy = y1 - y0;
  const steps = Math.max(Math.abs(dx), Math.abs(dy));
  if (steps === 0) return;
  const period = DashDot.reduce((a, b) => a + b, 0);
  for (let i = 0; i < steps; ++i) {
    const x = x0 + roundOffset((dx * i) / steps);
    const y = y0 + roundOffset((dy * i) / steps);
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
    let on = true;
    if (dashed && i > 0) {
      const d = (i - 1) % period;
      on = d < DashDot[0] || (d >= DashDot[0] + DashDot[1] && d < DashDot[0] + DashDot[1] + DashDot[2]);
    }
    const at = 4 * (y * img.width + x);
    const c = on ? Blue : [255, 255, 255];
    img.data[at] = c[0]; img.data[at + 1] = c[1]; img.data[at + 2] = c[2]; img.data[at + 3] = 255;
  }
}

export class RoomCanvas {
  constructor(canvas, pictures, viewModule) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.pictures = pictures;
    this.scene = new Scene(viewModule, Object.fromEntries(Object.entries(pictures).map(([n, c]) => [n, [c.width, c.height]])));
    this.background = document.createElement('canvas');
    this.zoom = 1;
    [this.minZoom, this.maxZoom] = this.scene.zoomRange();
  }

  // A new room (or one loaded from a file): lay out, draw the empty room, paint all.
  reset(room) {
    this.scene.setRoom(room);
    const { width, height } = this.scene.layout();
    this.canvas.width = width;
    this.canvas.height = height;
    this.background.width = width;
    this.background.height = height;
    const bctx = this.background.getContext('2d');
    const img = bctx.createImageData(width, height);
    img.data.fill(255);
    for (const [from, to, dashed] of this.scene.lines()) drawLine(img, from, to, dashed);
    bctx.putImageData(img, 0, 0);
    this.applyZoom();
    // One pixel beyond the image on every side, so that objects on its border meet it.
    this.render(room, { x1: -1, y1: -1, x2: width + 1, y2: height + 1 }, true);
  }

  // Recomposes region r from the empty room and the pictures that meet it.
  render(room, r, synced = false) {
    const { ctx } = this;
    if (!synced) this.scene.setRoom(room);
    const left = Math.max(r.x1, 0), top = Math.max(r.y1, 0);
    const right = Math.min(r.x2, this.canvas.width), bottom = Math.min(r.y2, this.canvas.height);
    if (right <= left || bottom <= top) return;
    ctx.save();
    ctx.beginPath();
    ctx.rect(left, top, right - left, bottom - top);
    ctx.clip();
    ctx.drawImage(this.background, left, top, right - left, bottom - top, left, top, right - left, bottom - top);
    for (const item of this.scene.walk(r)) {
      ctx.drawImage(this.pictures[item.name], item.x, item.y);
    }
    ctx.restore();
  }

  // Redraws the box around the squares flagged in changed (one byte a square).
  renderChanged(room, changed) {
    this.scene.setRoom(room);
    const box = this.scene.changedBox(changed);
    if (!box) return false;
    this.render(room, box, true);
    return true;
  }

  // Outlines squares [{x, y}] in red on a white rim, as the desktop marks where a room
  // differs from a task's goal; the next repaint of those places paints over them.
  outline(squares) {
    const { ctx } = this;
    ctx.save();
    ctx.lineJoin = 'round';
    for (const { x, y } of squares) {
      const corners = this.scene.squareOutline(x, y);
      if (!corners) continue;
      for (const [colour, width] of [['#fff', 6], ['rgb(220, 0, 0)', 3]]) {
        ctx.beginPath();
        corners.forEach(([cx, cy], i) => (i ? ctx.lineTo(cx, cy) : ctx.moveTo(cx, cy)));
        ctx.closePath();
        ctx.strokeStyle = colour;
        ctx.lineWidth = width;
        ctx.stroke();
      }
    }
    ctx.restore();
  }

  setZoom(zoom) {
    this.zoom = Math.min(this.maxZoom, Math.max(this.minZoom, zoom));
    this.applyZoom();
    return this.zoom;
  }

  // The largest zoom at which the whole room fits the panel.
  fit(panel) {
    const z = Math.min((panel.clientWidth - 18) / this.canvas.width, (panel.clientHeight - 18) / this.canvas.height);
    return this.setZoom(z);
  }

  applyZoom() {
    this.canvas.style.width = `${Math.round(this.canvas.width * this.zoom)}px`;
    this.canvas.style.height = `${Math.round(this.canvas.height * this.zoom)}px`;
  }
}
