// Shows the room's image on a canvas. The core composes it from its own room in place (the
// desktop's scene walk, line rule and picture scaling, the same code): the page copies only
// the rows of pixels the core names, band by band, and draws nothing itself but the red
// outlines of a checked task. Zoom is the core's too: it lays the room out at the zoom.
import { PictureNames } from './pictures.js';

// Rows are copied in bands of at most this many pixels: a large room's first picture never
// needs a second copy of the whole image in the core's memory.
const BandPixels = 1 << 20;

export class RoomCanvas {
  // pictures: {name: canvas with .rgba}, limits: the core's zoom {min, max, steps}.
  constructor(canvas, pictures, limits) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.pictures = pictures;
    this.minZoom = limits.min;
    this.maxZoom = limits.max;
    this.steps = limits.steps;
    this.session = null;
    this.outlined = [];
  }

  // The session whose room is shown; it gets the pictures.
  attach(session) {
    this.session = session;
    PictureNames.forEach((name, i) => {
      const c = this.pictures[name];
      session.setPicture(i, c.width, c.height, c.rgba);
    });
  }

  get zoom() {
    return this.session ? this.session.view().zoom : 1;
  }

  // Paints what the core reports changed (all: the whole image); the view info
  // {zoom, imageWidth, imageHeight, originX, originY, relayout} or null when nothing was painted.
  paint(all = false) {
    const s = this.session;
    const r = s.paint(all);
    if (!r) return null;
    // The room changed: the outlines of a checked task no longer say anything.
    if (!all && !r.relayout) this.outlined = [];
    if (r.relayout) {
      this.canvas.width = r.imageWidth;
      this.canvas.height = r.imageHeight;
    }
    if (r.width > 0 && r.height > 0) {
      const rows = Math.max(1, Math.floor(BandPixels / r.width));
      for (let top = r.y; top < r.y + r.height; top += rows) {
        const bottom = Math.min(r.y + r.height, top + rows);
        const bytes = s.paintRows(top, bottom);
        // A view of the core's memory, put at once: no copy is kept.
        const data = new ImageData(new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length), r.width, bottom - top);
        this.ctx.putImageData(data, r.x, top);
      }
    }
    // The same room drawn afresh (another zoom, another size of the view): outlined again.
    if (this.outlined.length) this.drawOutlines();
    return r;
  }

  // Forgets the outlines (a room replaced).
  clearOutlines() {
    this.outlined = [];
  }

  // Outlines squares [{x, y}] in red on a white rim, as the desktop marks where a room
  // differs from a task's goal, until the room changes or is replaced.
  outline(squares) {
    this.outlined = [...squares];
    this.drawOutlines();
  }

  drawOutlines() {
    const { ctx } = this;
    ctx.save();
    ctx.lineJoin = 'round';
    for (const { x, y } of this.outlined) {
      const corners = this.session.squareOutline(x, y);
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

  // The image pixel under a client point (the canvas is shown at its own size).
  pixelAt(clientX, clientY) {
    const box = this.canvas.getBoundingClientRect();
    const sx = this.canvas.width / (box.width || 1), sy = this.canvas.height / (box.height || 1);
    return { x: Math.floor((clientX - box.left) * sx), y: Math.floor((clientY - box.top) * sy) };
  }

  // Draws at zoom z (clamped), keeping the room point under the client point (clientX,
  // clientY) of the scrolling panel in place (the panel's centre when not given). False
  // when the room would be too large to draw at z: the view stays as it was.
  setZoom(z, panel, clientX, clientY) {
    const s = this.session;
    const before = s.view();
    z = Math.min(this.maxZoom, Math.max(this.minZoom, z));
    const pbox = panel.getBoundingClientRect();
    const cx = clientX ?? pbox.left + panel.clientWidth / 2, cy = clientY ?? pbox.top + panel.clientHeight / 2;
    const cbox = this.canvas.getBoundingClientRect();
    const imageX = cx - cbox.left + 0.5, imageY = cy - cbox.top + 0.5;
    if (!s.setZoom(z)) return false;
    const after = this.paint(true);
    // The projection is linear in the zoom: the same room point, scaled about the origin.
    const ratio = after.zoom / before.zoom;
    const newX = after.originX + (imageX - before.originX) * ratio;
    const newY = after.originY + (imageY - before.originY) * ratio;
    const nbox = this.canvas.getBoundingClientRect();
    panel.scrollLeft += nbox.left + newX - 0.5 - cx;
    panel.scrollTop += nbox.top + newY - 0.5 - cy;
    return true;
  }

  // The next of the desktop's zoom steps up (dir > 0) or down from the present zoom.
  stepZoom(dir) {
    const now = this.zoom;
    const list = dir > 0 ? this.steps : [...this.steps].reverse();
    return list.find((step) => (dir > 0 ? step > now + 1e-9 : step < now - 1e-9));
  }

  // The largest zoom at which the whole room fits width x height (its size from the core,
  // without drawing; a few tries settle the margin, as the desktop fits it).
  fitZoom(width, height) {
    const s = this.session;
    // From the pictures' own size, so the same room in the same view always fits alike.
    let zoom = 1;
    for (let attempt = 0; attempt < 8; ++attempt) {
      const size = s.sizeAt(zoom);
      const ratio = Math.min(width / size.width, height / size.height);
      const fits = size.width <= width && size.height <= height;
      if (fits && ratio < 1.02) break;
      const next = Math.min(this.maxZoom, Math.max(this.minZoom, zoom * ratio * (fits ? 1 : 0.99)));
      if (Math.abs(next - zoom) < 1e-6) break;
      zoom = next;
    }
    return zoom;
  }
}
