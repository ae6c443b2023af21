// The canvas against the desktop renderer: the same program in the same room, run in the
// page and by zubal-run --render at the same zoom, must leave the same picture.
//
// Tolerance: none. Both editions compose the image with the same C++ (the scene's walk,
// its line rule, its picture scaling and blending); the page only copies the composed
// pixels, all opaque, onto its canvas, which keeps opaque pixels exactly. So every pixel
// must agree: a difference is a fault, not antialiasing.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const examples = path.join(root, 'examples');
const zubalRun = process.env.ZUBAL_RUN || path.join(root, 'build', 'bin', 'zubal-run');

// Each room starts facing JUH (a room file does not keep the facing); the turns leave the
// robot facing each of the four ways across the table. blocks: squares given a solid block
// (by the mouse's Ctrl + click) before the run.
const turns = (n) => 'VLAVO\n'.repeat(n);
const rooms = [
  ...[['01_prvy_krok', 1], ['02_opakuj_stvorec', 0.75], ['03_kym_stena', 2], ['04_ak_tehly', 1],
    ['05_vlastna_podmienka', 0.75], ['06_kniznica', 2]]
    .map(([name, zoom]) => ({ name: `${name} at ${zoom}`, room: `${name}.zmm`, program: `${name}.zpp`, zoom })),
  ...[[1, 0], [2, 1], [0.75, 2], [1, 3], [2, 0], [0.75, 3]].map(([zoom, facing]) => ({
    name: `bricks, marks, blocks, facing ${facing}, at ${zoom}`,
    size: [5, 10, 6],
    blocks: [[1, 2], [1, 2], [3, 4], [0, 0]],
    text: `POLOZ\nPOLOZ\nPOLOZ\nKROK\nVLAVO\nOZNAC\nPOLOZ\nVPRAVO\nVPRAVO\nPOLOZ\nVLAVO\nKROK\nOZNAC\n${turns(facing)}`,
    zoom,
  })),
  { name: 'room of height 0 at 2', size: [4, 3, 0], text: 'KROK\nOZNAC\nVLAVO\n', zoom: 2 },
  { name: 'large room at 0.75', size: [40, 25, 12], blocks: [[10, 10], [12, 3]], text: 'OPAKUJ 30 KRAT\n  POLOZ\n  VLAVO\n  KROK\n  VPRAVO\n*OPAKUJ\n', zoom: 0.75 },
];

