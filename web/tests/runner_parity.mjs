// The native zubal-run and web/zubal-run.mjs on the same command lines must print the same
// bytes and exit with the same status: every program of tests/runner/data (with its command
// line, start room and goal, as the runner's own test builds them), the usage and file
// errors, the options the data leave out, and the files both meet on the disk (rooms saved
// over read-only files and links, libraries read only when used).
//   node web/tests/runner_parity.mjs NATIVE_ZUBAL_RUN
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { loadCore, zubalRunMain } from '../zubal-run.mjs';

const native = process.argv[2];
if (!native) {
  console.error('usage: node web/tests/runner_parity.mjs NATIVE_ZUBAL_RUN');
  process.exit(2);
}
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const data = path.join('tests', 'runner', 'data');
process.chdir(root);

function dataCommandLines() {
  const lines = [];
  for (const name of fs.readdirSync(data).sort()) {
    if (!name.endsWith('.zpp') || name.startsWith('lib_')) continue;
    const stem = name.slice(0, -4);
    const args = [];
    const text = fs.readFileSync(path.join(data, name), 'latin1').replace(/^\xEF\xBB\xBF/, '');
    for (const line of text.split(/\r?\n/)) {
      if (!line.startsWith('//')) break;
      const words = line.slice(2).trim().split(/\s+/);
      if (words[0] === 'args:') args.push(...words.slice(1));
    }
    const start = path.join(data, stem + '.start.zmm');
    const goal = path.join(data, stem + '.goal.zmm');
    if (fs.existsSync(start)) args.push('--room', start);
    if (fs.existsSync(goal)) args.push('--expect', goal);
    args.push(path.join(data, name));
    lines.push(args);
  }
  return lines;
}

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'zubal-parity-'));
const program = path.join(data, 'square_marks.zpp');
const extra = [
  [],
  ['--help'],
  ['--bogus', program],
  ['--max-steps'],
  ['--max-steps', '-1', program],
  ['--max-steps', '99999999999999999999', program],
  ['--delay', 'abc', program],
  [program, program],
  [path.join(data, 'missing.zpp')],
  [data],
  ['--room', path.join(data, 'missing.zmm'), program],
  ['--room', program, program],
  ['--expect', path.join(data, 'square_marks.zpp'), program],
  ['--save-room', path.join(data, 'no_such_folder', 'x.zmm'), program],
  ['--trace', '--pose', '--max-steps', '7', program],
  ['--trace', '--delay', '3', '--no-wait', path.join(data, 'fast_and_waits.zpp')],
  ['--pose', '--expect', path.join(data, 'tower.goal.zmm'), program],
];

const core = await loadCore();
let failures = 0;
let cases = 0;
for (const args of [...dataCommandLines(), ...extra]) {
  ++cases;
  const n = spawnSync(native, args, { encoding: 'buffer' });
  let out = '';
  let err = '';
  const status = await zubalRunMain(core, args, (t) => (out += t), (t) => (err += t));
  const nOut = n.stdout.toString('utf8');
  const nErr = n.stderr.toString('utf8');
  if (status !== n.status || out !== nOut || err !== nErr) {
    ++failures;
    console.log(`DIFFERS: ${args.join(' ')}`);
    console.log(`  native status ${n.status}, node ${status}`);
    if (out !== nOut) console.log(`  native out:\n${nOut}  node out:\n${out}`);
    if (err !== nErr) console.log(`  native err:\n${nErr}  node err:\n${err}`);
  }
}

