// The same 10-million-statement fast run natively (zubal-run), in the web core under node
// and in the web core in headless chromium, side by side; and the core's size.
//   node web/tests/core_bench.mjs [BENCH_EXECUTION_RUN]   (after scripts/build-web-core.sh)
// Natively the figure is bench_execution_run's BM_FastRunAsOnTheWeb (the same program, in
// process, fast), so all three measure the interpreter and not a process start.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { loadCore } from '../zubal-run.mjs';
import { serve } from '../tools/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const coreDir = process.env.ZUBAL_WEB_CORE || path.join(root, 'build-wasm', 'web');
const native = process.argv[2] || path.join(root, 'build', 'bin', 'bench_execution_run');
// 1 + 1 + 3,333,333 x 3 = 10,000,001 statements.
const program = 'RYCHLO\r\nOPAKUJ 3333333 KRAT KROK VLAVO VPRAVO *\r\n';
const kStatements = 10000001;

// Drives a fast run in slices of at most `sliceMs`, as a page does between frames: the next
// slice is queued as a message (not a timer, which browsers clamp to 4 ms), as the page's
// run control does.
async function runInCore(core, text) {
  const channel = new MessageChannel();
  const next = () => new Promise((resolve) => {
    channel.port1.onmessage = resolve;
    channel.port2.postMessage(0);
  });
  const s = new core.Session();
  const t0 = performance.now();
  s.start(text, 'fast');
  for (;;) {
    const r = s.slice(1e9, 10);
    if (r.state === 'ended') break;
    if (r.state === 'wait') await new Promise((resolve) => setTimeout(resolve, r.waitMs));
    else await next();
  }
  channel.port1.close();
  const ms = performance.now() - t0;
  const steps = s.state().stepsBegun;
  s.delete();
  return { ms, steps };
}

const rate = (steps, ms) => `${(steps / ms / 1000).toFixed(1)} M statements/s`;
const results = {};

// Native.
{
  const json = execFileSync(native, ['--benchmark_filter=BM_FastRunAsOnTheWeb', '--benchmark_format=json',
    '--benchmark_repetitions=3'], { encoding: 'utf8' });
  const runs = JSON.parse(json).benchmarks.filter((b) => b.run_type === 'iteration');
  results.native = { ms: Math.min(...runs.map((b) => b.real_time)), steps: kStatements };
}

// Node.
{
  const core = await loadCore();
  let best = null;
  for (let i = 0; i < 3; ++i) {
    const r = await runInCore(core, program);
    if (!best || r.ms < best.ms) best = r;
  }
  results.node = best;
}

// Chromium, through puppeteer-core; the page imports the same files from a local server.
{
  const { default: puppeteer } = await import('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zubal-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--no-default-browser-check',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
  });
  const server = await serve(coreDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.error('page error:', e.message));
    await page.goto(url + 'API.md');
    results.browser = await page.evaluate(async (base, text, driver) => {
      const { loadZubalCore } = await import(base + 'zubal-core.mjs');
      const core = await loadZubalCore();
      const runInCore = new Function(`return (${driver})`)();
      let best = null;
      for (let i = 0; i < 3; ++i) {
        const r = await runInCore(core, text);
        if (!best || r.ms < best.ms) best = r;
      }
      return best;
    }, url, program, runInCore.toString());
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

for (const [where, r] of Object.entries(results)) {
  console.log(`${where.padEnd(8)} ${r.ms.toFixed(0).padStart(6)} ms  ${rate(r.steps, r.ms)}  (${r.steps} statements)`);
}
console.log(`browser / native: ${(results.native.ms / results.browser.ms * 100).toFixed(0)} %` +
  `   node / native: ${(results.native.ms / results.node.ms * 100).toFixed(0)} %`);

const sizes = {};
for (const f of fs.readdirSync(coreDir).filter((f) => /\.(mjs|wasm)$/.test(f))) {
  const bytes = fs.readFileSync(path.join(coreDir, f));
  sizes[f] = { bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
}
const total = Object.values(sizes).reduce((a, s) => ({ bytes: a.bytes + s.bytes, gzip: a.gzip + s.gzip }), { bytes: 0, gzip: 0 });
for (const [f, s] of Object.entries(sizes)) console.log(`${f.padEnd(24)} ${s.bytes} bytes, ${s.gzip} gzipped`);
console.log(`${'total'.padEnd(24)} ${total.bytes} bytes, ${total.gzip} gzipped`);
