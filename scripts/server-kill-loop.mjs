// The kill -9 fault as a long loop (run by scripts/server-kill-loop.sh): ROUNDS times a
// server starts, 16 new pupils hand in programs as fast as they can, and the server is
// killed with SIGKILL under them after 20 to 200 ms. Then a last start: every submission
// that was answered must be stored and get one verdict, the right one for its program.
// Prints the counts; exits 1 on any loss.
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';

const [exe, data, rounds, database] = [process.argv[2], process.argv[3], Number(process.argv[4]),
  process.argv[5] || ''];
const common = ['--data', data, ...(database ? ['--database', database] : [])];
const solving = 'KYM NIE JE STENA ROB\r\n  KROK\r\n*KYM\r\nOZNAC\r\n';
const failing = 'KROK\r\n';
const perRound = 16;  // pupils; each hands in at most 10 (his limit a minute)
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let server = null, base = '';
async function start() {
  server = spawn(exe, [...common, '--host', '127.0.0.1', '--port', '0', '--web', `${data}/none`,
    '--workers', '1'], { stdio: ['ignore', 'pipe', 'ignore'] });
  let out = '';
  server.stdout.on('data', (chunk) => { out += chunk; });
  for (let i = 0; i < 600; i++) {
    const m = out.match(/127\.0\.0\.1:(\d+)\//);
    if (m) { base = `http://127.0.0.1:${m[1]}`; return; }
    if (server.exitCode !== null) throw new Error(`the server ended at start: ${out}`);
    await sleep(50);
  }
  throw new Error('the server did not start');
}
async function kill() {
  const ended = new Promise((r) => server.once('exit', r));
  server.kill('SIGKILL');
  await ended;
}

async function call(method, path, who, body) {
  const headers = {};
  if (who?.cookie) headers.cookie = who.cookie;
  if (who?.csrf) headers['x-csrf-token'] = who.csrf;
  try {
    const r = await fetch(base + path, { method, headers, body, signal: AbortSignal.timeout(10000) });
    const text = await r.text();
    let json = null;
    try { json = JSON.parse(text); } catch { /* not JSON */ }
    const cookie = r.headers.get('set-cookie');
    return { status: r.status, json, cookie: cookie ? cookie.split(';')[0] : null };
  } catch {
    return { status: -1, json: null };  // the server died under the request
  }
}
async function session(path, body) {
  const r = await call('POST', path, null, JSON.stringify(body));
  if (r.status !== 200) throw new Error(`${path}: ${r.status} ${JSON.stringify(r.json)}`);
  return { cookie: r.cookie, csrf: r.json.csrf };
}

mkdirSync(data, { recursive: true });
writeFileSync(`${data}/password`, 'kill-heslo-1\n');
const added = spawnSync(exe, ['teacher', 'add', 'ucitel', ...common, '--password-file',
  `${data}/password`]);
if (added.status !== 0) throw new Error(`teacher add: ${added.stderr}`);
await start();
const teacher = await session('/api/teacher/login', { name: 'ucitel', password: 'kill-heslo-1' });
const made = (await call('POST', '/api/classes', teacher, JSON.stringify({ name: 'Pády' }))).json;
const d = 'examples/ulohy/';
const { readFileSync } = await import('node:fs');
const files = ['.zul', '1.zmm', '1.ciel.zmm', '2.zmm', '2.ciel.zmm'].map((s) => ({
  name: `01_k_stene${s}`, data: readFileSync(`${d}01_k_stene${s}`).toString('base64') }));
const task = (await call('POST', '/api/tasks', teacher, JSON.stringify({ files }))).json;
await call('PUT', `/api/classes/${made.id}/tasks/${task.id}`, teacher, '{"open":true}');
// Fresh pupils every round: nobody meets the limit of 10 submissions a minute.
const pupils = [];
for (let left = rounds * perRound; left > 0; left -= 200) {
  const names = Array.from({ length: Math.min(200, left) }, (_, i) => `Žiak ${pupils.length + i}`);
  const r = await call('POST', `/api/classes/${made.id}/pupils`, teacher,
                       JSON.stringify({ names: names.join('\n') }));
  if (r.status !== 201) throw new Error(`pupils: ${r.status} ${JSON.stringify(r.json)}`);
  pupils.push(...r.json.pupils);
}

const answered = new Map();  // submission id -> the program sent
let sentCount = 0, refused = 0;
for (let round = 0; round < rounds; round++) {
  if (round > 0) await start();
  const joined = await Promise.all(pupils.slice(round * perRound, (round + 1) * perRound).map(
    (p) => session('/api/join', { code: made.joinCode, name: p.name, word: p.word })));
  let dead = false;
  const bursts = joined.map(async (p) => {
    for (let i = 0; i < 10 && !dead; i++) {
      const program = i % 2 ? solving : failing;
      sentCount++;
      const r = await call('POST', `/api/my/tasks/${task.id}/submissions`, p, program);
      if (r.status === 201) answered.set(String(r.json.id), program);
      else if (r.status !== -1) refused++;
    }
  });
  await sleep(20 + Math.random() * 180);
  await kill();
  dead = true;
  await Promise.all(bursts);
  if ((round + 1) % 10 === 0) console.log(`round ${round + 1}: ${answered.size} answered so far`);
}

// The last start: every answered submission stored and checked once, rightly.
await start();
const until = Date.now() + 120000;
while (Date.now() < until) {
  const health = await call('GET', '/api/health');
  if (health.json?.jobs === 0) break;
  await sleep(100);
}
let stored = 0, withVerdict = 0, lost = 0, unchecked = 0, wrong = 0;
for (const p of pupils) {
  const list = (await call('GET', `/api/pupils/${p.id}/submissions`, teacher)).json;
  stored += list.length;
  withVerdict += list.filter((s) => s.verdict).length;
}
for (const [id, program] of answered) {
  const r = await call('GET', `/api/submissions/${id}`, teacher);
  if (r.status !== 200) { lost++; continue; }
  if (!r.json.verdict) { unchecked++; continue; }
  if (r.json.verdict.status !== (program === solving ? 'solved' : 'not_solved')) wrong++;
}
await kill();
console.log(`${rounds} rounds of kill -9: ${sentCount} sent, ${answered.size} answered (201), ` +
  `${refused} refused with an answer`);
console.log(`stored ${stored} (answered and stored before the kill cut the answer: ` +
  `${stored - answered.size + lost}), with a verdict ${withVerdict}`);
console.log(`answered but lost ${lost}, without verdict ${unchecked}, wrong verdict ${wrong}`);
process.exit(lost || unchecked || wrong || withVerdict !== stored ? 1 : 0);
