// Trieda: the pupil's side of a lesson. Join a class (its code, your name, your word), stay
// logged in on this browser (the server's session cookie), see the class's open tasks with
// your own state, open one (its rooms, description and libraries go to the task panel),
// work with each task's program kept in this browser and, a few seconds after typing stops,
// on the server as the task's draft (another computer brings it back), and on F10 hand it
// in: the server checks it and its verdict is shown beside the page's. Without a network a
// submission waits in the outbox (IndexedDB), and a draft in the task's copy there, until
// the network is back, marked in the bar.
import { app, $, setProgram } from './state.js';
import { ClassApi, Offline, taskFiles } from './class_api.js';
import { encodeProgramFile } from './cp1250.js';
import { ask, YesNoCancel, reportError } from './dialogs.js';
import { isModified, showFileName, saveProgram } from './program_files.js';
import { saveWork } from './autosave.js';
import { keepPreviousText } from './storage.js';
import { chooseTaskWork, serverText } from './draft_choice.js';
import {
  workKey, taskOfKey, readTaskWork, writeTaskWork, markDraftSaved, putTaskWork, dirtyTaskWork,
  queueSubmission, waitingSubmissions, dropSubmission,
} from './class_store.js';

const api = new ClassApi(new URL('api/', document.baseURI));
const KeptKey = 'zubalpp.class';  // {code, name, me}: the last login, for the join form and offline work
const RetryMs = 4000;
const DraftQuietMs = 3000;  // the draft goes this long after typing stops
const VerdictTexts = {
  solved: 'splnená', not_solved: 'nesplnená', compile_errors: 'chyby v programe', no_library: 'chýba knižnica',
  time_limit: 'kontrola trvala príliš dlho', check_failed: 'kontrola zlyhala',
};

export const classroom = {
  me: null,        // {id, name, classId} of the pupil logged in
  task: null,      // the class task open: {id, name, files, key, sentText}
  waiting: 0,      // submissions in the outbox, and drafts the network holds up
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
  mark.title = waiting ? 'Odovzdania a rozpísané programy čakajú v prehliadači; odošlú sa, keď bude sieť.' : 'Prihlásený do triedy';
  const active = activeTask();
  $('classLine').hidden = !active;
  $('draftLine').hidden = !active || !$('draftLine').textContent;
}

// The quiet line under it: whether the server has what is typed.
function setDraftLine(text, cls = '') {
  const line = $('draftLine');
  line.textContent = text;
  line.className = `draft-line ${cls}`;
  line.hidden = !activeTask() || !text;
}

const clock = (ms) => new Date(ms).toLocaleTimeString('sk', { hour: '2-digit', minute: '2-digit' });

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

// Its key in this browser's store, or "" when no class task is open.
export const classTaskKey = () => activeTask()?.key ?? '';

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
  if (classroom.waiting && (await ask('Niektoré odovzdania alebo rozpísané programy ešte čakajú na sieť. Po odhlásení sa odošlú až po ďalšom prihlásení. Odhlásiť sa?', YesNoCancel.slice(0, 2))) !== 'yes') return;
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
  flush();  // the draft of the task left goes now
  const task = await api.get(`my/tasks/${taskId}`);
  const opened = taskFiles(task);
  if (!app.task.open(opened)) return;
  const key = workKey(classroom.me, taskId);
  // The newer of this browser's copy and what the server has (from any computer).
  const local = (await readTaskWork(key).catch(() => null)) ?? null;
  const server = await serverWork(taskId);
  const choice = chooseTaskWork(local, server ?? null);
  if (server !== undefined && choice.from !== 'none') {
    // Dirty when the server lacks the text taken: it goes as the draft.
    await putTaskWork(key, choice.text, server?.time ?? local?.server ?? 0, choice.text !== server?.text).catch(() => {});
  }
  const sentText = choice.text === server?.text ? choice.text : undefined;
  classroom.task = { id: taskId, name: task.name, files: opened.files, key, sentText };
  app.editor.setText(choice.text);
  setProgram(`${task.name}.zpp`, null, choice.text);
  showFileName();
  setClassLine('Úloha triedy: F10 ju skontroluje a odovzdá.');
  $('classLine').dataset.task = String(taskId);
  delete $('classLine').dataset.submission;
  const status = [sentText !== undefined && `Uložené v triede ${clock(server.time)}`,
    choice.other !== null && 'iná verzia je odložená (Súbor → Obnoviť predchádzajúcu prácu)'].filter(Boolean).join(' · ');
  setDraftLine(status.charAt(0).toUpperCase() + status.slice(1));
  showMark();
  saveWork();
  // The copy not taken stays in reach, beside the room as it is now.
  if (choice.other !== null) keepPreviousText(choice.other, `${task.name}.zpp`, key);
  app.editor.focus();
}

// The newest program the server has of the pupil's task, {text, time}: his draft, or his
// last submission when that is newer; null when none, undefined when the server did not say.
async function serverWork(taskId) {
  try {
    const [draft, list] = await Promise.all([
      api.get(`my/tasks/${taskId}/draft`).catch((e) => {
        if (e.status === 404) return null;
        throw e;
      }),
      api.get(`my/tasks/${taskId}/submissions`),
    ]);
    const [last] = list;
    if (last && (!draft || last.created > draft.saved)) {
      const s = await api.get(`submissions/${last.id}`);
      return { text: serverText(s.program), time: s.created };
    }
    return draft && { text: serverText(draft.program), time: draft.saved };
  } catch {
    return undefined;
  }
}

