// The canvas against the desktop renderer: the same program in the same room, run in
// the page and by zubal-run --render, must leave the same picture.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const examples = path.join(root, 'examples');
const zubalRun = process.env.ZUBAL_RUN || path.join(root, 'build', 'bin', 'zubal-run');

// Pixels that may differ: only the thin floor and wall lines are drawn by each side's
// own rasteriser (Qt's against the page's), which step the diagonal lines differently:
// where the ideal line passes half-way between two pixels, and along the dash-dot of
// the diagonal wall edge, one pixel in about four lies one place aside (measured: 16 %
// of the line pixels of the start room, 32 % in a flat room of mostly diagonals; none
// off the diagonals). So every differing pixel must be a line pixel with a line pixel
// of the other picture next to it (a missing or misplaced line fails this), and at most
// a third of the line pixels may differ; pictures are copied pixel for pixel and must
// agree exactly.
const LineTolerance = 1 / 3;

const rooms = [
  ...['01_prvy_krok', '02_opakuj_stvorec', '03_kym_stena', '04_ak_tehly', '05_vlastna_podmienka', '06_kniznica']
    .map((name) => ({ name, room: `${name}.zmm`, program: `${name}.zpp` })),
  { name: 'start room, robot facing each way on a stack', size: [5, 10, 6],
    text: 'POLOZ\nPOLOZ\nPOLOZ\nKROK\nVLAVO\nOZNAC\nPOLOZ\nVPRAVO\nVPRAVO\nPOLOZ\nVLAVO\n' },
  { name: 'room of height 0', size: [4, 3, 0], text: 'KROK\nOZNAC\nVLAVO\n' },
  { name: 'large room', size: [40, 25, 12], text: 'OPAKUJ 30 KRAT\n  POLOZ\n  VLAVO\n  KROK\n  VPRAVO\n*OPAKUJ\n' },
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
    const startRoom = await page.evaluate(async (bytes, size) => {
      const s = window.zubal.session;
      // A room file does not hold the robot's facing: start each room facing JUH, as
      // zubal-run does.
      s.newRoom(...(size ?? [5, 10, 6]));
      if (bytes) s.loadRoom(Uint8Array.from(bytes), 'start.zmm');
      return [...s.saveRoom('start.zmm')];
    }, roomBytes, entry.size ?? null);
    fs.writeFileSync(path.join(tmp, 'start.zmm'), Buffer.from(startRoom));
    fs.writeFileSync(path.join(tmp, 'program.zpp'), text);
    fs.copyFileSync(path.join(examples, 'STAVBA.ZPP'), path.join(tmp, 'STAVBA.ZPP'));
    execFileSync(zubalRun, ['--room', 'start.zmm', '--no-wait', '--render', 'desktop.png', 'program.zpp'], { cwd: tmp });
    const png = fs.readFileSync(path.join(tmp, 'desktop.png')).toString('base64');

    const result = await page.evaluate(async (program, pngBase64) => {
      const z = window.zubal;
      z.paintAll();
      z.editor.setText(program);
      await z.runner.command('fastRun');
      while (z.session.state().active) await new Promise((r) => setTimeout(r, 20));
      await new Promise((r) => setTimeout(r, 50));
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
      let differ = 0, linePixels = 0, otherDiffer = 0;
      const w = canvas.width, h = canvas.height;
      const blue = (p, j) => p[j] === 0 && p[j + 1] === 0 && p[j + 2] === 255;
      const white = (p, j) => p[j] === 255 && p[j + 1] === 255 && p[j + 2] === 255;
      const blueNear = (p, x, y) => {
        for (let v = Math.max(0, y - 1); v <= Math.min(h - 1, y + 1); ++v) {
          for (let u = Math.max(0, x - 1); u <= Math.min(w - 1, x + 1); ++u) if (blue(p, 4 * (v * w + u))) return true;
        }
        return false;
      };
      for (let i = 0; i < a.length; i += 4) {
        if (blue(a, i) || blue(b, i)) ++linePixels;
        if (a[i] === b[i] && a[i + 1] === b[i + 1] && a[i + 2] === b[i + 2]) continue;
        ++differ;
        const x = (i / 4) % w, y = Math.floor(i / 4 / w);
        // A line pixel one place aside: blue on one side, white on the other, and the
        // other side has its line pixel next to it.
        const aside = (blue(a, i) && white(b, i) && blueNear(b, x, y)) || (blue(b, i) && white(a, i) && blueNear(a, x, y));
        if (!aside) ++otherDiffer;
      }
      return { differ, linePixels, otherDiffer, pixels: a.length / 4, messages: z.session.messages(), png: canvas.toDataURL() };
    }, cp1250.decode(text).replace(/\r\n/g, '\n'), png);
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
    console.log(`     ${r.name}: ${r.differ ?? '-'} of ${r.pixels ?? '-'} pixels differ (of ${r.linePixels ?? "-"} line pixels; not a line pixel one place aside: ${r.otherDiffer ?? "-"})`);
  }
  for (const r of report) {
    assert.ok(!r.size, `${r.name}: image size ${r.size}`);
    assert.deepEqual(r.messages, [], `${r.name}: the program ran without messages`);
    assert.equal(r.otherDiffer, 0, `${r.name}: differences beyond a line pixel one place aside`);
    assert.ok(r.differ <= LineTolerance * r.linePixels, `${r.name}: ${r.differ} line pixels differ`);
  }
}
