// The teacher's page with a full class: 30 pupils × 15 tasks on a 1366 × 768 projector, and a
// submission run again step by step beside what zubal-run gives for the same steps.
//   node --test tests/lesson_grid.mjs
//   ZUBAL_PICTURES=../docs node --test tests/lesson_grid.mjs   (also takes the pictures)
// The real zubal-server on a temporary folder; the class, its tasks and its work through the
// API, so the browser only looks.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser, dist } from './browser.mjs';
import { startServer, serverExe, zubalRun, ApiClient, Teacher, teacherLogin } from './lesson_server.mjs';
import { encode1250 } from '../app/cp1250.js';
import { PatientMs } from './page_waits.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const examples = path.join(root, 'examples', 'ulohy');
const pictures = process.env.ZUBAL_PICTURES;
const Names = ['Adam Baláž', 'Ema Čierna', 'Šimon Ďurica', 'Žofia Horváthová', 'Čestmír Ábel', 'Lucia Šťastná', 'Matej Chovanec',
  'Hana Cibulková', 'Ondrej Ľupták', 'Sofia Nagyová', 'Tomáš Žilinský', 'Viktória Oravcová', 'Jakub Kováč', 'Nina Šimková',
  'Samuel Dlhý', 'Laura Ťapajová', 'Filip Mráz', 'Zuzana Írová', 'Michal Veselý', 'Karin Červená', 'Dávid Polák', 'Alžbeta Kráľová',
  'Patrik Zelený', 'Natália Hudecová', 'Róbert Uhrin', 'Terézia Benková-Nováková', 'Marek Gál', 'Petra Ondrušová', 'Oliver Fekete', 'Maximilián Rybárik'];
// Long names, as teachers give them: the grid must still show all 15 columns.
const TaskNames = ['K stene', 'Obvod miestnosti', 'Schody z tehál až po strop', 'Zber značiek', 'Pred tehlou', 'Tam a späť',
  'Vežička', 'Had okolo stola', 'Šachovnica zo značiek', 'Pyramída', 'Labyrint s jedným východom', 'Cik-cak', 'Ohrada', 'Kroky z knižnice'];
const Rooms = ['01_k_stene1.zmm', '01_k_stene1.ciel.zmm', '01_k_stene2.zmm', '01_k_stene2.ciel.zmm'];
const Right = 'KYM JE VOLNO ROB\r\n  KROK\r\n*KYM\r\nOZNAC\r\n';
// Wrong in both rooms: it bumps into the wall, turns and marks the wrong square.
const Wrong = 'KROK\r\nKROK\r\nVLAVO\r\nKROK\r\nOPAKUJ 2 KRAT\r\n  KROK\r\n  VPRAVO\r\n*OPAKUJ\r\nOZNAC\r\n';
const Library = 'PRIKAZ DVA\r\n  KROK\r\n  KROK\r\n*PRIKAZ\r\n';
// SKOK is no command: its message comes when the run reaches it.
const WithLibrary = 'POUZI KROKY *\r\nDVA\r\nVLAVO\r\nSKOK\r\nDVA\r\nOZNAC\r\n';

const taskFile = (name, extra = '') => Buffer.from(encode1250(`[Uloha]\r\nNazov=${name}\r\nPopis=Úloha triedy.\r\nMaxKrokov=1000\r\n${extra}` +
  '[Miestnost1]\r\nStart=01_k_stene1.zmm\r\nCiel=01_k_stene1.ciel.zmm\r\n[Miestnost2]\r\nStart=01_k_stene2.zmm\r\nCiel=01_k_stene2.ciel.zmm\r\n'));

const available = [serverExe, zubalRun, path.join(dist, 'ucitel', 'index.html'), path.join(dist, 'core', 'zubal-core.mjs')].every((f) => fs.existsSync(f));
let server, env, work, lesson, page;