// The open class task's program, kept in this browser (called by the autosave), and on the
// server a moment after typing stops.
// For a class task this is its saving: the program counts as saved (no question on leaving).
export async function saveClassWork() {
  const t = activeTask();
  if (!t || !app.editor || !classroom.me) return;
  const text = app.editor.getText();
  app.program.savedText = text;
  showFileName();
  await writeTaskWork(t.key, text).catch(() => {});
  if (text !== t.sentText) {
    clearTimeout(draftTimer);
    draftTimer = setTimeout(flush, DraftQuietMs);
  }
}
let draftTimer = 0;

// The page goes away or out of sight: what is typed goes at once, in a request that
// outlives the page.
function sendBeforeLeaving() {
  const t = activeTask();
  if (!t || !app.editor || !classroom.me || classroom.loginNeeded) return;
  const text = app.editor.getText();
  // Closing a tab hides it first: one request for both.
  if (text === t.sentText || text === t.leavingText) return;
  t.leavingText = text;
  clearTimeout(draftTimer);
  writeTaskWork(t.key, text).catch(() => {});
  putDraft(t.key, text, true).catch(() => {
    // It stays in this browser, marked for the server; the next flush sends it.
  });
}

async function putDraft(key, text, keepalive = false) {
  const { saved } = await api.request('PUT', `my/tasks/${taskOfKey(key)}/draft`, {
    body: encodeProgramFile(text), headers: { 'Content-Type': 'application/octet-stream' }, keepalive,
  });
  await markDraftSaved(key, text, saved).catch(() => {});
  const t = activeTask();
  if (t?.key === key) {
    t.sentText = text;
    setDraftLine(`Uložené v triede ${clock(saved)}`);
  }
}

// Whether the server's draft of the work's task is none, this text, or one this browser
// has seen.
async function stillOurs(w) {
  const draft = await api.get(`my/tasks/${taskOfKey(w.key)}/draft`).catch((e) => {
    if (e.status === 404) return null;
    throw e;
  });
  return !draft || draft.saved <= (w.server ?? 0) || serverText(draft.program) === w.text;
}

// Every draft the server lacks; false when the network (or the login) holds them up.
async function sendDrafts(me) {
  for (const w of await dirtyTaskWork(`${me.classId}/${me.id}/`).catch(() => [])) {
    try {
      // A copy left from an earlier visit does not overwrite what another computer saved
      // since: opening the task sets the two side by side.
      if (w.key !== activeTask()?.key && !(await stillOurs(w))) continue;
      await putDraft(w.key, w.text);
    } catch (e) {
      if (e.code === Offline || e.status >= 500 || e.status === 429) return false;
      if (e.status === 401) {
        classroom.loginNeeded = true;
        return false;
      }
      // Refused for good (the task closed, the program too large): it stays in this
      // browser, and goes again only when it changes.
      await markDraftSaved(w.key, w.text, w.server ?? 0).catch(() => {});
      if (activeTask()?.key === w.key) setDraftLine(e.message, 'failed');
    }
  }
  return true;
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
let flushAgain = false;
let retryTimer = 0;
// Sends what waits; asked while sending, it sends once more after (a draft typed meanwhile).
export function flush() {
  if (flushing) {
    flushAgain = true;
    return flushing;
  }
  flushing = sendWaiting().finally(() => {
    flushing = null;
    if (flushAgain) {
      flushAgain = false;
      flush();
    }
  });
  return flushing;
}

async function sendWaiting() {
  clearTimeout(retryTimer);
  let list = await waitingSubmissions().catch(() => []);
  const me = classroom.me;
  let held = false;  // by the network or the login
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
        held = true;
        break;
      }
      if (e.status === 401) {
        classroom.loginNeeded = true;
        if (current) setClassLine('Prihlásenie do triedy vypršalo: prihláste sa znova (Trieda → Prihlásiť sa). Odovzdanie počká.', 'waiting');
        held = true;
        break;
      }
      // Refused for good (closed task, past the deadline, too large): the text stays in
      // the editor and in this browser; only this submission goes.
      await dropSubmission(item.id);
      if (current) setClassLine(e.message, 'failed');
    }
  }
  if (me && !held && !classroom.loginNeeded) held = !(await sendDrafts(me));
  list = await waitingSubmissions().catch(() => []);
  // Held-up drafts count beside the submissions, but not one that a waiting submission
  // of its task carries already.
  const drafts = me && (held || classroom.loginNeeded) ? await dirtyTaskWork(`${me.classId}/${me.id}/`).catch(() => []) : [];
  const heldDrafts = drafts.filter((d) => !list.some((s) => s.key === d.key && s.text === d.text));
  classroom.waiting = list.length + heldDrafts.length;
  showMark();
  const active = activeTask();
  if (active && drafts.some((d) => d.key === active.key)) setDraftLine('⇡ Uloží sa v triede, keď bude sieť.', 'waiting');
  if ((list.some((i) => i.pupilId === me?.id) || heldDrafts.length) && !classroom.loginNeeded) retryTimer = setTimeout(flush, RetryMs);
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
  window.addEventListener('pagehide', sendBeforeLeaving);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') sendBeforeLeaving();
  });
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
  // Drafts typed offline before the page was closed go as well.
  flush();
}
