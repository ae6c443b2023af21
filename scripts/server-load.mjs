// Load for zubal-server on 127.0.0.1 (started by scripts/server-load.sh): CLASSES classes of
// PUPILS pupils, each pupil handing in a typical program every INTERVAL seconds for
// DURATION seconds while each class's teacher page follows its live events; then a burst
// to measure checks per second at saturation. Prints the figures; bounded in count and time.
const [port, classes, pupils, duration, interval, burst] = process.argv.slice(2).map(Number);
const base = `http://127.0.0.1:${port}`;

async function call(method, path, { cookie, csrf, body, raw } = {}) {
  const headers = {};
  if (cookie) headers.cookie = cookie;
  if (csrf) headers['x-csrf-token'] = csrf;
  const response = await fetch(base + path, {
    method, headers, body: raw ?? (body === undefined ? undefined : JSON.stringify(body)),
  });
  const text = await response.text();
  const setCookie = response.headers.get('set-cookie');
  let json = null;
  try { json = JSON.parse(text); } catch { /* not JSON */ }
  return { status: response.status, json, cookie: setCookie ? setCookie.split(';')[0] : null };
}

async function session(path, body) {
  const r = await call('POST', path, { body });
  if (r.status !== 200) throw new Error(`${path}: ${r.status} ${JSON.stringify(r.json)}`);
  return { cookie: r.cookie, csrf: r.json.csrf };
}

async function pool(items, size, work) {
  let next = 0;
  await Promise.all(Array.from({ length: size }, async () => {
    while (next < items.length) await work(items[next++]);
  }));
}

const percentile = (values, p) => {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};

// A typical program: about 10,000 statements over the task's three rooms, then the solution.
const program = 'OPAKUJ 800 KRAT\r\n VLAVO\r\n VLAVO\r\n VLAVO\r\n VLAVO\r\n*OPAKUJ\r\n' +
  'KYM NIE JE STENA ROB\r\n  KROK\r\n*KYM\r\nOZNAC\r\n';

const teacher = await session('/api/teacher/login', { name: 'zataz', password: 'zataz-heslo' });
const taskFiles = JSON.parse(process.env.ZUBAL_TASK_JSON);
const task = (await call('POST', '/api/tasks', { ...teacher, body: taskFiles })).json;

const everyPupil = [];
const sockets = [];
const sent = new Map();      // submission id -> time sent
const inFlight = new Map();  // pupil id -> time sent (one submission at a time in the steady phase)
const answerMs = [], verdictMs = [], teacherMs = [];
let errors = 0, verdicts = 0;
for (let c = 0; c < classes; c++) {
  const made = (await call('POST', '/api/classes', { ...teacher, body: { name: `Trieda ${c}` } })).json;
  const names = Array.from({ length: pupils }, (_, p) => `Žiak ${c}-${p}`).join('\n');
  const list = (await call('POST', `/api/classes/${made.id}/pupils`, { ...teacher, body: { names } })).json;
  await call('PUT', `/api/classes/${made.id}/tasks/${task.id}`, { ...teacher, body: { open: true } });
  for (const p of list.pupils) everyPupil.push({ id: p.id, code: made.joinCode, name: p.name, word: p.word });
  const ws = new WebSocket(`ws://127.0.0.1:${port}/api/classes/${made.id}/events`,
                           { headers: { cookie: teacher.cookie } });
  ws.onmessage = (message) => {
    const event = JSON.parse(message.data);
    if (event.kind === 'verdict') verdicts++;
    // The event may come before the answer: the time sent is known by the pupil.
    if (event.kind === 'submission' && inFlight.has(event.pupilId)) {
      sent.set(event.submissionId, inFlight.get(event.pupilId));
      teacherMs.push(performance.now() - inFlight.get(event.pupilId));
    }
    const at = sent.get(event.submissionId);
    if (event.kind === 'verdict' && at !== undefined) verdictMs.push(performance.now() - at);
  };
  sockets.push(new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = reject; }));
  sockets.push(ws);
}
await Promise.all(sockets.filter((s) => s instanceof Promise));
await pool(everyPupil, 16, async (p) => {
  Object.assign(p, await session('/api/join', { code: p.code, name: p.name, word: p.word }));
});
console.log(`${classes} classes × ${pupils} pupils joined; ${classes} teacher event streams open`);

