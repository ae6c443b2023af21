// Trieda: the pupil's side of a lesson. Join a class (its code, your name, your word), stay
// logged in on this browser (the server's session cookie), see the class's open tasks with
// your own state, open one (its rooms, description and libraries go to the task panel),
// work with each task's program kept in this browser, and on F10 hand it in: the server
// checks it and its verdict is shown beside the page's. Without a network a submission
// waits in the outbox (IndexedDB) and goes when the network is back, marked in the bar.
import { app, $, setProgram } from './state.js';
import { ClassApi, Offline, taskFiles } from './class_api.js';
import { encodeProgramFile } from './cp1250.js';
import { ask, YesNoCancel, reportError } from './dialogs.js';
import { isModified, showFileName, saveProgram } from './program_files.js';
import { saveWork } from './autosave.js';
import { workKey, readTaskWork, writeTaskWork, queueSubmission, waitingSubmissions, dropSubmission } from './class_store.js';

const api = new ClassApi(new URL('api/', document.baseURI));
const KeptKey = 'zubalpp.class';  // {code, name, me}: the last login, for the join form and offline work
const RetryMs = 4000;
const VerdictTexts = {
  solved: 'splnená', not_solved: 'nesplnená', compile_errors: 'chyby v programe', no_library: 'chýba knižnica',
  time_limit: 'kontrola trvala príliš dlho', check_failed: 'kontrola zlyhala',
};

export const classroom = {
  me: null,        // {id, name, classId} of the pupil logged in
  task: null,      // the class task open: {id, name, files}
  waiting: 0,      // submissions in the outbox
  loginNeeded: false,
};

function kept() {
  try {
    return JSON.parse(localStorage.getItem(KeptKey) || 'null') ?? {};
  } catch {
    return {};
  }
}

function keep(data) {
  try {
    localStorage.setItem(KeptKey, JSON.stringify({ ...kept(), ...data }));
  } catch {
    // The join form is then empty next time; nothing else depends on it.
  }
}

// ---- The marks: in the menu bar, and the class line of the task panel ------------------

function showMark() {
  const mark = $('classMark');
  const { me, waiting } = classroom;
  mark.hidden = !me && !waiting;
  const who = me ? `${me.name} · ${kept().code ?? ''}` : '';
  const queue = waiting ? ` · ⇡ ${waiting} ${waiting === 1 ? 'čaká' : 'čakajú'} na sieť` : '';
  mark.textContent = `${who}${queue}${classroom.loginNeeded ? ' · prihláste sa znova' : ''}`;
  mark.classList.toggle('waiting', waiting > 0 || classroom.loginNeeded);
  mark.title = waiting ? 'Odovzdania čakajú v prehliadači; odošlú sa, keď bude sieť.' : 'Prihlásený do triedy';
  const active = activeTask();
  $('classLine').hidden = !active;
}

function setClassLine(text, cls = '') {
  const line = $('classLine');
  line.textContent = text;
  line.className = `class-line ${cls}`;
  line.hidden = !activeTask();
}

// The class task, while it is the one open in the task panel.
function activeTask() {
  const t = classroom.task;
  return t && app.task?.task?.files === t.files ? t : null;
}

function verdictLine(v) {
  if (!v) return 'Server: kontroluje sa…';
  const rooms = v.roomsTotal ? ` · miestnosti ${v.roomsSolved} z ${v.roomsTotal}` : '';
  return `Server: ${VerdictTexts[v.status] ?? v.status}${rooms}${v.status !== 'solved' && v.firstMessage ? ` · ${v.firstMessage}` : ''}`;
}

// ---- Logging in ------------------------------------------------------------------------

async function answerOf(request) {
  try {
    return await request;
  } catch (e) {
    reportError(e);
    return null;
  }
}

