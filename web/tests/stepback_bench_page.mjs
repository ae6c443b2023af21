// One step back in the page (headless chromium) after a fast run of 10^6, 10^7 and 10^8
// statements: the renderer's CPU time for the step back (the page's task time, from the
// browser's own counters), its wall time, and the checkpoints' count and memory; in the
// start-up room and in a 100 x 100 x 25 room whose squares the program changes all over.
// Long (minutes): not part of the end-to-end cases.
//   node tests/stepback_bench_page.mjs
import { startBrowser, openWorkbench } from './browser.mjs';

const small = 'OPAKUJ 2147483647 KRAT\n  VLAVO\n  KROK\n*\n';
const large =
  'PRIKAZ RIADOK KYM NIE JE STENA ROB POLOZ OZNAC KROK * POLOZ OZNAC *\n' +
  'OPAKUJ 2147483647 KRAT\n  RIADOK VLAVO KROK VLAVO RIADOK VPRAVO KROK VPRAVO\n*\n';

const env = await startBrowser();
const page = await openWorkbench(env);
const taskMs = async () => (await page.metrics()).TaskDuration * 1000;

async function measure(name, text, size, statements) {
  await page.evaluate(async (t, sz, n) => {
    const { core } = window.zubal;
    window.bench?.delete();
    const s = (window.bench = new core.Session());
    s.newRoom(...sz);
    s.setDelay(0);
    s.start(t, 'fast');
    while (s.state().stepsBegun < n) {
      s.slice(Math.min(10000000, n - s.state().stepsBegun));
      await new Promise((r) => setTimeout(r, 0));
    }
    s.pause();
    s.slice(10);
    if (!s.timeline().enabled) throw new Error('not paused');
  }, text, size, statements);
  const cpu = [], wall = [];
  for (let i = 0; i < 15; ++i) {
    const before = await taskMs();
    wall.push(await page.evaluate(() => {
      const t0 = performance.now();
      if (!window.bench.stepBack()) throw new Error('could not step back');
      return performance.now() - t0;
    }));
    cpu.push((await taskMs()) - before);
  }
  cpu.sort((a, b) => a - b);
  wall.sort((a, b) => a - b);
  const t = await page.evaluate(() => window.bench.timeline());
  console.log(`${name.padEnd(20)} ${String(statements).padStart(10)} statements: step back CPU ${cpu[7].toFixed(1)} ms, ` +
    `wall ${wall[7].toFixed(1)} ms (medians of 15), ${t.checkpoints} checkpoints, ${(t.checkpointBytes / 2 ** 20).toFixed(2)} MB`);
}

for (const n of [1e6, 1e7, 1e8]) await measure('5 x 10 x 6 room', small, [5, 10, 6], n);
for (const n of [1e6, 1e7, 1e8]) await measure('100 x 100 x 25 room', large, [100, 100, 25], n);
await env.close();
