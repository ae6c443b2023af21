// What a pupil types in a class task reaches the class server as his draft and comes back
// on another computer: typed in one browser and the page closed, it opens in a fresh
// browser (another computer) that joins as the same pupil; typed there offline, it waits,
// marked, and goes when the network is back; the first browser then opens the newer
// program and keeps its own in reach (Súbor → Obnoviť predchádzajúcu prácu).
//   node --test tests/lesson_drafts.mjs   (needs build/bin/zubal-server and the built page)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser, dist } from './browser.mjs';
import { startServer, serverExe, ApiClient, Teacher } from './lesson_server.mjs';
import { openPage, clickMenu, join, openTask, waitOwnCopy } from './lesson_pupil.mjs';
import { PatientMs } from './page_waits.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const examples = path.join(root, 'examples', 'ulohy');
const taskFiles = ['01_k_stene.zul', '01_k_stene1.zmm', '01_k_stene1.ciel.zmm', '01_k_stene2.zmm', '01_k_stene2.ciel.zmm'];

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

const editorText = (page) => page.evaluate(() => window.zubal.editor.getText());
const draftLine = (page) => page.$eval('#draftLine', (el) => (el.hidden ? '' : el.textContent));

test('a pupil\'s draft follows him to another computer', { skip: !available && `needs ${serverExe} and the built page with the core`, timeout: 5 * PatientMs }, async () => {
  const teacher = new ApiClient(server.url);
  await teacher.call('POST', 'teacher/login', Teacher);
  const { id: classId, joinCode } = await teacher.call('POST', 'classes', { name: '6.B' });
  const [{ word }] = (await teacher.call('POST', `classes/${classId}/pupils`, { names: 'Ema Čierna' })).pupils;
  const files = taskFiles.map((name) => ({ name, data: fs.readFileSync(path.join(examples, name)).toString('base64') }));
  const { id: taskId } = await teacher.call('POST', 'tasks', { files });
  await teacher.call('PUT', `classes/${classId}/tasks/${taskId}`, { open: true });
  const ema = new ApiClient(server.url);
  await ema.call('POST', 'join', { code: joinCode, name: 'Ema Čierna', word });
  const serverDraft = async () => (await ema.call('GET', `my/tasks/${taskId}/draft`).catch(() => null))?.program;
  const waitDraft = async (program) => {
    for (const end = Date.now() + PatientMs; (await serverDraft()) !== program && Date.now() < end;) await new Promise((r) => setTimeout(r, 50));
    assert.equal(await serverDraft(), program);
  };

  // The first computer: typed, and the page closed before the quiet pause saves it.
  const a = await openPage(env, server);
  await join(a.page, joinCode, 'Ema Čierna', word);
  await openTask(a.page, taskId);
  await a.page.click('.cm-content');
  await a.page.keyboard.type('KROK\nOZNAC');
  await waitOwnCopy(a.page, 'KROK\nOZNAC');
  await a.page.close();
  await waitDraft('KROK\r\nOZNAC\r\n');

  // Another computer: a fresh browser, the same pupil, the same text.
  const b = await openPage(env, server);
  await join(b.page, joinCode, 'Ema Čierna', word);
  await openTask(b.page, taskId);
  assert.equal(await editorText(b.page), 'KROK\nOZNAC');
  assert.match(await draftLine(b.page), /^Uložené v triede \d\d:\d\d$/);

  // Offline there: the draft waits, marked, and goes when the network is back.
  await b.page.setOfflineMode(true);
  await b.page.click('.cm-content');
  await b.page.keyboard.press('End');
  await b.page.keyboard.type('\nVLAVO');
  await b.page.waitForFunction(() => document.querySelector('#classMark').textContent.includes('⇡ 1 čaká'), { timeout: PatientMs });
  assert.match(await draftLine(b.page), /Uloží sa v triede, keď bude sieť/);
  await b.page.setOfflineMode(false);
  await b.page.waitForFunction(() => /^Uložené v triede/.test(document.querySelector('#draftLine').textContent), { timeout: PatientMs });
  assert.ok(!(await b.page.$eval('#classMark', (el) => el.textContent)).includes('⇡'), 'the mark goes when it is sent');
  await waitDraft('KROK\r\nOZNAC\r\nVLAVO\r\n');

  // Back at the first computer: the newer program from the server, its own one kept aside.
  const page = await a.context.newPage();
  page.setDefaultTimeout(PatientMs);
  await page.goto(`${server.url}?notips&nosw`);
  await page.waitForSelector('body[data-ready]');
  await clickMenu(page, 'classTasks');
  await page.waitForSelector('#classTasksDlg[open] li[data-task]');
  await openTask(page, taskId);
  assert.equal(await editorText(page), 'KROK\nOZNAC\nVLAVO');
  assert.match(await draftLine(page), /iná verzia je odložená/);
  await clickMenu(page, 'restorePrevious');
  await page.waitForFunction(() => window.zubal.editor.getText() === 'KROK\nOZNAC');
  await a.context.close();
  await b.context.close();
});
