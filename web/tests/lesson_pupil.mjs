// The pupils of the lesson test who work in their own pages, with the workbench's Trieda
// menu: join (code, name, word), the class's tasks, open one, F10 to check and hand in.
// One stays logged in across a reload and finds his program as he left it; one works
// offline for a while: his submission waits in the browser, marked, and goes when back.
import assert from 'node:assert/strict';
import { programs } from './task_case.mjs';
import { PatientMs } from './page_waits.mjs';

// Until this browser's own copy of a class task's program (kept a moment after typing)
// holds `text`.
export function waitOwnCopy(page, text) {
  return page.waitForFunction(async (t) => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('zubalpp-trieda');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    try {
      if (!db.objectStoreNames.contains('work')) return false;
      const all = await new Promise((resolve, reject) => {
        const request = db.transaction('work').objectStore('work').getAll();
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      return all.some((work) => work.text === t);
    } finally {
      db.close();
    }
  }, { timeout: PatientMs, polling: 100 }, text);
}

export async function openPage(env, server) {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(PatientMs);
  await page.setViewport({ width: 1366, height: 768 });
  page.on('pageerror', (e) => console.error('pupil page error:', e.message));
  await page.goto(`${server.url}?notips&nosw`);
  await page.waitForSelector('body[data-ready]');
  return { context, page };
}

export const clickMenu = (page, cmd) => page.evaluate((c) => document.querySelector(`[data-cmd=${c}]`).click(), cmd);

export async function join(page, code, name, word) {
  await clickMenu(page, 'joinClass');
  await page.waitForSelector('#joinDlg[open] #joinCode');
  await page.type('#joinCode', code);
  await page.keyboard.press('Enter');
  await page.waitForSelector('#joinStep2:not([hidden])');
  await page.select('#joinNames', name);
  await page.type('#joinWord', word);
  await page.keyboard.press('Enter');
  await page.waitForSelector('#classTasksDlg[open] li[data-task]');
}

export async function openTask(page, taskId) {
  await page.click(`#classTaskList li[data-task="${taskId}"] button`);
  await page.waitForFunction((id) => !document.querySelector('#taskPanel').hidden && document.querySelector('#classLine').dataset.task === String(id), {}, taskId);
}

// F10 with the program typed: the page's own check, and the server's verdict beside it.
async function handIn(page, text) {
  await page.evaluate((t) => window.zubal.editor.setText(t), text);
  await page.click('.cm-content');
  await page.keyboard.press('F10');
}

async function serverVerdict(page) {
  await page.waitForFunction(() => document.querySelector('#classLine').dataset.submission, { timeout: PatientMs });
  const id = await page.$eval('#classLine', (el) => el.dataset.submission);
  const s = await page.evaluate(async (i) => (await fetch(`api/submissions/${i}`)).json(), id);
  return { id: s.id, status: s.verdict.status, checked: s.verdict.checked, line: await page.$eval('#classLine', (el) => el.textContent) };
}

export async function pupilPageSteps({ env, server, code, words, names, taskId, packageTaskId }) {
  const handedIn = {};
  const [first, second, offline] = names;

  // The first: joins, sees the task list, hands in a wrong program, then the right one.
  const a = await openPage(env, server);
  await join(a.page, code, first, words[first]);
  // A task the teacher uploaded as its package opens with its rooms as well.
  await openTask(a.page, packageTaskId);
  assert.equal(await a.page.$eval('#taskName', (el) => el.textContent), 'Schody');
  assert.equal(await a.page.$$eval('#taskRooms [role=tab]', (l) => l.length), 2);
  await clickMenu(a.page, 'classTasks');
  await a.page.waitForSelector('#classTasksDlg[open] li[data-task]');
  await openTask(a.page, taskId);
  assert.equal(await a.page.$eval('#taskName', (el) => el.textContent), 'K stene');
  await handIn(a.page, programs.memorised);
  const wrong = await serverVerdict(a.page);
  assert.equal(wrong.status, 'not_solved');
  assert.match(wrong.line, /nesplnená · miestnosti 1 z 2/);
  // The page checks it too (its own check may end after the server's).
  await a.page.waitForFunction(() => /Miestnosť 2 nie je splnená/.test(document.querySelector('#messages').textContent));
  // A reload: still logged in, and the program typed since is back when the task opens.
  await a.page.evaluate((t) => window.zubal.editor.setText(t), `// ešte skúšam\n${programs.right}`);
  await waitOwnCopy(a.page, `// ešte skúšam\n${programs.right}`.replace(/\r\n/g, '\n'));
  await a.page.reload();
  await a.page.waitForSelector('body[data-ready]');
  await a.page.waitForFunction((n) => document.querySelector('#classMark').textContent.startsWith(n), {}, first);
  await clickMenu(a.page, 'classTasks');
  await a.page.waitForSelector('#classTasksDlg[open] li[data-task]');
  assert.match(await a.page.$eval('.task-state', (el) => el.textContent), /nesplnená \(pokusov: 1\)/);
  await openTask(a.page, taskId);
  assert.equal(await a.page.evaluate(() => window.zubal.editor.getText()), `// ešte skúšam\n${programs.right}`.replace(/\r\n/g, '\n'));
  await handIn(a.page, programs.right);
  const right = await serverVerdict(a.page);
  assert.equal(right.status, 'solved');
  handedIn[first] = [wrong, right];
  await a.context.close();

  // The second: a program that never stops.
  const b = await openPage(env, server);
  await join(b.page, code, second, words[second]);
  await openTask(b.page, taskId);
  await handIn(b.page, programs.endless);
  handedIn[second] = [await serverVerdict(b.page)];
  await b.context.close();

  // The third works offline: F10 keeps the submission in the browser, marked, until the
  // network is back.
  const c = await openPage(env, server);
  await join(c.page, code, offline, words[offline]);
  await openTask(c.page, taskId);
  await c.page.setOfflineMode(true);
  await handIn(c.page, programs.right);
  await c.page.waitForFunction(() => document.querySelector('#classMark').textContent.includes('⇡ 1'));
  assert.match(await c.page.$eval('#classLine', (el) => el.textContent), /Bez siete/);
  await new Promise((r) => setTimeout(r, 1500));
  await c.page.setOfflineMode(false);
  handedIn[offline] = [await serverVerdict(c.page)];
  assert.equal(handedIn[offline][0].status, 'solved');
  assert.ok(!(await c.page.$eval('#classMark', (el) => el.textContent)).includes('⇡'), 'the mark goes when it is sent');

  await c.context.close();
  return { handedIn };
}
