// Tasks in the page: an example task from the Úloha menu, checked with F10 on a table of
// programs, gives what the teacher's `zubal-run --task` gives (verdict, rooms solved, steps,
// the first difference or message); the failing room is shown with its squares outlined and
// the desktop's messages; Ctrl+F2 stops an endless check.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PatientMs, timeStop } from './page_waits.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const zubalRun = process.env.ZUBAL_RUN || path.join(root, 'build', 'bin', 'zubal-run');
const task = path.join(root, 'examples', 'ulohy', '01_k_stene.zul');

// Right; right for the first room only (its wall is four squares away); never ending (the
// check's step limit); not compiling.
export const programs = {
  right: 'KYM NIE JE STENA ROB\r\n  KROK\r\n*KYM\r\nOZNAC\r\n',
  memorised: 'KROK\r\nKROK\r\nKROK\r\nKROK\r\nOZNAC\r\n',
  endless: 'KYM NIE JE STENA ROB\r\n  VLAVO\r\n  VPRAVO\r\n*KYM\r\n',
  compileError: 'OPAKUJ 3 KRAT\r\n  KROK\r\n',
};

// What zubal-run --task says of each program: {name: {verdict, solved, rooms, steps, summary}}.
function runnerVerdicts() {
  if (!fs.existsSync(zubalRun)) throw new Error(`${zubalRun} is missing: build zubal-run first (or set ZUBAL_RUN)`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zubal-task-'));
  const files = Object.entries(programs).map(([name, text]) => {
    const file = path.join(dir, `${name}.zpp`);
    fs.writeFileSync(file, text, 'latin1');
    return file;
  });
  const csv = path.join(dir, 'vysledky.csv');
  try {
    execFileSync(zubalRun, ['--task', task, '--csv', csv, ...files], { stdio: 'pipe' });
  } catch (e) {
    if (e.status !== 6) throw e;  // 6: some program does not solve the task
  }
  const rows = fs.readFileSync(csv, 'utf8').trim().split('\r\n').slice(1);
  fs.rmSync(dir, { recursive: true, force: true });
  const out = {};
  for (const row of rows) {
    const m = /^([^,]+),([^,]+),(\d+),(\d+),(\d+),(.*)$/.exec(row);
    const summary = m[6].startsWith('"') ? m[6].slice(1, -1).replace(/""/g, '"') : m[6];
    out[path.basename(m[1], '.zpp')] = { verdict: m[2], solved: Number(m[3]), rooms: Number(m[4]), steps: Number(m[5]), summary };
  }
  return out;
}

const messages = (page) => page.$$eval('#messages li', (l) => l.map((li) => li.textContent));

async function openExample(page, name) {
  await page.evaluate(() => document.querySelectorAll('.menu-title')[4].click());
  await page.waitForFunction((n) => [...document.querySelectorAll('#exampleTasks button')].some((b) => b.textContent === n), {}, name);
  await page.evaluate((n) => [...document.querySelectorAll('#exampleTasks button')].find((b) => b.textContent === n).click(), name);
  await page.waitForFunction(() => !document.querySelector('#taskPanel').hidden);
}

async function check(page) {
  await page.click('.cm-content');
  await page.keyboard.press('F10');
  await page.waitForFunction(() => !window.zubal.task.checking && window.zubal.task.result);
  return page.evaluate(() => {
    const r = window.zubal.task.result;
    window.zubal.task.result = null;
    return r;
  });
}

export async function taskCase({ open, assert }) {
  const expected = runnerVerdicts();
  const page = await open();
  await openExample(page, 'K stene');
  assert.equal(await page.$eval('#taskName', (e) => e.textContent), 'K stene');
  assert.deepEqual(await page.$$eval('#taskRooms [role=tab]', (t) => t.map((e) => [e.textContent, e.getAttribute('aria-selected')])),
    [['Miestnosť 1', 'true'], ['Miestnosť 2', 'false']]);
  assert.deepEqual(await page.evaluate(() => window.zubal.session.room()), { sizeX: 1, sizeY: 5, sizeZ: 3, fast: false }, 'the first start room is shown');

  for (const [name, text] of Object.entries(programs)) {
    await page.evaluate((t) => window.zubal.editor.setText(t), text);
    const r = await check(page);
    const want = expected[name];
    assert.deepEqual({ verdict: r.status === 'solved' ? 'splnená' : 'nesplnená', solved: r.roomsSolved, rooms: r.rooms.length, steps: r.steps, summary: r.summary },
      want, `${name}: the page and zubal-run --task agree`);
    const shown = await messages(page);
    assert.deepEqual(shown, r.messages, `${name}: the messages are listed`);
    if (name === 'right') {
      assert.deepEqual(shown, ['Výborne! Úloha je splnená.', 'Splnené miestnosti: 2 z 2.', `Krokov: ${want.steps}`]);
    }
    if (name === 'memorised') {
      // Room 2 fails: shown as the program left it, the tab selected, its squares outlined.
      assert.equal(r.failedRoom, 1);
      assert.equal(shown[0], 'Miestnosť 2 nie je splnená:');
      assert.match(shown.at(-1), /^Krokov: \d+$/);
      assert.deepEqual(await page.$$eval('#taskRooms [role=tab]', (t) => t.map((e) => e.getAttribute('aria-selected'))), ['false', 'true']);
      const robot = await page.evaluate(() => window.zubal.session.robot());
      const [, x, y] = shown.map((m) => /^Zubal stojí na \((\d+), (\d+)\)/.exec(m)).find(Boolean);
      assert.deepEqual([robot.x + 1, robot.y + 1], [Number(x), Number(y)], 'the robot stands where the program left it');
      const reds = await page.evaluate(() => {
        const c = document.querySelector('#room');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let n = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i] > 200 && d[i + 1] < 40 && d[i + 2] < 40) ++n;
        return n;
      });
      assert.ok(reds > 100, `the differing squares are outlined in red (${reds} red pixels)`);
    }
    if (name === 'endless') assert.equal(shown.at(-1), 'Program sa nezastavil po 10000 krokoch.');
  }

  // Ctrl+F2 ends a check at once, and the next check still works.
  await page.evaluate(() => {
    // A task with a step limit high enough for the check to be under way when Stop comes.
    const t = window.zubal.task.task;
    const zul = new TextDecoder('windows-1250').decode(t.files[t.taskName]).replace(/MaxKrokov=\d+/, 'MaxKrokov=100000000');
    const bytes = Uint8Array.from(zul, (c) => c.charCodeAt(0) < 256 ? c.charCodeAt(0) : 63);
    window.zubal.task.open({ files: { ...t.files, [t.taskName]: bytes }, taskName: t.taskName });
  });
  await page.evaluate((t) => window.zubal.editor.setText(t), programs.endless);
  await page.click('.cm-content');
  await page.keyboard.press('F10');
  await page.waitForFunction(() => window.zubal.task.checking);
  await new Promise((r) => setTimeout(r, 300));
  const stopMs = await timeStop(page, () => !window.zubal.task.checking);
  assert.ok(stopMs < 2000, `the check stopped ${stopMs.toFixed(0)} ms after the key`);
  assert.deepEqual(await messages(page), ['Kontrola bola zastavená.']);
  await page.evaluate((t) => window.zubal.editor.setText(t), programs.right);
  const again = await check(page);
  assert.equal(again.status, 'solved', 'a check after Stop runs in a fresh worker');
}