// The class of 30 with its 15 tasks (the last a package whose programs use its library), and
// work handed in: solved, failed, opened, not opened.
async function makeLesson() {
  const teacher = new ApiClient(server.url);
  await teacher.call('POST', 'teacher/login', { name: Teacher.name, password: Teacher.password });
  const klass = await teacher.call('POST', 'classes', { name: '7.B' });
  const { pupils } = await teacher.call('POST', `classes/${klass.id}/pupils`, { names: Names.join('\n') });
  const roomFiles = Rooms.map((name) => ({ name, data: fs.readFileSync(path.join(examples, name)).toString('base64') }));
  const tasks = [];
  for (let i = 0; i < 15; ++i) {
    let files;
    if (i < 14) {
      files = [{ name: `uloha${i + 1}.zul`, data: taskFile(`${i + 1}. ${TaskNames[i]}`).toString('base64') }, ...roomFiles];
    } else {
      // A package: the task, its rooms and its library, as zubal-run packs them.
      for (const name of Rooms) fs.copyFileSync(path.join(examples, name), path.join(work, name));
      fs.writeFileSync(path.join(work, 'kniznica.zul'), taskFile(`15. ${TaskNames[13]}`, 'Pouzi=KROKY\r\n'));
      fs.writeFileSync(path.join(work, 'KROKY.ZPP'), Library, 'latin1');
      execFileSync(zubalRun, ['--pack', path.join(work, 'kniznica.zul'), '-o', path.join(work, 'kniznica.zulp')]);
      files = [{ name: 'kniznica.zulp', data: fs.readFileSync(path.join(work, 'kniznica.zulp')).toString('base64') }];
    }
    const task = await teacher.call('POST', 'tasks', { files });
    tasks.push(task);
    await teacher.call('PUT', `classes/${klass.id}/tasks/${task.id}`, { open: true, deadline: null });
  }
  const submissions = [];
  await Promise.all(pupils.map(async (p, i) => {
    const client = new ApiClient(server.url);
    await client.call('POST', 'join', { code: klass.joinCode, name: p.name, word: p.word });
    const send = async (j, text) => {
      const s = await client.call('POST', `my/tasks/${tasks[j].id}/submissions`, Buffer.from(text, 'latin1'));
      submissions.push({ pupil: p, task: tasks[j], id: s.id, text });
    };
    // At most 10 a minute each (the server's limit).
    const reached = (i * 7) % 16;
    for (let j = 0; j < reached && j < 15; ++j) {
      await client.call('GET', `my/tasks/${tasks[j].id}`);
      if (j === 14) await send(j, WithLibrary);
      else if (j < 4 && (i + j) % 3 === 0) await send(j, Wrong);
      else if (j < 4 && (i + j) % 3 === 1) await send(j, Right);
    }
  }));
  for (const s of submissions) {
    for (let tries = 0; !(await teacher.call('GET', `submissions/${s.id}`)).verdict; ++tries) {
      assert.ok(tries < 2000, `a verdict for submission ${s.id}`);
      await new Promise((r) => setTimeout(r, 25));
    }
  }
  return { klass, pupils, tasks, submissions };
}

