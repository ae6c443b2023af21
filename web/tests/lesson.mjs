// A whole lesson, end to end: the real zubal-server on a temporary folder, the teacher's
// pages and pupils' pages in headless chromium, the rest of the class through the API.
//   node --test tests/lesson.mjs       (pictures of a lesson: tests/screenshot_lesson.mjs)
// The teacher logs in, makes a class of 30, uploads a task and opens it; the pupils join and
// hand in right, wrong and endless programs; every cell of the live grid must show the
// pupil's state within a second of the verdict; a pupil offline for a while hands in when
// back and the grid catches up; the CSV says what the grid shows.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser, dist } from './browser.mjs';
import { startServer, serverExe, zubalRun, ApiClient, teacherLogin } from './lesson_server.mjs';
import { programs } from './task_case.mjs';
import { pupilPageSteps } from './lesson_pupil.mjs';
import { PatientMs } from './page_waits.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const examples = path.join(root, 'examples', 'ulohy');
const taskFiles = ['01_k_stene.zul', '01_k_stene1.zmm', '01_k_stene1.ciel.zmm', '01_k_stene2.zmm', '01_k_stene2.ciel.zmm'].map((f) => path.join(examples, f));
const Names = ['Adam Baláž', 'Ema Čierna', 'Šimon Ďurica', 'Žofia Horváthová', 'Čestmír Ábel', 'Lucia Šťastná', 'Matej Chovanec',
  'Hana Cibulková', 'Ondrej Ľupták', 'Sofia Nagyová', 'Tomáš Žilinský', 'Viktória Oravcová', 'Jakub Kováč', 'Nina Šimková',
  'Samuel Dlhý', 'Laura Ťapajová', 'Filip Mráz', 'Zuzana Íro', 'Michal Veselý', 'Karin Červená', 'Dávid Polák', 'Alžbeta Kráľová',
  'Patrik Zelený', 'Natália Hudecová', 'Róbert Uhrin', 'Terézia Benková', 'Marek Gál', 'Petra Ondrušová', 'Oliver Fekete', 'Iveta Rybárová'];

const available = fs.existsSync(serverExe) && fs.existsSync(zubalRun) && fs.existsSync(path.join(dist, 'ucitel', 'index.html')) && fs.existsSync(path.join(dist, 'core', 'zubal-core.mjs'));
let server, env;
before(async () => {
  if (!available) return;
  server = await startServer();
  env = await startBrowser();
});
after(async () => {
  await env?.close();
  await server?.stop();
});

// The state each pupil's cell must reach, from what he handed in: [verdict statuses].
function expectedCell(statuses) {
  if (!statuses.length) return { state: 'working', tries: 0 };
  return { state: statuses.includes('solved') ? 'solved' : 'failed', tries: statuses.length };
}

async function waitVerdict(client, taskId, submissionId) {
  for (const end = Date.now() + PatientMs; Date.now() < end;) {
    const s = await client.call('GET', `submissions/${submissionId}`);
    if (s.verdict) return s;
    await new Promise((r) => setTimeout(r, 25));
  }
  throw new Error(`no verdict for submission ${submissionId}`);
}

