// A pupil's submissions for one task: each program read-only with the workbench's colouring,
// the server's verdict, and the task checked again here (the core's checker in a worker, as
// the workbench's F10) to draw the first failing room as the program left it, the differing
// squares outlined in red, beside the goal room, with the failing line marked. From there the
// teacher runs the program again step by step in any of the task's rooms (step_run.js).
import { createEditor } from '../app/editor.js';
import { makeScanner } from '../app/highlight.js';
import { loadViewModule } from '../app/view_module.js';
import { parseTemplates, wordList } from '../app/templates.js';
import { loadPictures } from '../app/pictures.js';
import { RoomCanvas } from '../app/room_canvas.js';
import { taskFiles } from '../app/class_api.js';
import { drawIcons } from '../app/icons.js';
import { $, h, timeText, notice } from './dom.js';
import { SubmissionRun } from './step_run.js';

export const VerdictTexts = {
  solved: 'splnená',
  not_solved: 'nesplnená',
  compile_errors: 'chyby v programe',
  no_library: 'chýba knižnica',
  time_limit: 'kontrola trvala príliš dlho',
  check_failed: 'kontrola zlyhala',
};

export function verdictText(v) {
  if (!v) return 'čaká na kontrolu';
  return VerdictTexts[v.status] ?? v.status;
}

const CheckTimeLimitMs = 30000;
const tools = {};     // the view module, pictures, core, editor, canvases, the run: loaded once
const tasks = new Map(); // task id → {files, taskName, info}
let shown = 0;        // the submission whose check is the one to show

async function loadTools() {
  if (tools.ready) return tools.ready;
  tools.ready = (async () => {
    const base = new URL('../', document.baseURI);
    const [viewModule, pictures, core] = await Promise.all([
      loadViewModule(new URL('zubal-view.wasm', base).href),
      loadPictures(new URL('imgs/', base).href),
      import(new URL('core/zubal-core.mjs', base).href).then(({ loadZubalCore }) =>
        loadZubalCore({ locateFile: (name) => new URL(`core/${name}`, base).href })),
    ]);
    tools.core = core;
    // One session a picture: the core composes each room's image in its own session.
    for (const [key, id] of [['final', 'finalRoom'], ['goal', 'goalRoom']]) {
      tools[key] = new RoomCanvas($(id), pictures, core.limits.zoom);
      tools[key].attach(new core.Session());
    }
    tools.editor = createEditor($('submissionProgram'), {
      scanner: makeScanner(viewModule), templates: parseTemplates(''), words: wordList(viewModule), text: '',
    });
    tools.editor.setReadOnly(true);
    drawIcons($('submissionRun'));
    tools.run = new SubmissionRun({ room: tools.final, goal: tools.goal, editor: tools.editor, messages: $('submissionMessages') });
    return tools;
  })();
  return tools.ready;
}

async function loadTask(page, taskId) {
  if (!tasks.has(taskId)) {
    const { files, taskName } = taskFiles(await page.api.get(`tasks/${taskId}`));
    tasks.set(taskId, { files, taskName, info: tools.core.openTask(files, taskName) });
  }
  return tasks.get(taskId);
}

function check(task, text) {
  const worker = new Worker(new URL('../task_worker.js', document.baseURI), { type: 'module' });
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve({ error: 'Kontrola v prehliadači trvala príliš dlho.' }), CheckTimeLimitMs);
    worker.onmessage = ({ data }) => {
      clearTimeout(timer);
      resolve(data);
    };
    worker.onerror = (e) => {
      clearTimeout(timer);
      resolve({ error: e.message || 'Kontrola zlyhala.' });
    };
    worker.postMessage({ id: 1, files: task.files, taskName: task.taskName, text, libraries: {} });
  }).finally(() => worker.terminate());
}

// The line of the first message that names one ("[Chyba N] (LINE) …"), or 0.
export function failingLine(messages) {
  for (const m of messages) {
    const found = /^\[Chyba \d+\] \((\d+)\)/.exec(m);
    if (found) return Number(found[1]);
  }
  return 0;
}

async function showSubmission(page, task, submission, item) {
  const mine = ++shown;
  for (const li of $('submissionList').children) li.classList.toggle('selected', li === item);
  const v = submission.verdict;
  $('submissionVerdict').replaceChildren(
    h('strong', { class: `verdict-${v?.status ?? 'waiting'}` }, `Server: ${verdictText(v)}`),
    v ? ` · miestnosti ${v.roomsSolved} z ${v.roomsTotal} · krokov ${v.steps}` : '',
    v?.firstMessage ? h('span', { class: 'muted' }, ` · ${v.firstMessage}`) : '',
    v?.firstDifference ? h('span', { class: 'muted' }, ` · ${v.firstDifference}`) : '');
  $('submissionMessages').replaceChildren(h('li', {}, 'Kontroluje sa…'));
  tools.run.hide();
  const full = await page.api.get(`submissions/${submission.id}`);
  if (mine !== shown) return;
  tools.editor.setText(full.program);
  tools.editor.setExecutionLine(0);
  const answer = await check(task, full.program);
  if (mine !== shown) return;
  const r = answer.result;
  // The first failing room as the program left it; else the first room, ready to run.
  const solved = r?.rooms.map((room) => room.solved) ?? [];
  if (r?.failedRoom >= 0 && r.final) {
    tools.run.show(task, full.program, { index: r.failedRoom, final: r.final, outline: r.differences.filter((d) => d.x >= 0), solved });
  } else {
    tools.run.show(task, full.program, { solved });
  }
  $('submissionMessages').replaceChildren(...(answer.error ? [answer.error] : r.messages).map((m) => h('li', {}, m)));
  tools.editor.setExecutionLine(answer.error ? 0 : failingLine(r.messages));
  $('submissionDlg').dataset.shown = String(submission.id);
}

export async function openSubmissions(page, pupil, task) {
  const dlg = $('submissionDlg');
  $('submissionTitle').textContent = `${pupil.name} – ${task.name}`;
  $('submissionList').replaceChildren();
  $('submissionMessages').replaceChildren(h('li', {}, 'Načítava sa…'));
  $('submissionVerdict').replaceChildren();
  delete dlg.dataset.shown;
  $('submissionClose').onclick = () => dlg.close();
  if (!dlg.open) dlg.showModal();
  try {
    await loadTools();
    const [list, t] = await Promise.all([
      page.api.get(`pupils/${pupil.id}/submissions?task=${task.id}`),
      loadTask(page, task.id),
    ]);
    const items = list.map((s, i) => h('li', {
      tabindex: 0,
      onclick: (e) => showSubmission(page, t, s, e.currentTarget).catch((err) => notice(err.message)),
      onkeydown: (e) => e.key === 'Enter' && e.currentTarget.click(),
    }, h('span', {}, `${list.length - i}. ${timeText(s.created)}`), h('span', { class: `verdict-${s.verdict?.status ?? 'waiting'}` }, verdictText(s.verdict))));
    $('submissionList').replaceChildren(...items);
    if (items.length) await showSubmission(page, t, list[0], items[0]);
    else $('submissionMessages').replaceChildren(h('li', {}, 'Žiak zatiaľ nič neodovzdal.'));
  } catch (e) {
    $('submissionMessages').replaceChildren(h('li', {}, e.message));
  }
}