export async function joinClass() {
  const dlg = $('joinDlg');
  const code = $('joinCode');
  const names = $('joinNames');
  const word = $('joinWord');
  const last = kept();
  code.value = last.code ?? '';
  names.replaceChildren();
  word.value = '';
  $('joinStep2').hidden = true;
  $('joinStatus').textContent = '';
  const showNames = async () => {
    $('joinStatus').textContent = '';
    try {
      const { pupils } = await api.get(`join/${encodeURIComponent(code.value.trim())}`);
      names.replaceChildren(...pupils.map((n) => new Option(n, n, false, n === last.name)));
      $('joinStep2').hidden = false;
      (last.name && pupils.includes(last.name) ? word : names).focus();
    } catch (e) {
      $('joinStatus').textContent = e.message;
    }
  };
  code.oninput = () => {
    $('joinStep2').hidden = true;
  };
  // Enter takes the first button (Prihlásiť): before the names are there it shows them.
  dlg.onsubmit = async (e) => {
    e.preventDefault();
    if (e.submitter?.value === 'cancel') return dlg.close();
    if (e.submitter?.value === 'next' || $('joinStep2').hidden) return showNames();
    if (!names.value || !word.value.trim()) {
      $('joinStatus').textContent = names.value ? 'Napíšte svoje tajné slovo.' : 'Vyberte svoje meno.';
      return (names.value ? word : names).focus();
    }
    try {
      await api.join(code.value.trim(), names.value, word.value.trim());
      const me = await api.me();
      classroom.me = { id: me.id, name: me.name, classId: me.classId };
      classroom.loginNeeded = false;
      keep({ code: code.value.trim().toUpperCase(), name: names.value, me: classroom.me });
      dlg.close();
      showMark();
      flush();
      await classTasks();
    } catch (err) {
      $('joinStatus').textContent = err.message;
      word.select();
    }
  };
  dlg.showModal();
  code.focus();
}

export async function leaveClass() {
  if (!classroom.me) return;
  if (classroom.waiting && (await ask('Niektoré odovzdania ešte čakajú na sieť. Po odhlásení sa odošlú až po ďalšom prihlásení. Odhlásiť sa?', YesNoCancel.slice(0, 2))) !== 'yes') return;
  await api.logout().catch(() => {});
  classroom.me = null;
  classroom.task = null;
  keep({ me: null });
  showMark();
}

// ---- Tasks -------------------------------------------------------------------------------

// The pupil's own state in a task, from his submissions (newest first).
function ownState(list) {
  if (!list.length) return ['neodovzdaná', ''];
  if (list.some((s) => s.verdict?.status === 'solved')) return [`splnená (pokusov: ${list.length})`, 'solved'];
  if (!list[0].verdict) return ['kontroluje sa', 'checking'];
  return [`nesplnená (pokusov: ${list.length})`, 'failed'];
}

export async function classTasks() {
  if (!classroom.me) return joinClass();
  let tasks;
  try {
    tasks = await api.get('my/tasks');
  } catch (e) {
    if (e.status === 401) return relogin();
    return reportError(e);
  }
  const states = await Promise.all(tasks.map((t) => api.get(`my/tasks/${t.id}/submissions`).catch(() => [])));
  const rows = tasks.map((t, i) => {
    const [state, cls] = ownState(states[i]);
    const li = document.createElement('li');
    li.dataset.task = String(t.id);
    const name = document.createElement('strong');
    name.textContent = t.name;
    const info = document.createElement('span');
    info.className = `task-state ${cls}`;
    info.textContent = state + (t.assignment?.deadline ? ` · termín ${new Date(t.assignment.deadline).toLocaleString('sk', { day: 'numeric', month: 'numeric', hour: '2-digit', minute: '2-digit' })}` : '');
    const open = document.createElement('button');
    open.type = 'button';
    open.textContent = 'Otvoriť';
    open.onclick = () => {
      $('classTasksDlg').close();
      openClassTask(t.id).catch(reportError);
    };
    li.append(name, info, open);
    return li;
  });
  $('classTaskList').replaceChildren(...rows);
  $('classTasksTitle').textContent = `Úlohy triedy – ${classroom.me.name}`;
  $('classTasksDlg').showModal();
  $('classTaskList').querySelector('button')?.focus();
}

async function relogin() {
  classroom.loginNeeded = true;
  classroom.me = null;
  showMark();
  return joinClass();
}

export async function openClassTask(taskId) {
  if (app.runner?.active || app.task?.checking) return;
  // Work that is no class task's and not saved: as before opening another program.
  if (!activeTask() && isModified()) {
    const answer = await ask('Program nebol uložený. Ak otvoríte úlohu triedy, zmeny budú stratené. Chcete program uložiť?', YesNoCancel);
    if (answer === 'cancel') return;
    if (answer === 'yes' && !(await saveProgram(false))) return;
  }
  await saveClassWork();
  const task = await api.get(`my/tasks/${taskId}`);
  const opened = taskFiles(task);
  if (!app.task.open(opened)) return;
  const key = workKey(classroom.me, taskId);
  let text = (await readTaskWork(key).catch(() => null))?.text;
  if (text === undefined) {
    // Nothing typed on this browser: the last program handed in, from any computer.
    const [last] = await api.get(`my/tasks/${taskId}/submissions`).catch(() => []);
    text = last ? (await api.get(`submissions/${last.id}`)).program : '';
  }
  classroom.task = { id: taskId, name: task.name, files: opened.files, key };
  app.editor.setText(text);
  setProgram(`${task.name}.zpp`, null, text);
  showFileName();
  setClassLine('Úloha triedy: F10 ju skontroluje a odovzdá.');
  $('classLine').dataset.task = String(taskId);
  delete $('classLine').dataset.submission;
  showMark();
  saveWork();
  app.editor.focus();
}

