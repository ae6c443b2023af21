// The picture of going back in the page for the README: docs/web-timeline.png, an example
// stepped 14 statements and then 4 back with Shift+F7, the timeline under the room.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser, openWorkbench } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const example = path.join(root, 'examples', '03_kym_stena');
const cp1250 = new TextDecoder('windows-1250');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const env = await startBrowser();
const page = await openWorkbench(env, { width: 1366, height: 800 });
await page.evaluate((text, room) => {
  const z = window.zubal;
  z.program.name = '03_kym_stena.zpp';
  z.program.savedText = text;
  z.editor.setText(text);
  z.session.loadRoom(Uint8Array.from(room), '03_kym_stena.zmm');
  z.paintAll();
}, cp1250.decode(fs.readFileSync(`${example}.zpp`)).replace(/\r\n/g, '\n'), [...fs.readFileSync(`${example}.zmm`)]);
await page.click('.cm-content');
for (let i = 0; i < 14; ++i) {
  await page.keyboard.press('F7');
  await sleep(150);
}
for (let i = 0; i < 4; ++i) {
  await page.keyboard.down('Shift');
  await page.keyboard.press('F7');
  await page.keyboard.up('Shift');
  await sleep(150);
}
await sleep(300);
await page.screenshot({ path: path.join(root, 'docs', 'web-timeline.png') });
console.log('docs/web-timeline.png');
await env.close();