test('a lesson: the class joins, hands in, and the teacher sees it live', { skip: !available && `needs ${serverExe}, ${zubalRun}, the built page with the core`, timeout: 5 * PatientMs }, async () => {
  const started = Date.now();
  const teacher = await env.browser.createBrowserContext();
  const page = await teacher.newPage();
  page.setDefaultTimeout(PatientMs);
  await page.setViewport({ width: 1366, height: 768 });
  page.on('pageerror', (e) => console.error('teacher page error:', e.message));
  let promptAnswer = '';
  page.on('dialog', (d) => d.accept(d.type() === 'prompt' ? promptAnswer : undefined));

  // Log in, make the class, paste the names.
  const bare = await fetch(`${server.url}ucitel`, { redirect: 'manual' });
  assert.equal(`${bare.status} ${bare.headers.get('location')}`, '301 /ucitel/');
  await teacherLogin(page, server);
  await page.type('input[name=className]', '5.A');
  await page.click('form.inline button[type=submit]');
  await page.waitForSelector('#pupilNames');
  await page.$eval('#pupilNames', (el, names) => { el.value = names; }, Names.join('\n'));
  await page.click('form.add-pupils button[type=submit]');
  await page.waitForFunction((n) => document.querySelectorAll('tr[data-pupil]').length === n, {}, Names.length);
  const words = Object.fromEntries(await page.$$eval('tr[data-pupil]', (rows) => rows.map((r) => [r.children[1].textContent, r.querySelector('.word').textContent])));
  const code = await page.$eval('#joinCode', (el) => el.textContent);
  const classId = Number(/trieda\/(\d+)/.exec(page.url())[1]);
  assert.equal(Object.keys(words).length, 30);
  assert.ok(Object.values(words).every((w) => w.length >= 4 && !w.includes('•')), 'every new pupil shows his word once');
  // A name typed wrong, mended: the pupil joins with the new one.
  const typo = Names.indexOf('Zuzana Íro');
  promptAnswer = 'Zuzana Írová';
  await page.evaluate(() => [...document.querySelectorAll('tr[data-pupil]')].find((r) => r.children[1].textContent === 'Zuzana Íro').querySelector('button').click());
  await page.waitForFunction(() => [...document.querySelectorAll('tr[data-pupil] td:nth-child(2)')].some((td) => td.textContent === 'Zuzana Írová'));
  words[promptAnswer] = words[Names[typo]];
  Names[typo] = promptAnswer;

  // Upload the tasks (one as its files, one as a package) and open them for the class.
  const packDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zubal-lesson-pack-'));
  const pack = path.join(packDir, 'schody.zulp');
  execFileSync(zubalRun, ['--pack', path.join(examples, '03_schody.zul'), '-o', pack]);
  for (const [files, name] of [[taskFiles, 'K stene'], [[pack], 'Schody']]) {
    await page.goto(`${server.url}ucitel/#/ulohy`);
    await page.waitForSelector('#uploadTask');
    const input = await page.$('input[type=file]');
    await input.uploadFile(...files);
    await page.waitForFunction((n) => [...document.querySelectorAll('table.tasks strong')].some((s) => s.textContent === n), {}, name);
  }
  fs.rmSync(packDir, { recursive: true, force: true });
  await page.goto(`${server.url}ucitel/#/trieda/${classId}/ulohy`);
  await page.waitForSelector('input[type=checkbox][data-task]');
  const [taskId, packageTaskId] = await page.$$eval('input[type=checkbox][data-task]', (list) => list.map((el) => Number(el.dataset.task)));
  for (const id of [taskId, packageTaskId]) {
    await page.click(`input[type=checkbox][data-task="${id}"]`);
    // The row's time of change shows once the server has stored it.
    await page.waitForFunction((n) => document.querySelector(`input[data-task="${n}"]`).closest('tr').lastElementChild.textContent !== '', {}, id);
  }

  // The grid, watched: when each cell first shows each state.
  await page.goto(`${server.url}ucitel/#/trieda/${classId}`);
  await page.waitForSelector('#liveState.on');
  await page.evaluate(() => {
    window.seen = {};
    const note = () => {
      for (const td of document.querySelectorAll('td.cell')) {
        const key = `${td.dataset.pupil}/${td.dataset.task}/${td.dataset.state}/${td.dataset.tries}`;
        window.seen[key] ??= Date.now();
      }
    };
    new MutationObserver(note).observe(document.querySelector('#grid'), { childList: true, subtree: true });
    note();
  });

  // The pupils: most through the API, a few in their own pages (one of them offline for a while).
  const pupilsByName = {};
  const handedIn = {};  // name → [{id, status, checked}]
  const clients = Names.slice(3).map((name) => ({ name, client: new ApiClient(server.url) }));
  await Promise.all(clients.map(async ({ name, client }) => {
    const me = await client.call('POST', 'join', { code: code.toLowerCase(), name, word: words[name] });
    pupilsByName[name] = me;
    await client.call('GET', `my/tasks/${taskId}`);
  }));
  const mix = [['right'], ['memorised'], ['endless', 'right'], ['compileError'], ['memorised', 'endless'], []];
  await Promise.all(clients.map(async ({ name, client }, i) => {
    handedIn[name] = [];
    for (const program of mix[i % mix.length]) {
      const s = await client.call('POST', `my/tasks/${taskId}/submissions`, Buffer.from(programs[program], 'latin1'), { headers: { 'Content-Type': 'application/octet-stream' } });
      const done = await waitVerdict(client, taskId, s.id);
      handedIn[name].push({ id: s.id, status: done.verdict.status, checked: done.verdict.checked });
    }
  }));
  const pagePupils = await pupilPageSteps({ env, server, code, words, names: Names.slice(0, 3), taskId, packageTaskId });
  Object.assign(handedIn, pagePupils.handedIn);

  // Every cell as expected, and shown within a second of its last verdict.
  const grid = await page.evaluate(() => window.zubalTeacher.grid.grid);
  const pupilIds = Object.fromEntries(grid.pupils.map((p) => [p.name, p.id]));
  let slowest = 0;
  for (const name of Names) {
    const list = handedIn[name] ?? [];
    const want = handedIn[name] ? expectedCell(list.map((s) => s.status)) : { state: 'not_opened', tries: 0 };
    const key = `${pupilIds[name]}/${taskId}/${want.state}/${want.tries}`;
    assert.equal(await page.$eval(`td.cell[data-pupil="${pupilIds[name]}"][data-task="${packageTaskId}"]`, (td) => td.dataset.state),
      name === Names[0] ? 'working' : 'not_opened', `${name}: the package task`);
    await page.waitForFunction((k) => window.seen[k], { timeout: PatientMs }, key).catch(() => {});
    const shown = await page.evaluate((k) => window.seen[k], key);
    assert.ok(shown, `${name}: the grid never showed ${want.state} ${want.tries}`);
    if (list.length) {
      const delay = shown - list[list.length - 1].checked;
      slowest = Math.max(slowest, delay);
      assert.ok(delay < 1000, `${name}: the grid showed the verdict ${delay} ms after it`);
    }
  }

  // The CSV says what the grid shows.
  const csv = await page.evaluate(async (id) => (await fetch(`../api/classes/${id}/progress.csv`)).text(), classId);
  const StateWords = { not_opened: 'neotvorená', working: 'rozpracovaná', checking: 'kontroluje sa', failed: 'nesplnená', solved: 'splnená' };
  const rows = Object.fromEntries(await page.$$eval('#grid tbody tr', (list) => list.map((r) => [r.querySelector('th').textContent,
    [...r.querySelectorAll('td.cell')].map((td) => [td.dataset.state, td.dataset.tries])])));
  const headers = await page.$$eval('#grid th.task', (list) => list.map((th) => th.textContent));
  const lines = csv.replace(/^\uFEFF/, '').trim().split('\r\n');
  assert.equal(lines.length, Names.length + 1);
  assert.deepEqual(lines[0].split(';').filter((_, i) => i % 2 === 1), headers);
  for (const line of lines.slice(1)) {
    const [name, ...fields] = line.split(';');
    assert.deepEqual(fields, rows[name].flatMap(([state, tries]) => [StateWords[state], tries]), name);
  }

  // A failed submission opened from the grid: the program, the verdict, the failing room.
  const failing = Names.find((n) => (handedIn[n] ?? []).length && handedIn[n].at(-1).status === 'not_solved' && !handedIn[n].some((s) => s.status === 'solved'));
  await page.click(`td.cell[data-pupil="${pupilIds[failing]}"]`);
  await page.waitForSelector('#submissionDlg[data-shown]', { timeout: PatientMs });
  assert.match(await page.$eval('#submissionVerdict', (el) => el.textContent), /nesplnená/);
  assert.ok(await page.$eval('#finalRoom', (c) => c.width > 0 && !c.closest('[hidden]')));
  await page.click('#submissionClose');
  console.log(`lesson: ${Names.length} pupils, slowest grid update ${slowest} ms after the verdict, ${((Date.now() - started) / 1000).toFixed(1)} s`);
  await teacher.close();
});
