// Pictures of a lesson for docs/: the teacher's grid in the middle of a lesson, a pupil's
// submission with its failing room, the login cards, and a pupil's list of the class's tasks.
//   node tests/screenshot_lesson.mjs [OUT_DIR]      (docs/ by default)
// Uses the real zubal-server (build/bin) on a temporary folder, as the lesson test does.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser } from './browser.mjs';
import { startServer, ApiClient, Teacher, teacherLogin } from './lesson_server.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const out = path.resolve(process.argv[2] || path.join(root, 'docs'));
const examples = path.join(root, 'examples', 'ulohy');
const Tasks = ['01_k_stene', '02_obvod', '03_schody', '04_zber', '05_pred_tehlou', '06_tam_a_spat'];
const Names = ['Adam Baláž', 'Ema Čierna', 'Šimon Ďurica', 'Žofia Horváthová', 'Čestmír Ábel', 'Lucia Šťastná', 'Matej Chovanec',
  'Hana Cibulková', 'Ondrej Ľupták', 'Sofia Nagyová', 'Tomáš Žilinský', 'Viktória Oravcová', 'Jakub Kováč', 'Nina Šimková',
  'Samuel Dlhý', 'Laura Ťapajová', 'Filip Mráz', 'Zuzana Íro', 'Michal Veselý', 'Karin Červená', 'Dávid Polák', 'Alžbeta Kráľová',
  'Patrik Zelený', 'Natália Hudecová', 'Róbert Uhrin', 'Terézia Benková', 'Marek Gál', 'Petra Ondrušová', 'Oliver Fekete', 'Iveta Rybárová'];
const Wrong = 'KROK\r\nKROK\r\nKROK\r\nKROK\r\nOZNAC\r\n';
const Broken = 'OPAKUJ 3 KRAT\r\n  KROK\r\n';

const server = await startServer();
const env = await startBrowser();
try {
  const teacher = new ApiClient(server.url);
  await teacher.call('POST', 'teacher/login', { name: Teacher.name, password: Teacher.password });
  const klass = await teacher.call('POST', 'classes', { name: '5.A' });
  const { pupils } = await teacher.call('POST', `classes/${klass.id}/pupils`, { names: Names.join('\n') });
  const taskIds = [];
  for (const [i, t] of Tasks.entries()) {
    const text = fs.readFileSync(path.join(examples, `${t}.zul`), 'latin1');
    const files = [`${t}.zul`, ...[...text.matchAll(/^(?:Start|Ciel)=(.*?)\s*$/gm)].map((m) => m[1])]
      .map((name) => ({ name, data: fs.readFileSync(path.join(examples, name)).toString('base64') }));
    const task = await teacher.call('POST', 'tasks', { files });
    taskIds.push(task.id);
    await teacher.call('PUT', `classes/${klass.id}/tasks/${task.id}`, { open: true, deadline: i === 5 ? Date.now() + 7 * 86400000 : null });
  }
  // Each pupil has come so far: the tasks before his own solved, his own failed a few times
  // or just opened, the rest not opened.
  await Promise.all(pupils.map(async (p, i) => {
    const client = new ApiClient(server.url);
    await client.call('POST', 'join', { code: klass.joinCode, name: p.name, word: p.word });
    const reached = (i * 7) % 6;
    const send = (task, text) => client.call('POST', `my/tasks/${task}/submissions`, Buffer.from(text, 'latin1'));
    for (let j = 0; j <= reached; ++j) {
      await client.call('GET', `my/tasks/${taskIds[j]}`);
      const solution = fs.readFileSync(path.join(root, 'tests', 'tasks', 'data', `${Tasks[j]}.zpp`), 'latin1');
      if (j < reached) {
        if ((i + j) % 3 === 0) await send(taskIds[j], Wrong);
        await send(taskIds[j], solution);
      } else if (i % 4 === 1) {
        await send(taskIds[j], i % 8 === 1 ? Broken : Wrong);
        if (i % 3 === 0) await send(taskIds[j], Wrong);
      }
    }
  }));
  await new Promise((r) => setTimeout(r, 1500));

  // The teacher's grid, and a failed submission opened from it.
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1366, height: 768 });
  await teacherLogin(page, server);
  await page.goto(`${server.url}ucitel/#/trieda/${klass.id}`);
  await page.waitForSelector('#liveState.on');
  await page.screenshot({ path: path.join(out, 'lesson-grid.png') });
  await page.click('td.cell.failed');
  await page.waitForSelector('#submissionDlg[data-shown]', { timeout: 20000 });
  await page.screenshot({ path: path.join(out, 'lesson-submission.png') });
  await page.click('#submissionClose');

  // The login cards of the first pupils, as printed.
  const cards = await page.evaluate(async (id, ids) => {
    const csrf = window.zubalTeacher.api.csrf;
    const r = await fetch(`../api/classes/${id}/cards`, { method: 'POST', headers: { 'X-CSRF-Token': csrf, 'Content-Type': 'application/json' }, body: JSON.stringify({ pupils: ids }) });
    return r.text();
  }, klass.id, pupils.slice(0, 8).map((p) => p.id));
  const print = await context.newPage();
  await print.setViewport({ width: 794, height: 1123 });
  await print.setContent(cards);
  await print.screenshot({ path: path.join(out, 'lesson-cards.png') });

  // A pupil's list of the class's tasks in the workbench.
  const pupilContext = await env.browser.createBrowserContext();
  const pupil = await pupilContext.newPage();
  await pupil.setViewport({ width: 1366, height: 768 });
  const fresh = (await teacher.call('POST', `pupils/${pupils[9].id}/word`, {})).pupil;
  await pupil.goto(`${server.url}?notips&nosw`);
  await pupil.waitForSelector('body[data-ready]');
  await pupil.evaluate(() => document.querySelector('[data-cmd=joinClass]').click());
  await pupil.type('#joinCode', klass.joinCode);
  await pupil.keyboard.press('Enter');
  await pupil.waitForSelector('#joinStep2:not([hidden])');
  await pupil.select('#joinNames', fresh.name);
  await pupil.type('#joinWord', fresh.word);
  await pupil.keyboard.press('Enter');
  await pupil.waitForSelector('#classTasksDlg[open] li[data-task]');
  await pupil.screenshot({ path: path.join(out, 'lesson-pupil-tasks.png') });
  console.log(`lesson pictures in ${out}`);
} finally {
  await env.close();
  await server.stop();
}
