// Which picture goes where, and in which order, for a room: the projection, the image
// layout, the floor and wall lines and the painter's order of bricks, marks and the
// robot, as the desktop's renderer walks them.

const AxisX = [24 * 1.2, 0 * 1.2];
const AxisY = [-12 * 1.2, 16 * 1.2];
const AxisZ = [0 * 0.5, -25 * 0.5];
export const SpareRowsAbove = 100;
export const RedrawReach = { left: 15, right: 76, up: 85 };
const VozadRightOverhang = 25;
const LevelCount = 32;

// Nearest integer, ties to even.
function round(v) {
  let whole = Math.floor(v);
  const fraction = v - whole;
  if (fraction > 0.5 || (fraction === 0.5 && whole % 2 !== 0)) whole += 1;
  return whole;
}

export class SceneLayout {
  constructor(sizeX, sizeY, sizeZ) {
    Object.assign(this, { sizeX, sizeY, sizeZ, originX: 0, originY: 0 });
    let minX = Infinity, maxX = -Infinity, minY = Infinity, maxY = -Infinity;
    for (const cx of [0, sizeX]) for (const cy of [0, sizeY]) for (const cz of [0, sizeZ]) {
      const [x, y] = this.toScreen(cx, cy, cz);
      minX = Math.min(minX, x); maxX = Math.max(maxX, x);
      minY = Math.min(minY, y); maxY = Math.max(maxY, y);
    }
    this.width = maxX - minX + 1;
    this.height = maxY - minY + 1 + SpareRowsAbove;
    this.originX = -minX;
    this.originY = -minY + SpareRowsAbove;
  }

  toScreen(x, y, z) {
    // Summed in this order, origin included, before rounding: the ties depend on it.
    return [
      round(x * AxisX[0] + this.originX + y * AxisY[0] + z * AxisZ[0]),
      round(x * AxisX[1] + this.originY + y * AxisY[1] + z * AxisZ[1]),
    ];
  }

  // The empty room: [from, to, dashed] lines, a solid floor grid and dash-dot walls.
  lines() {
    const { sizeX: X, sizeY: Y, sizeZ: Z } = this;
    const t = (x, y, z) => this.toScreen(x, y, z);
    const out = [];
    for (let y = 0; y <= Y; ++y) out.push([t(0, y, 0), t(X, y, 0), false]);
    for (let x = 0; x <= X; ++x) out.push([t(x, 0, 0), t(x, Y, 0), false]);
    for (let x = 0; x <= X; ++x) out.push([t(x, 0, 0), t(x, 0, Z), true]);
    out.push([t(X, 0, Z), t(0, 0, Z), true]);
    for (let y = 0; y <= Y; ++y) out.push([t(0, y, 0), t(0, y, Z), true]);
    out.push([t(0, Y, Z), t(0, 0, Z), true]);
    return out;
  }

  // The box a changed square's levels are redrawn over.
  changedBox(x, y, box) {
    for (let z = 0; z <= Math.min(this.sizeZ, LevelCount - 1); ++z) {
      const [sx, sy] = this.toScreen(x, y + 1, z);
      box.left = Math.min(box.left, sx - RedrawReach.left);
      box.top = Math.min(box.top, sy - RedrawReach.up);
      box.right = Math.max(box.right, sx + RedrawReach.right);
      box.bottom = Math.max(box.bottom, sy);
    }
  }
}

// Strict: one vertical and one horizontal edge of the box must lie inside the region.
function meets(left, right, top, bottom, r) {
  return ((r.x1 < left && left < r.x2) || (r.x1 < right && right < r.x2)) &&
    ((r.y1 < top && top < r.y2) || (r.y1 < bottom && bottom < r.y2));
}

// The pictures to draw for region r = {x1, y1, x2, y2}, back to front: [{name, x, y}]
// with x, y the picture's top-left pixel. sizes: {name: [width, height]}.
export function sceneItems(layout, room, r, sizes) {
  const { sizeX, sizeY, sizeZ } = layout;
  const { levels, heights, marks, robot } = room;
  const topLevel = Math.min(sizeZ + 1, LevelCount - 1);
  const items = [];
  const [bw, bh] = sizes.tehla;
  const [mw, mh] = sizes.znacka;
  for (let x = 0; x < sizeX; ++x) {
    for (let y = 0; y < sizeY; ++y) {
      const cell = x * sizeY + y;
      const height = heights[cell];
      for (let z = 0; z <= topLevel; ++z) {
        const [sx, sy] = layout.toScreen(x, y + 1, z);
        if (levels[cell * LevelCount + z] === 1 && meets(sx, sx + bw, sy - bh, sy, r)) {
          items.push({ name: 'tehla', x: sx, y: sy - bh });
        }
        if (marks[cell] && z === height && meets(sx, sx + mw, sy - mh, sy, r)) {
          items.push({ name: 'znacka', x: sx, y: sy - mh });
        }
        if (robot.x === x && robot.y === y && z === height && robot.direction >= 0 && robot.direction < 4) {
          const name = `vozad${robot.direction}`;
          const [w, h] = sizes[name];
          const [fx, fy] = layout.toScreen(x + 1, y + 1, z);
          items.push({ name, x: fx - w + VozadRightOverhang, y: fy - h });
        }
      }
    }
  }
  return items;
}