// The open class task's program, kept in this browser (called by the autosave).
// For a class task this is its saving: the program counts as saved (no question on leaving).
export async function saveClassWork() {
  const t = activeTask();
  if (!t || !app.editor || !classroom.me) return;
  const text = app.editor.getText();
  app.program.savedText = text;
  showFileName();
  await writeTaskWork(t.key, text).catch(() => {});
}

// ---- Handing in ----------------------------------------------------------------------------

// F10 with a class task open: into the outbox first (it survives a closed tab), then out.
export async function submitClassTask() {
  const t = activeTask();
  if (!t || !classroom.me) return;
  const text = app.editor.getText();
  setClassLine('Odovzdáva sa…', 'checking');
  delete $('classLine').dataset.submission;
  await writeTaskWork(t.key, text).catch(() => {});
  await queueSubmission({ key: t.key, taskId: t.id, pupilId: classroom.me.id, text, created: Date.now() });
  await flush();
}

let flushing = null;
let retryTimer = 0;
export function flush() {
  flushing ??= sendWaiting().finally(() => {
    flushing = null;
  });
  return flushing;
}

async function sendWaiting() {
  clearTimeout(retryTimer);
  let list = await waitingSubmissions().catch(() => []);
  const me = classroom.me;
  for (const item of list) {
    if (!me || item.pupilId !== me.id) continue;
    const current = activeTask()?.id === item.taskId;
    try {
      const s = await api.request('POST', `my/tasks/${item.taskId}/submissions`, {
        body: encodeProgramFile(item.text), headers: { 'Content-Type': 'application/octet-stream' },
      });
      await dropSubmission(item.id);
      if (current) watchVerdict(s.id);
    } catch (e) {
      if (e.code === Offline || e.status >= 500 || e.status === 429) {
        if (current) setClassLine('⇡ Bez siete: odovzdanie čaká v prehliadači a odošle sa samo.', 'waiting');
        break;
      }
      if (e.status === 401) {
        classroom.loginNeeded = true;
        if (current) setClassLine('Prihlásenie do triedy vypršalo: prihláste sa znova (Trieda → Prihlásiť sa). Odovzdanie počká.', 'waiting');
        break;
      }
      // Refused for good (closed task, past the deadline, too large): the text stays in
      // the editor and in this browser; only this submission goes.
      await dropSubmission(item.id);
      if (current) setClassLine(e.message, 'failed');
    }
  }
  list = await waitingSubmissions().catch(() => []);
  classroom.waiting = list.length;
  showMark();
  if (list.some((i) => i.pupilId === me?.id) && !classroom.loginNeeded) retryTimer = setTimeout(flush, RetryMs);
}

async function watchVerdict(id) {
  setClassLine('Odovzdané; server kontroluje…', 'checking');
  for (let wait = 200; ; wait = Math.min(wait * 1.5, 2000)) {
    await new Promise((r) => setTimeout(r, wait));
    let s;
    try {
      s = await api.get(`submissions/${id}`);
    } catch (e) {
      if (e.code === Offline) continue;
      return;
    }
    if (s.verdict) {
      if (activeTask()?.id === s.taskId) {
        setClassLine(verdictLine(s.verdict), s.verdict.status === 'solved' ? 'solved' : 'failed');
        $('classLine').dataset.submission = String(id);
      }
      return;
    }
  }
}

// ---- Start -------------------------------------------------------------------------------

export async function wireClassroom() {
  window.addEventListener('online', () => flush());
  const last = kept();
  try {
    const me = await api.me();
    classroom.me = me?.role === 'pupil' ? { id: me.id, name: me.name, classId: me.classId } : null;
    keep({ me: classroom.me });
  } catch {
    // No network (or no class server behind this page): the last login stands for the
    // outbox, which sends when the server answers again.
    classroom.me = last.me ?? null;
  }
  classroom.waiting = (await waitingSubmissions().catch(() => [])).length;
  showMark();
  if (classroom.waiting) flush();
}
