// One step back in the web core after a fast run of 10^6, 10^7 and 10^8 statements, under
// node (the same WebAssembly as in the page): the time of the step back (wall and the
// process's CPU), the checkpoints' count and memory. Also a 100 x 100 x 25 room whose
// squares the program changes all over, the worst case for the checkpoints' memory.
//   node web/tests/stepback_bench.mjs [build-wasm/web]
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const coreDir = process.argv[2] || path.join(here, '..', '..', 'build-wasm', 'web');
const { loadZubalCore } = await import(pathToFileURL(path.join(coreDir, 'zubal-core.mjs')).href);
const core = await loadZubalCore();

const small = 'OPAKUJ 2147483647 KRAT\n  VLAVO\n  KROK\n*\n';
const large =
  'PRIKAZ RIADOK KYM NIE JE STENA ROB POLOZ OZNAC KROK * POLOZ OZNAC *\n' +
  'OPAKUJ 2147483647 KRAT\n  RIADOK VLAVO KROK VLAVO RIADOK VPRAVO KROK VPRAVO\n*\n';

function measure(name, text, size, statements) {
  const s = new core.Session();
  s.newRoom(...size);
  s.setDelay(0);
  s.start(text, 'fast');
  while (s.state().stepsBegun < statements) s.slice(Math.min(10000000, statements - s.state().stepsBegun));
  s.pause();
  s.slice(10);
  const t = s.timeline();
  if (!t.enabled) throw new Error(`${name}: not paused (${JSON.stringify(t)})`);
  const times = [];
  let cpu = 0;
  for (let i = 0; i < 5; ++i) {
    const c0 = process.cpuUsage();
    const t0 = performance.now();
    if (!s.stepBack()) throw new Error(`${name}: could not step back`);
    times.push(performance.now() - t0);
    const c = process.cpuUsage(c0);
    cpu += (c.user + c.system) / 1000;
  }
  times.sort((a, b) => a - b);
  const after = s.timeline();
  console.log(
    `${name.padEnd(18)} ${String(statements).padStart(10)} statements: step back ${times[2].toFixed(1)} ms ` +
      `(median of 5; CPU ${(cpu / 5).toFixed(1)} ms), ${after.checkpoints} checkpoints, ` +
      `${(after.checkpointBytes / 2 ** 20).toFixed(2)} MB`,
  );
  s.stop();
  s.slice(1);
  s.delete();
}

for (const n of [1e6, 1e7, 1e8]) measure('5 x 10 x 6 room', small, [5, 10, 6], n);
for (const n of [1e6, 1e7, 1e8]) measure('100 x 100 x 25 room', large, [100, 100, 25], n);