// A saved room is the same file both ways.
const savedNative = path.join(tmp, 'native.zmm');
const savedNode = path.join(tmp, 'node.zmm');
spawnSync(native, ['--save-room', savedNative, path.join(data, 'tower.zpp')]);
await zubalRunMain(core, ['--save-room', savedNode, path.join(data, 'tower.zpp')], () => {}, () => {});
++cases;
if (!fs.readFileSync(savedNative).equals(fs.readFileSync(savedNode))) {
  ++failures;
  console.log('DIFFERS: the saved room');
}
// Files both runners meet on the disk: each case is set up afresh for each runner in the
// same folder, and what the run left there must be alike too.
const room = path.join(tmp, 'room.zmm');
const lines = (...l) => l.map((x) => x + '\r\n').join('');
const fileCases = [
  {
    name: 'a room file without any write bit is refused and kept',
    prepare() {
      fs.writeFileSync(room, 'old');
      fs.chmodSync(room, 0o444);
    },
    args: ['--save-room', room, program],
    inspect: () => fs.readFileSync(room, 'latin1') + ' ' + (fs.statSync(room).mode & 0o777),
  },
  {
    name: 'a link to a room stays a link and its target is replaced',
    prepare() {
      fs.mkdirSync(path.join(tmp, 'links'));
      fs.writeFileSync(room, 'old');
      fs.chmodSync(room, 0o640);
      fs.symlinkSync('../room.zmm', path.join(tmp, 'links', 'r.zmm'));
    },
    args: ['--save-room', path.join(tmp, 'links', 'r.zmm'), program],
    inspect: () =>
      String(fs.lstatSync(path.join(tmp, 'links', 'r.zmm')).isSymbolicLink()) +
      ' ' + (fs.statSync(room).mode & 0o777) + ' ' + fs.readFileSync(room, 'latin1'),
  },
  {
    // Large, and never read: the program uses no library.
    name: 'an unrelated large .zpp beside a program without POUZI',
    prepare() {
      fs.writeFileSync(path.join(tmp, 'p.zpp'), lines('KROK', 'VLAVO'));
      fs.closeSync(fs.openSync(path.join(tmp, 'big.zpp'), 'w'));
      fs.truncateSync(path.join(tmp, 'big.zpp'), 600 * 1024 * 1024);
    },
    args: ['--pose', path.join(tmp, 'p.zpp')],
  },
  {
    name: 'a library used is found through a link',
    prepare() {
      fs.writeFileSync(path.join(tmp, 'p.zpp'), lines('POUZI DVA *', 'DVA'));
      fs.writeFileSync(path.join(tmp, 'kroky.txt'), lines('PRIKAZ DVA', 'KROK KROK', '*PRIKAZ'));
      fs.symlinkSync('kroky.txt', path.join(tmp, 'DVA.ZPP'));
    },
    args: ['--pose', path.join(tmp, 'p.zpp')],
  },
  {
    name: 'a library used that is too large is refused, not read whole',
    prepare() {
      fs.writeFileSync(path.join(tmp, 'p.zpp'), lines('POUZI VELKA *', 'KROK'));
      fs.closeSync(fs.openSync(path.join(tmp, 'velka.zpp'), 'w'));
      fs.truncateSync(path.join(tmp, 'velka.zpp'), 20 * 1024 * 1024);
    },
    args: [path.join(tmp, 'p.zpp')],
  },
];
for (const c of fileCases) {
  ++cases;
  const results = [];
  for (const runner of ['native', 'node']) {
    fs.rmSync(tmp, { recursive: true, force: true });
    fs.mkdirSync(tmp);
    c.prepare();
    let r;
    if (runner === 'native') {
      const n = spawnSync(native, c.args, { encoding: 'buffer' });
      r = { status: n.status, out: n.stdout.toString('utf8'), err: n.stderr.toString('utf8') };
    } else {
      r = { out: '', err: '' };
      r.status = await zubalRunMain(core, c.args, (t) => (r.out += t), (t) => (r.err += t));
    }
    r.files = c.inspect ? c.inspect() : '';
    results.push(r);
  }
  const [n, w] = results;
  if (n.status !== w.status || n.out !== w.out || n.err !== w.err || n.files !== w.files) {
    ++failures;
    console.log(`DIFFERS: ${c.name}`);
    for (const key of ['status', 'out', 'err', 'files'])
      if (n[key] !== w[key]) console.log(`  ${key}: native ${JSON.stringify(n[key])}, node ${JSON.stringify(w[key])}`);
  }
}