let accepted = 0;
async function submit(p, steady) {
  const start = performance.now();
  if (steady) inFlight.set(p.id, start);
  const r = await call('POST', `/api/my/tasks/${task.id}/submissions`,
                       { cookie: p.cookie, csrf: p.csrf, raw: program });
  if (steady) inFlight.delete(p.id);
  if (r.status !== 201) { errors++; return; }
  accepted++;
  if (steady) {
    sent.set(r.json.id, start);
    answerMs.push(performance.now() - start);
  }
}

// Steady load: every pupil every `interval` seconds, starts spread over the interval.
const end = performance.now() + duration * 1000;
await Promise.all(everyPupil.map(async (p) => {
  await new Promise((r) => setTimeout(r, Math.random() * interval * 1000));
  while (performance.now() < end) {
    const next = performance.now() + interval * 1000;
    await submit(p, true);
    await new Promise((r) => setTimeout(r, Math.max(0, next - performance.now())));
  }
}));
const waitUntil = performance.now() + 15000;
while (verdicts < accepted && performance.now() < waitUntil) await new Promise((r) => setTimeout(r, 50));
const f = (v) => v.toFixed(1);
console.log(`steady: ${accepted} submissions, ${errors} errors, ${accepted - verdicts} without verdict`);
console.log(`  submit→answer  p50 ${f(percentile(answerMs, 50))} ms  p99 ${f(percentile(answerMs, 99))} ms`);
console.log(`  submit→verdict p50 ${f(percentile(verdictMs, 50))} ms  p99 ${f(percentile(verdictMs, 99))} ms`);
console.log(`  submit→teacher p50 ${f(percentile(teacherMs, 50))} ms  p99 ${f(percentile(teacherMs, 99))} ms`);

// Saturation: `burst` submissions at once (a few pupils each, within their limit of 10 a
// minute), then checks per second until the queue is empty.
await new Promise((r) => setTimeout(r, 61000));  // the pupils' minute passes
const before = verdicts;
const acceptedBefore = accepted;
const burstStart = performance.now();
const burstPupils = everyPupil.flatMap((p) => Array(Math.min(8, Math.ceil(burst / everyPupil.length))).fill(p)).slice(0, burst);
await pool(burstPupils, 64, (p) => submit(p, false));
const burstWait = performance.now() + 120000;
while (verdicts - before < accepted - acceptedBefore && performance.now() < burstWait) {
  await new Promise((r) => setTimeout(r, 20));
}
const seconds = (performance.now() - burstStart) / 1000;
console.log(`burst: ${accepted - acceptedBefore} submissions answered and checked in ${seconds.toFixed(2)} s = ${((verdicts - before) / seconds).toFixed(0)} per s`);

// Checks alone: the task's files handed in again, so every submission is checked once more
// from a full queue.
const again = verdicts;
const recheckStart = performance.now();
const replaced = await call('PUT', `/api/tasks/${task.id}/files`, { ...teacher, body: taskFiles });
if (replaced.status !== 200) errors++;
const recheckWait = performance.now() + 180000;
while (verdicts - again < accepted && performance.now() < recheckWait) {
  await new Promise((r) => setTimeout(r, 20));
}
const recheck = (performance.now() - recheckStart) / 1000;
console.log(`saturation: ${verdicts - again} checks in ${recheck.toFixed(2)} s = ${((verdicts - again) / recheck).toFixed(0)} checks/s`);
for (const ws of sockets) if (!(ws instanceof Promise)) ws.close();
process.exit(errors ? 1 : 0);