before(async () => {
  if (!available) return;
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'zubal-grid-'));
  server = await startServer();
  env = await startBrowser();
  lesson = await makeLesson();
  const context = await env.browser.createBrowserContext();
  page = await context.newPage();
  page.setDefaultTimeout(PatientMs);
  await page.setViewport({ width: 1366, height: 768 });
  page.on('pageerror', (e) => console.error('teacher page error:', e.message));
  await teacherLogin(page, server);
  await page.goto(`${server.url}ucitel/#/trieda/${lesson.klass.id}`);
  await page.waitForSelector('#liveState.on');
});
after(async () => {
  await env?.close();
  await server?.stop();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

const skip = !available && `needs ${serverExe}, ${zubalRun}, the built page with the core`;

test('30 pupils × 15 tasks fit a 1366 × 768 projector, legible', { skip, timeout: 5 * PatientMs }, async () => {
  const m = await page.evaluate(() => {
    const box = (el) => el.getBoundingClientRect();
    const cells = [...document.querySelectorAll('#grid td.cell')];
    const texts = [...document.querySelectorAll('#grid th, #grid td')];
    return {
      viewport: [document.documentElement.clientWidth, window.innerHeight],
      pageScroll: document.scrollingElement.scrollWidth - document.scrollingElement.clientWidth,
      gridScroll: (() => { const w = document.querySelector('.grid-wrap'); return [w.scrollWidth - w.clientWidth, w.scrollHeight - w.clientHeight]; })(),
      cells: cells.length,
      rows: document.querySelectorAll('#grid tbody tr').length,
      columns: document.querySelectorAll('#grid th.task').length,
      rightmost: Math.max(...texts.map((el) => box(el).right)),
      lowest: Math.max(...texts.map((el) => box(el).bottom)),
      smallestCell: Math.min(...cells.map((el) => Math.min(box(el).width, box(el).height))),
      smallestFont: Math.min(...texts.map((el) => parseFloat(getComputedStyle(el.firstElementChild ?? el).fontSize))),
      // A name cut short: what it shows is narrower than what it holds.
      cutNames: [...document.querySelectorAll('#grid tbody th.name')].filter((el) => el.scrollWidth > el.clientWidth).map((el) => el.textContent),
      // A task's name cut short must be whole in its tooltip.
      cutTasks: [...document.querySelectorAll('#grid th.task')].filter((el) => el.firstElementChild.scrollHeight > el.firstElementChild.clientHeight)
        .map((el) => [el.textContent, el.title.split('\n')[0]]),
      states: [...new Set(cells.map((el) => el.dataset.state))].sort(),
    };
  });
  assert.deepEqual([m.rows, m.columns, m.cells], [30, 15, 450]);
  assert.deepEqual(m.states, ['failed', 'not_opened', 'solved', 'working'], 'a lesson in its middle');
  assert.equal(m.pageScroll, 0, 'no horizontal scroll of the page');
  assert.equal(m.gridScroll[0], 0, 'no horizontal scroll of the grid');
  assert.ok(m.rightmost <= m.viewport[0], `every cell inside the width (${m.rightmost} of ${m.viewport[0]})`);
  assert.ok(m.smallestFont >= 12, `font ${m.smallestFont} px`);
  assert.ok(m.smallestCell >= 20, `cells ${m.smallestCell} px`);
  assert.deepEqual(m.cutNames, [], 'pupils\' names whole');
  assert.ok(m.cutTasks.length > 0, 'long task names abbreviated');
  for (const [name, title] of m.cutTasks) assert.equal(title, name, 'a task\'s whole name in its tooltip');
  // All 30 rows on the screen at once, without scrolling.
  assert.equal(m.gridScroll[1], 0, 'no vertical scroll of the grid');
  assert.ok(m.lowest <= m.viewport[1], `the last row inside the height (${m.lowest} of ${m.viewport[1]})`);
  if (pictures) await page.screenshot({ path: path.join(pictures, 'lesson-grid-30x15.png') });
});

// What zubal-run says after `steps` statements of `program` in the task's room `room`
// (libraries beside the program): the mark (the line last reported by the statement about to
// run or one before it: a library's statements report none; 0 once the program has ended),
// the pose and the messages.
function runnerAfter(program, room, steps) {
  const file = path.join(work, 'program.zpp');
  fs.writeFileSync(file, program, 'latin1');
  const run = (max) => {
    const args = ['--room', path.join(examples, room), '--max-steps', String(max), '--trace', '--pose', file];
    try {
      return { lines: execFileSync(zubalRun, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).split('\n').filter(Boolean), ended: true };
    } catch (e) {
      return { lines: e.stdout.split('\n').filter(Boolean), ended: false };
    }
  };
  const traced = (lines) => lines.filter((l) => /^#\d+$/.test(l));
  const now = run(steps);
  const last = traced(run(steps + 1).lines).at(-1);
  return {
    line: now.ended || !last ? 0 : Number(last.slice(1)),
    pose: now.lines.at(-1),
    messages: now.lines.filter((l) => !/^#\d+$/.test(l) && !l.startsWith('Zubal: ')),
  };
}

// What the page shows: the marked line of the program, the pose under the room, the messages.
const shown = () => page.evaluate(() => {
  const lines = [...document.querySelectorAll('#submissionProgram .cm-line')];
  return {
    line: lines.findIndex((l) => l.classList.contains('zc-exec-line')) + 1,
    pose: document.querySelector('#runPose').textContent,
    messages: [...document.querySelectorAll('#submissionMessages li')].map((li) => li.textContent),
    state: document.querySelector('#runState').textContent,
    timeline: document.querySelector('#timeline').hidden ? '' : document.querySelector('#timelineText').textContent,
  };
});

async function key(name, shift = false) {
  if (shift) await page.keyboard.down('Shift');
  await page.keyboard.press(name);
  if (shift) await page.keyboard.up('Shift');
}

async function openSubmission(pupil, task) {
  await page.click(`td.cell[data-pupil="${pupil.id}"][data-task="${task.id}"]`);
  await page.waitForFunction((id) => document.querySelector('#submissionDlg').dataset.shown === String(id) && !document.querySelector('#submissionRun').hidden,
    { timeout: 60000 }, lesson.submissions.find((s) => s.pupil.id === pupil.id && s.task.id === task.id).id);
}

// After each step the page must show what zubal-run gives after as many statements.
async function expectStep(program, room, steps, what) {
  const want = runnerAfter(program, room, steps);
  await page.waitForFunction((w) => {
    const lines = [...document.querySelectorAll('#submissionProgram .cm-line')];
    return lines.findIndex((l) => l.classList.contains('zc-exec-line')) + 1 === w.line && document.querySelector('#runPose').textContent === w.pose;
  }, { timeout: PatientMs }, want).catch(() => {});
  const got = await shown();
  assert.deepEqual({ line: got.line, pose: got.pose, messages: got.messages }, want, `${what}: after ${steps} statements`);
}

test('a failed submission runs step by step in its first failing room, as zubal-run runs it', { skip, timeout: 5 * PatientMs }, async () => {
  const { pupil, task } = lesson.submissions.find((s) => s.text === Wrong && s.task === lesson.tasks[0]);
  await openSubmission(pupil, task);
  // The check left room 1 failing: it is chosen, shown as the program left it, beside its goal.
  assert.equal(await page.$eval('#runRoom', (el) => el.value), '0');
  assert.match(await page.$eval('#finalCaption', (el) => el.textContent), /ako ju program nechal/);
  await page.$eval('#delay', (el) => { el.value = '0'; el.dispatchEvent(new Event('input')); });

  // Krok: F7 starts and stops before the first statement; each next one lets one through.
  await key('F7');
  await expectStep(Wrong, Rooms[0], 0, 'F7');
  for (let steps = 1; steps <= 6; ++steps) {
    if (steps % 2) await key('F7');
    else await page.click('#submissionRun [data-cmd=step]');
    await expectStep(Wrong, Rooms[0], steps, 'Krok');
  }
  assert.equal((await shown()).timeline, 'Krok 7 z 7');
  // Späť: back two statements, the room and the mark as they were there; then on again.
  await key('F7', true);
  await page.click('#submissionRun [data-cmd=stepBack]');
  await expectStep(Wrong, Rooms[0], 4, 'Späť');
  assert.equal((await shown()).timeline, 'Krok 5 z 7');
  await key('F7');
  await expectStep(Wrong, Rooms[0], 5, 'Krok after Späť');

  // Spustiť at the slider's speed, Pauza: it holds where the core stands, as zubal-run does.
  const setDelay = (ms) => page.$eval('#delay', (el, v) => { el.value = String(v); el.dispatchEvent(new Event('input')); }, ms);
  await setDelay(1000);
  await key('F9');
  await page.waitForFunction(() => document.querySelector('#runState').textContent === 'Beží');
  await new Promise((r) => setTimeout(r, 300));
  await key('F2');
  // Paused in the wait after a statement: the timeline follows once that wait is over.
  await page.waitForFunction(() => document.querySelector('#runState').textContent === 'Pauza' && !document.querySelector('#timelineSlider').disabled);
  const at = Number(/Krok (\d+) z/.exec((await shown()).timeline)[1]);
  assert.ok(at > 6, `the run went on (statement ${at})`);
  await expectStep(Wrong, Rooms[0], at - 1, 'Pauza');

  // Spustiť runs it to its end: the room and the messages of the whole run.
  await setDelay(0);
  await key('F9');
  await page.waitForFunction(() => document.querySelector('#runState').textContent === 'Pripravený');
  const end = runnerAfter(Wrong, Rooms[0], 1000);
  assert.deepEqual(await shown(), { line: 0, pose: end.pose, messages: end.messages, state: 'Pripravený', timeline: '' });

  // Od začiatku: the start room again; another room runs from its own start.
  await page.click('#submissionRun [data-cmd=restart]');
  assert.equal((await shown()).pose, runnerAfter(Wrong, Rooms[0], 0).pose);
  await page.select('#runRoom', '1');
  assert.match(await page.$eval('#goalCaption', (el) => el.textContent), /Cieľ miestnosti 2/);
  for (let steps = 0; steps <= 3; ++steps) {
    await key('F7');
    await expectStep(Wrong, Rooms[2], steps, 'room 2');
  }
  if (pictures) await page.screenshot({ path: path.join(pictures, 'lesson-step.png') });
  await page.keyboard.down('Control');
  await page.keyboard.press('F2');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.querySelector('#runState').textContent === 'Pripravený');
  await page.click('#submissionClose');
});

test('a program of a package task finds the package\'s library while stepping', { skip, timeout: 5 * PatientMs }, async () => {
  const { pupil, task } = lesson.submissions.find((s) => s.text === WithLibrary);
  await openSubmission(pupil, task);
  // The library's copy beside the program, for zubal-run.
  fs.writeFileSync(path.join(work, 'KROKY.ZPP'), Library, 'latin1');
  await page.$eval('#delay', (el) => { el.value = '0'; el.dispatchEvent(new Event('input')); });
  await page.click('#submissionRun [data-cmd=restart]');
  const room = Rooms[2 * Number(await page.$eval('#runRoom', (el) => el.value))];
  for (let steps = 0; steps <= 8; ++steps) {
    await key('F7');
    await expectStep(WithLibrary, room, steps, 'with a library');
  }
  await page.click('#submissionClose');
});