// The core's task check against `zubal-run --task`, with and without a wall-time limit: the
// rooms solved, the summary (the limit's text among them), how each room ended, and the
// steps where they do not hang on the clock. The task's step limit is its largest, so an
// endless program meets the clock first.
fs.rmSync(tmp, { recursive: true, force: true });
fs.mkdirSync(tmp);
const taskRooms = path.join('examples', 'ulohy');
const taskFiles = {
  't.zul': lines('[Uloha]', 'Nazov=Parita', 'MaxKrokov=100000000', '[Miestnost1]', 'Start=r.zmm', 'Ciel=r.ciel.zmm'),
  'r.zmm': fs.readFileSync(path.join(taskRooms, '01_k_stene1.zmm')),
  'r.ciel.zmm': fs.readFileSync(path.join(taskRooms, '01_k_stene1.ciel.zmm')),
};
for (const [name, bytes] of Object.entries(taskFiles)) fs.writeFileSync(path.join(tmp, name), bytes);
const taskCases = [
  { name: 'solves', text: lines('KYM NIE JE STENA ROB', '  KROK', '*KYM', 'OZNAC'), seconds: 0, end: 'ended' },
  { name: 'ends short of the goal', text: lines('KROK', 'OZNAC'), seconds: 1, end: 'ended' },
  { name: 'never ends', text: lines('KYM NIE JE STENA ROB', '  VLAVO', '  VPRAVO', '*KYM'), seconds: 1, end: 'timeLimit' },
];
const coreFiles = Object.fromEntries(
  Object.entries(taskFiles).map(([name, bytes]) => [name, new Uint8Array(Buffer.from(bytes))]));
for (const c of taskCases) {
  ++cases;
  const program = path.join(tmp, 'p.zpp');
  fs.writeFileSync(program, c.text, 'latin1');
  const csv = path.join(tmp, 'p.csv');
  const limit = c.seconds ? ['--time-limit', String(c.seconds)] : [];
  spawnSync(native, ['--task', path.join(tmp, 't.zul'), '--csv', csv, ...limit, program]);
  const row = fs.readFileSync(csv, 'utf8').trim().split('\r\n')[1];
  const m = /^[^,]+,[^,]+,(\d+),\d+,(\d+),(.*)$/.exec(row);
  const nSummary = m[3].startsWith('"') ? m[3].slice(1, -1).replace(/""/g, '"') : m[3];
  // The clock comes first only where 10^8 statements take the native checker over a second;
  // the core is slower still, so where the native one meets the clock the core must too.
  if (c.end === 'timeLimit' && !/ po \d+ s\.$/.test(nSummary)) {
    console.log(`SKIPPED: the task check of a program that ${c.name}: this machine ran 10^8 statements within ${c.seconds} s`);
    continue;
  }
  const w = core.checkTask(coreFiles, 't.zul', c.text, {}, c.seconds * 1000);
  const problems = [];
  if (w.roomsSolved !== Number(m[1])) problems.push(`rooms solved: native ${m[1]}, core ${w.roomsSolved}`);
  if (w.summary !== nSummary) problems.push(`summary: native ${JSON.stringify(nSummary)}, core ${JSON.stringify(w.summary)}`);
  if (c.end !== 'timeLimit' && w.steps !== Number(m[2])) problems.push(`steps: native ${m[2]}, core ${w.steps}`);
  if (w.rooms[0].end !== c.end) problems.push(`the room ended ${JSON.stringify(w.rooms[0].end)}, not ${JSON.stringify(c.end)}`);
  if (problems.length) {
    ++failures;
    console.log(`DIFFERS: the task check of a program that ${c.name}`);
    for (const p of problems) console.log(`  ${p}`);
  }
}
fs.rmSync(tmp, { recursive: true, force: true });

console.log(`${cases - failures} of ${cases} command lines alike`);
process.exitCode = failures ? 1 : 0;
