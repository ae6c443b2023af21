// The benchmark page: a fast run in the workbench with the room painted as it goes,
// beside the same program run natively by zubal-run; and the page's load time to a
// usable editor and its transfer size (gzip, as served).
//   node tests/bench.mjs   (ZUBAL_RUN: the native runner, default build/bin/zubal-run)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser, openWorkbench } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const zubalRun = process.env.ZUBAL_RUN || path.join(root, 'build', 'bin', 'zubal-run');
// Turning on the spot and stepping to and fro: every statement changes the picture.
const program = 'OPAKUJ 1000000 KRAT\n  VLAVO\n  VLAVO\n  KROK\n  VPRAVO\n  VPRAVO\n  KROK\n*OPAKUJ\n';

const env = await startBrowser();

// Load: a fresh context (empty cache) and the service worker off, five times; the median.
const loads = [];
const ready = [];
let transfer = 0;
for (let i = 0; i < 5; ++i) {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1366, height: 800 });
  const t0 = Date.now();
  await page.goto(`${env.url}?notips&nosw`);
  await page.waitForSelector('body[data-editor-ready]');
  loads.push(Date.now() - t0);
  await page.waitForSelector('body[data-ready]');
  ready.push(Date.now() - t0);
  transfer = await page.evaluate(() => performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
    .reduce((sum, e) => sum + e.encodedBodySize, 0));
  await context.close();
}
loads.sort((a, b) => a - b);
ready.sort((a, b) => a - b);

const page = await openWorkbench(env);
const web = await page.evaluate(async (text) => {
  const z = window.zubal;
  z.session.setDelay(0);
  z.editor.setText(text);
  const t0 = performance.now();
  let frames = 0;
  const count = () => { ++frames; if (z.session.state().active) requestAnimationFrame(count); };
  await z.runner.command('fastRun');
  requestAnimationFrame(count);
  while (z.session.state().active) await new Promise((r) => setTimeout(r, 20));
  const ms = performance.now() - t0;
  return { ms, statements: z.session.state().stepsBegun, frames };
}, program);
await env.close();

let native = null;
if (fs.existsSync(zubalRun)) {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'zubal-bench-'));
  fs.writeFileSync(path.join(tmp, 'bench.zpp'), program.replace(/\n/g, '\r\n'));
  const t0 = process.hrtime.bigint();
  execFileSync(zubalRun, ['bench.zpp'], { cwd: tmp });
  native = Number(process.hrtime.bigint() - t0) / 1e6;
  fs.rmSync(tmp, { recursive: true, force: true });
}

const perSecond = (n, ms) => `${((n / ms) * 1000 / 1e6).toFixed(1)} M`;
console.log(`load to a usable editor: median ${loads[2]} ms (${loads.join(', ')})`);
console.log(`load to a usable room and run controls: median ${ready[2]} ms (${ready.join(', ')})`);
console.log(`transfer (gzip): ${(transfer / 1024).toFixed(0)} KB`);
console.log(`fast run in the page, painting: ${web.statements} statements in ${web.ms.toFixed(0)} ms = ${perSecond(web.statements, web.ms)} statements/s, ${web.frames} frames painted`);
if (native !== null) {
  console.log(`native zubal-run: ${native.toFixed(0)} ms = ${perSecond(web.statements, native)} statements/s; the page reaches ${((native / web.ms) * 100).toFixed(0)} %`);
}
