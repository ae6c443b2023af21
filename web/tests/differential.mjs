// Generated programs run by the native zubal-run and by the web core under node must give
// the same trace, messages, pose, saved room and exit status.
//   node web/tests/differential.mjs NATIVE_ZUBAL_RUN [COUNT] [SEED]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { loadCore, zubalRunMain } from '../zubal-run.mjs';

const native = process.argv[2];
const count = Number(process.argv[3] || 300);
let seed = Number(process.argv[4] || 20261213);
if (!native) {
  console.error('usage: node web/tests/differential.mjs NATIVE_ZUBAL_RUN [COUNT] [SEED]');
  process.exit(2);
}

// A small deterministic generator (mulberry32), so a failure can be run again by its seed.
function random() {
  seed = (seed + 0x6d2b79f5) | 0;
  let t = seed;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const pick = (items) => items[Math.floor(random() * items.length)];
const int = (lo, hi) => lo + Math.floor(random() * (hi - lo + 1));

const sensors = ['STENA', 'VOLNO', 'TEHLA', 'TEHLA(2)', 'ZNACKA', 'SEVER', 'VYCHOD', 'JUH', 'ZAPAD'];
const simple = () =>
  pick(['KROK', `KROK(${int(0, 4)})`, 'VLAVO', 'VPRAVO', 'POLOZ', 'ZOBER', 'OZNAC', 'ODZNAC',
    'RYCHLO', 'POMALY', 'PIP', 'CAKAJ(0)']);

// A program: definitions first, then statements that use them; now and then a mistake.
function program() {
  const commands = [];
  const conditions = [];
  const lines = [];
  const block = (depth, inCondition) => {
    const out = [];
    const n = int(1, 4);
    for (let i = 0; i < n; ++i) {
      const r = random();
      const cond = () => `${pick(['JE', 'NIE JE'])} ${
        conditions.length && random() < 0.3 ? pick(conditions) : pick(sensors)}`;
      if (depth < 3 && r < 0.12) {
        out.push(`OPAKUJ ${int(0, 4)} KRAT`, ...block(depth + 1, inCondition), '*');
      } else if (depth < 3 && r < 0.24) {
        out.push(`AK ${cond()} TAK`, ...block(depth + 1, inCondition));
        if (random() < 0.5) out.push('INAK', ...block(depth + 1, inCondition));
        out.push('*');
      } else if (depth < 3 && r < 0.3) {
        out.push(`KYM ${cond()} ROB`, ...block(depth + 1, inCondition), '*');
      } else if (r < 0.42 && commands.length) {
        out.push(pick(commands));
      } else if (r < 0.46 && inCondition) {
        out.push(pick(['PRAVDA', 'NEPRAVDA']));
      } else if (r < 0.47) {
        out.push(pick(['SKONCI', 'NEZNAMY', 'PRAVDA', 'KROK(X)', 'AK JE TAK *']));
      } else {
        out.push(simple());
      }
    }
    return out;
  };
  for (let i = int(0, 2); i > 0; --i) {
    const name = `P${i}`;
    lines.push(`PRIKAZ ${name}`, ...block(1, false), '*');
    commands.push(name);
  }
  for (let i = int(0, 2); i > 0; --i) {
    const name = `C${i}`;
    lines.push(`PODMIENKA ${name}`, ...block(1, true), '*');
    conditions.push(name);
  }
  lines.push(...block(0, false));
  return lines.map((l) => '  '.repeat(int(0, 1)) + l).join('\r\n') + '\r\n';
}

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'zubal-diff-'));
const core = await loadCore();
let failures = 0;
const statuses = {};
for (let i = 0; i < count; ++i) {
  const text = program();
  const file = path.join(tmp, `p${i}.zpp`);
  fs.writeFileSync(file, text, 'latin1');
  const savedNative = path.join(tmp, `n${i}.zmm`);
  const savedNode = path.join(tmp, `w${i}.zmm`);
  const common = ['--trace', '--pose', '--no-wait', '--max-steps', '3000'];
  const n = spawnSync(native, [...common, '--save-room', savedNative, file], { encoding: 'buffer' });
  let out = '';
  let err = '';
  const status = await zubalRunMain(core, [...common, '--save-room', savedNode, file],
    (t) => (out += t), (t) => (err += t));
  statuses[status] = (statuses[status] || 0) + 1;
  const sameRoom = fs.existsSync(savedNative) && fs.existsSync(savedNode) &&
    fs.readFileSync(savedNative).equals(fs.readFileSync(savedNode));
  if (status !== n.status || out !== n.stdout.toString('utf8') || err !== n.stderr.toString('utf8') ||
      !sameRoom) {
    ++failures;
    if (failures <= 3) {
      console.log(`DIFFERS on program ${i}:\n${text}`);
      console.log(`  status native ${n.status}, node ${status}; same room: ${sameRoom}`);
    }
  }
}
fs.rmSync(tmp, { recursive: true, force: true });
console.log(`${count - failures} of ${count} generated programs alike (exit statuses: ${JSON.stringify(statuses)})`);
process.exitCode = failures ? 1 : 0;