// The package zubal-run --pack makes opens in the page as the task file did, and a package
// leaving its folder is refused with the page's message.
// A page with the package zubal-run --pack makes of `taskFile` open as its task; `prepare(dir)`
// may first put files beside the task (they are gone after).
async function openPackage({ newPage, open }, taskFile, prepare = () => {}) {
  if (!fs.existsSync(zubalRun)) throw new Error(`${zubalRun} is missing: build zubal-run first (or set ZUBAL_RUN)`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zubal-pack-'));
  const name = `${path.basename(taskFile, '.zul')}.zulp`;
  let bytes;
  try {
    prepare(dir);
    execFileSync(zubalRun, ['--pack', path.resolve(dir, taskFile), '-o', path.join(dir, name)]);
    bytes = [...fs.readFileSync(path.join(dir, name))];
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  const page = await newPage();
  await page.evaluateOnNewDocument((b, n) => {
    window.showOpenFilePicker = async () => [{ name: n, getFile: async () => new File([Uint8Array.from(b)], n) }];
  }, bytes, name);
  await open({ page });
  await page.evaluate(() => document.querySelector('[data-cmd=openTask]').click());
  await page.waitForFunction(() => !document.querySelector('#taskPanel').hidden);
  return page;
}

export async function packageCase({ newPage, open, assert }) {
  const page = await openPackage({ newPage, open }, path.join(root, 'examples', 'ulohy', '03_schody.zul'));
  assert.equal(await page.$eval('#taskName', (e) => e.textContent), 'Schody');
  assert.equal(await page.$$eval('#taskRooms [role=tab]', (t) => t.length), 2);
  const solution = fs.readFileSync(path.join(root, 'tests', 'tasks', 'data', '03_schody.zpp'), 'latin1');
  await page.evaluate((t) => window.zubal.editor.setText(t), solution);
  await page.click('.cm-content');
  await page.keyboard.press('F10');
  await page.waitForFunction(() => !window.zubal.task.checking && window.zubal.task.result);
  assert.equal(await page.evaluate(() => window.zubal.task.result.status), 'solved');
}

// A task whose programs use its own library (Pouzi= in the task, the library packed with it):
// a run of such a program finds the library as the check does, without the library shelf.
export async function taskLibraryCase({ newPage, open, assert }) {
  const page = await openPackage({ newPage, open }, 'dva.zul', (dir) => {
    const rooms = ['01_k_stene1.zmm', '01_k_stene1.ciel.zmm'];
    for (const name of rooms) fs.copyFileSync(path.join(root, 'examples', 'ulohy', name), path.join(dir, name));
    fs.writeFileSync(path.join(dir, 'dva.zul'), `[Uloha]\r\nNazov=Dva kroky\r\nPouzi=KROKY\r\n[Miestnost1]\r\nStart=${rooms[0]}\r\nCiel=${rooms[1]}\r\n`, 'latin1');
    fs.writeFileSync(path.join(dir, 'Kroky.zpp'), 'PRIKAZ DVA\r\n  KROK\r\n  KROK\r\n*PRIKAZ\r\n', 'latin1');
  });
  await page.evaluate(() => {
    document.querySelector('#delay').value = '0';
    document.querySelector('#delay').dispatchEvent(new Event('input'));
    window.zubal.editor.setText('POUZI KROKY *\nDVA\nVLAVO\n');
  });
  await page.click('.cm-content');
  await page.keyboard.press('F9');
  // Ended: it ran, or did not compile.
  await page.waitForFunction(() => !window.zubal.session.state().active && (window.zubal.session.state().executed || document.querySelector('#messages li')));
  assert.deepEqual(await page.$$eval('#messages li', (l) => l.map((li) => li.textContent)), []);
  assert.deepEqual(await page.evaluate(() => window.zubal.session.poseLine()), 'Zubal: X=1 Y=3 smer=VYCHOD');
}
