// The picture of making a task in the page for the README: docs/web-new-task.png, the
// Nová úloha box with two rooms of stairs (start → goal, the goal from the model solution in
// the editor) just saved as a package.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser, openWorkbench } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const examples = path.join(root, 'examples', 'ulohy');
const cp1250 = new TextDecoder('windows-1250');
const solution = cp1250.decode(fs.readFileSync(path.join(root, 'tests', 'tasks', 'data', '03_schody.zpp'))).replace(/\r\n/g, '\n');

const env = await startBrowser();
const page = await openWorkbench(env, { width: 1366, height: 800 });
const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zubal-new-task-shot-'));
const cdp = await page.createCDPSession();
await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
const setRoom = (file) => page.evaluate((bytes, name) => {
  window.zubal.session.loadRoom(Uint8Array.from(bytes), name);
  window.zubal.paintAll();
}, [...fs.readFileSync(path.join(examples, file))], file);
const act = async (id) => {
  await page.click(`#${id}`);
  await page.waitForFunction(() => !document.querySelector('#newTaskDlg').classList.contains('busy'));
};

await page.evaluate((text) => {
  window.zubal.program.name = 'schody.zpp';
  window.zubal.editor.setText(text);
}, solution);
await page.evaluate(() => document.querySelectorAll('.menu-title')[4].click());
await page.click('[data-cmd=newTask]');
await page.type('#newTaskName', 'Schody');
await page.type('#newTaskDescription', 'Postav schody zo štyroch stupňov pred Zubalom.');
for (const room of ['03_schody1.zmm', '03_schody2.zmm']) {
  await setRoom(room);
  await act('newTaskAdd');
}
await act('newTaskSave');
await page.screenshot({ path: path.join(root, 'docs', 'web-new-task.png') });
console.log('docs/web-new-task.png');
fs.rmSync(downloads, { recursive: true, force: true });
await env.close();