export async function renderCase({ newPage, open, assert }) {
  if (!fs.existsSync(zubalRun)) throw new Error(`${zubalRun} is missing: build zubal-run first (or set ZUBAL_RUN)`);
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'zubal-render-'));
  const page = await open({ page: await newPage() });
  await page.$eval('#delay', (el) => { el.value = 0; el.dispatchEvent(new Event('input')); });
  const cp1250 = new TextDecoder('windows-1250');
  await page.evaluate((lib) => window.zubal.addLibrary('STAVBA.ZPP', lib), cp1250.decode(fs.readFileSync(path.join(examples, 'STAVBA.ZPP'))));
  const report = [];
  for (const entry of rooms) {
    const text = entry.program ? fs.readFileSync(path.join(examples, entry.program)) : Buffer.from(entry.text, 'latin1');
    const roomBytes = entry.room ? [...fs.readFileSync(path.join(examples, entry.room))] : null;
    const startRoom = await page.evaluate(async (bytes, size, blocks, zoom) => {
      const z = window.zubal;
      const s = z.session;
      s.newRoom(...(size ?? [5, 10, 6]));
      if (bytes) s.loadRoom(Uint8Array.from(bytes), 'start.zmm');
      s.setZoom(zoom);
      z.canvas.paint(true);
      for (const [x, y] of blocks ?? []) {
        const corners = s.squareOutline(x, y);
        const cx = corners.reduce((a, c) => a + c[0], 0) / 4, cy = corners.reduce((a, c) => a + c[1], 0) / 4;
        s.press(Math.round(cx), Math.round(cy), 0, false, true);
      }
      return [...s.saveRoom('start.zmm')];
    }, roomBytes, entry.size ?? null, entry.blocks ?? null, entry.zoom);
    fs.writeFileSync(path.join(tmp, 'start.zmm'), Buffer.from(startRoom));
    fs.writeFileSync(path.join(tmp, 'program.zpp'), text);
    fs.copyFileSync(path.join(examples, 'STAVBA.ZPP'), path.join(tmp, 'STAVBA.ZPP'));
    execFileSync(zubalRun, ['--room', 'start.zmm', '--no-wait', '--render', 'desktop.png', '--zoom', String(entry.zoom), 'program.zpp'], { cwd: tmp });
    const png = fs.readFileSync(path.join(tmp, 'desktop.png')).toString('base64');

    const result = await page.evaluate(async (program, pngBase64, zoom) => {
      const z = window.zubal;
      z.editor.setText(program);
      await z.runner.command('fastRun');
      while (z.session.state().active) await new Promise((r) => setTimeout(r, 20));
      // However the page had zoomed to fit, the picture at the case's zoom.
      z.session.setZoom(zoom);
      z.canvas.paint(true);
      const img = new Image();
      img.src = `data:image/png;base64,${pngBase64}`;
      await img.decode();
      const canvas = document.getElementById('room');
      if (img.width !== canvas.width || img.height !== canvas.height) {
        return { size: [canvas.width, canvas.height, img.width, img.height] };
      }
      const other = document.createElement('canvas');
      other.width = img.width;
      other.height = img.height;
      const octx = other.getContext('2d');
      octx.drawImage(img, 0, 0);
      const a = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const b = octx.getImageData(0, 0, img.width, img.height).data;
      let differ = 0, most = 0, first = null, pictures = 0, lines = 0;
      for (let i = 0; i < a.length; i += 4) {
        const blue = b[i] === 0 && b[i + 1] === 0 && b[i + 2] === 255;
        const white = b[i] === 255 && b[i + 1] === 255 && b[i + 2] === 255;
        if (blue) ++lines;
        else if (!white) ++pictures;
        const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
        if (!d) continue;
        ++differ;
        most = Math.max(most, d);
        first ??= [(i / 4) % canvas.width, Math.floor(i / 4 / canvas.width)];
      }
      return { differ, most, first, lines, pictures, pixels: a.length / 4, messages: z.session.messages(), png: canvas.toDataURL() };
    }, cp1250.decode(text).replace(/\r\n/g, '\n'), png, entry.zoom);
    if (process.env.ZUBAL_RENDER_DUMP && result.png) {
      // Both pictures side by side, to look at.
      fs.copyFileSync(path.join(tmp, 'desktop.png'), path.join(process.env.ZUBAL_RENDER_DUMP, `${entry.name}-desktop.png`));
      fs.writeFileSync(path.join(process.env.ZUBAL_RENDER_DUMP, `${entry.name}-web.png`), Buffer.from(result.png.split(',')[1], 'base64'));
    }
    delete result.png;
    report.push({ name: entry.name, ...result });
  }
  fs.rmSync(tmp, { recursive: true, force: true });
  for (const r of report) {
    console.log(`     ${r.name}: ${r.differ ?? '-'} of ${r.pixels ?? '-'} pixels differ (line pixels ${r.lines ?? '-'}, picture pixels ${r.pictures ?? '-'})`);
  }
  for (const r of report) {
    assert.ok(!r.size, `${r.name}: image size ${r.size}`);
    assert.deepEqual(r.messages, [], `${r.name}: the program ran without messages`);
    assert.ok(r.lines > 0 && r.pictures > 0, `${r.name}: lines and pictures to compare`);
    assert.equal(r.differ, 0, `${r.name}: ${r.differ} pixels differ, by up to ${r.most}, the first at ${r.first}`);
  }
}
