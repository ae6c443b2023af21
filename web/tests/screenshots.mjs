// Pictures of the web workbench for the README: docs/web.png (a desktop browser)
// and docs/web-tablet.png (a touch tablet held upright, 768 × 1024), stepping through an
// example, and
// docs/web-task.png, an example task checked and failed.
//   node tests/screenshots.mjs [web|tablet|task]  (default: all)
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser, openWorkbench } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const example = path.join(root, 'examples', '03_kym_stena');
const cp1250 = new TextDecoder('windows-1250');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const only = process.argv[2];
const env = await startBrowser();
for (const [file, width, height, steps, hasTouch] of [['web.png', 1366, 800, 14, false], ['web-tablet.png', 768, 1024, 9, true]]) {
  if (only && !file.includes(only === 'web' ? 'web.' : only)) continue;
  const context = await env.browser.createBrowserContext();
  const page = await openWorkbench(env, { page: await context.newPage(), width, height });
  if (hasTouch) {
    await page.setViewport({ width, height, hasTouch });
    await page.waitForSelector('body[data-ready]');
  }
  await page.evaluate((text, room) => {
    const z = window.zubal;
    z.program.name = '03_kym_stena.zpp';
    z.program.savedText = text;
    z.editor.setText(text);
    z.session.loadRoom(Uint8Array.from(room), '03_kym_stena.zmm');
    z.paintAll();
  }, cp1250.decode(fs.readFileSync(`${example}.zpp`)).replace(/\r\n/g, '\n'), [...fs.readFileSync(`${example}.zmm`)]);
  await page.click('.cm-content');
  for (let i = 0; i < steps; ++i) {
    await page.keyboard.press('F7');
    await sleep(120);
  }
  await sleep(300);
  await page.screenshot({ path: path.join(root, 'docs', file) });
  console.log(`docs/${file}`);
  await context.close();
}

if (!only || only === 'task') {
  // K stene with a program learnt by heart for its first room: the second fails.
  const context = await env.browser.createBrowserContext();
  const page = await openWorkbench(env, { page: await context.newPage(), width: 1366, height: 800 });
  await page.evaluate(() => document.querySelectorAll('.menu-title')[4].click());
  await page.waitForFunction(() => document.querySelectorAll('#exampleTasks button').length > 0);
  await page.evaluate(() => document.querySelector('#exampleTasks button').click());
  await page.waitForFunction(() => !document.querySelector('#taskPanel').hidden);
  await page.evaluate(() => {
    const z = window.zubal;
    z.program.name = 'k_stene.zpp';
    z.editor.setText('// Štyri kroky a značka\nKROK\nKROK\nKROK\nKROK\nOZNAC\n');
  });
  await page.click('.cm-content');
  await page.keyboard.press('F10');
  await page.waitForFunction(() => !window.zubal.task.checking && window.zubal.task.result);
  await sleep(300);
  await page.screenshot({ path: path.join(root, 'docs', 'web-task.png') });
  console.log('docs/web-task.png');
  await context.close();
}
await env.close();
