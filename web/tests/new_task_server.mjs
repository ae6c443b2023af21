// A task made in the page goes to the real class server: the page served by zubal-server,
// a teacher logged in, Úloha → Nová úloha…, saved and uploaded with *Nahrať do triedy*; the
// server keeps the package and reads its two rooms; without a session the server's refusal
// is shown.
//   node --test tests/new_task_server.mjs   (needs build/bin/zubal-server and the built page)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startBrowser, dist } from './browser.mjs';
import { PatientMs } from './page_waits.mjs';
import { startServer, serverExe, Teacher } from './lesson_server.mjs';
import { setRoom, setProgram, status, act, openDialog, programs } from './e2e_new_task.mjs';

const available = fs.existsSync(serverExe) && fs.existsSync(path.join(dist, 'core', 'zubal-core.mjs'));
let server, env;
before(async () => {
  if (!available) return;
  server = await startServer({ workers: 1 });
  env = await startBrowser();
});
after(async () => {
  await env?.close();
  await server?.stop();
});

const api = (page, method, p, body) => page.evaluate(async (m, u, b) => {
  const headers = { 'Content-Type': 'application/json' };
  const me = await fetch('api/me');
  if (me.ok) headers['X-CSRF-Token'] = (await me.json()).csrf;
  const response = await fetch(`api/${u}`, { method: m, headers, body: b === undefined ? undefined : JSON.stringify(b) });
  return { status: response.status, body: response.status === 204 ? null : await response.json() };
}, method, p, body);

test('a task made in the page is uploaded to the class server', { skip: !available && `needs ${serverExe} and the built page with the core`, timeout: 5 * PatientMs }, async () => {
  const context = await env.browser.createBrowserContext();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zubal-new-task-server-'));
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(PatientMs);
    await page.setViewport({ width: 1366, height: 820 });
    await page.goto(`${server.url}?notips&nosw`);
    await page.waitForSelector('body[data-ready]');
    const cdp = await page.createCDPSession();
    await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
    assert.equal((await api(page, 'POST', 'teacher/login', Teacher)).status, 200);

    await openDialog(page);
    await page.waitForFunction(() => !document.querySelector('#newTaskUpload').hidden);
    await page.type('#newTaskName', 'Ku stene');
    await setProgram(page, programs.right);
    for (const room of ['01_k_stene1.zmm', '01_k_stene2.zmm']) {
      await setRoom(page, room);
      await act(page, 'newTaskAdd');
    }
    await act(page, 'newTaskSave');
    assert.match(await status(page), /^Úloha je uložená ako ku_stene\.zulp/);
    await act(page, 'newTaskUpload');
    assert.match(await status(page), /^Úloha Ku stene je na serveri/);
    const tasks = (await api(page, 'GET', 'tasks')).body;
    assert.deepEqual(tasks.map(({ name, mainFile, rooms }) => ({ name, mainFile, rooms })),
      [{ name: 'Ku stene', mainFile: 'ku_stene.zulp', rooms: 2 }]);

    // Logged out meanwhile: the server's refusal is said in the box, nothing is added.
    assert.equal((await api(page, 'POST', 'logout')).status, 204);
    await act(page, 'newTaskUpload');
    assert.ok(await page.$eval('#newTaskStatus', (e) => e.classList.contains('error')));
    assert.notEqual(await status(page), '');
    assert.equal((await api(page, 'POST', 'teacher/login', Teacher)).status, 200);
    assert.equal((await api(page, 'GET', 'tasks')).body.length, 1);
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
