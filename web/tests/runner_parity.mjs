// The native zubal-run and web/zubal-run.mjs on the same command lines must print the same
// bytes and exit with the same status: every program of tests/runner/data (with its command
// line, start room and goal, as the runner's own test builds them), the usage and file
// errors, and the options the data leave out.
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
fs.rmSync(tmp, { recursive: true, force: true });

console.log(`${cases - failures} of ${cases} command lines alike`);
process.exitCode = failures ? 1 : 0;
