// The live grid's rules, free of the page: the order of the pupils, what a cell says, and
// the grid's CSV. Cells come from the server's progress (server/API.md).
export const collator = new Intl.Collator('sk');

// What each state shows and says (the server's CSV has the same words).
export const CellStates = {
  not_opened: { mark: '', label: 'neotvorená' },
  working: { mark: '✎', label: 'rozpracovaná' },
  checking: { mark: '…', label: 'kontroluje sa' },
  failed: { mark: '✗', label: 'nesplnená' },
  solved: { mark: '✓', label: 'splnená' },
};

export function cellText(cell) {
  const state = CellStates[cell.state] ?? CellStates.not_opened;
  if (cell.state === 'failed' || cell.state === 'solved' || (cell.state === 'checking' && cell.tries > 0)) {
    return `${state.mark}${cell.tries}`;
  }
  return state.mark;
}

export function cellTitle(pupil, task, cell) {
  const state = CellStates[cell.state] ?? CellStates.not_opened;
  const tries = cell.tries ? `, pokusov: ${cell.tries}` : '';
  return `${pupil.name} – ${task.name}: ${state.label}${tries}`;
}

// A pupil's progress as one comparable figure: solved tasks first, then tasks failed (work
// handed in), then tasks worked on; fewer tries is better among equals.
export function progressScore(row) {
  let solved = 0, failed = 0, working = 0, tries = 0;
  for (const c of row) {
    if (c.state === 'solved') ++solved;
    else if (c.state === 'failed' || c.state === 'checking') ++failed;
    else if (c.state === 'working') ++working;
    tries += c.tries || 0;
  }
  return { solved, failed, working, tries };
}

// The order of the rows: indices into grid.pupils. by: 'name' or 'progress' (most done first).
export function sortRows(grid, by) {
  const order = grid.pupils.map((_, i) => i);
  const byName = (i, j) => collator.compare(grid.pupils[i].name, grid.pupils[j].name);
  if (by !== 'progress') return order.sort(byName);
  const scores = grid.cells.map(progressScore);
  return order.sort((i, j) => {
    const a = scores[i], b = scores[j];
    return b.solved - a.solved || b.failed - a.failed || b.working - a.working || a.tries - b.tries || byName(i, j);
  });
}

// What an event of the server's stream does to its cell, before the grid is read again:
// a submission is one more try, waiting for its verdict; a verdict solves the task or fails
// it (a task once solved stays solved). False when the cell is not in this grid.
export function applyEvent(grid, event) {
  const i = grid.pupils.findIndex((p) => p.id === event.pupilId);
  const j = grid.tasks.findIndex((t) => t.id === event.taskId);
  if (i < 0 || j < 0) return false;
  const cell = grid.cells[i][j];
  if (event.kind === 'submission') {
    // Already in the grid as last read (the read came after the submission).
    if (cell.lastSubmitted && cell.lastSubmitted >= event.time) return false;
    cell.tries = (cell.tries || 0) + 1;
    cell.lastSubmitted = event.time;
    if (cell.state !== 'solved') cell.state = 'checking';
  } else if (event.kind === 'verdict') {
    if (event.status === 'solved') {
      cell.state = 'solved';
      cell.solved ??= event.time;
    } else if (cell.state !== 'solved') {
      cell.state = 'failed';
    }
  } else {
    return false;
  }
  return true;
}

// As the server's CSV: a text that starts like a formula is made text, so the spreadsheet
// does not run it.
const csvField = (v) => {
  let s = v === null || v === undefined ? '' : String(v);
  if (typeof v === 'string' && /^[=+\-@]/.test(s)) s = `'${s}`;
  return /[";\n\r]/.test(s) ? `"${s.replace(/"/g, '""')}"` : s;
};

export const csvTime = (ms) => (ms ? new Date(ms).toISOString().replace('T', ' ').slice(0, 19) : '');

// A CSV as the server writes its own: UTF-8 with a BOM, ";" between fields.
export function toCsv(rows) {
  return `\uFEFF${rows.map((r) => r.map(csvField).join(';')).join('\r\n')}\r\n`;
}

// Every submission of the class: submissionsByPupil {pupilId: [submission]}.
export function submissionsCsv(grid, submissionsByPupil) {
  const tasks = new Map(grid.tasks.map((t) => [t.id, t]));
  const rows = [['žiak', 'úloha', 'odovzdané (UTC)', 'výsledok', 'vyriešené miestnosti', 'miestností', 'krokov', 'prvé hlásenie', 'bajtov']];
  const pupils = grid.pupils.slice().sort((a, b) => collator.compare(a.name, b.name));
  for (const p of pupils) {
    const list = (submissionsByPupil[p.id] ?? []).slice().sort((a, b) => a.created - b.created || a.id - b.id);
    for (const s of list) {
      const v = s.verdict;
      rows.push([p.name, tasks.get(s.taskId)?.name ?? s.taskId, csvTime(s.created), v ? v.status : 'čaká',
        v?.roomsSolved ?? '', v?.roomsTotal ?? '', v?.steps ?? '', v?.firstMessage ?? '', s.bytes]);
    }
  }
  return toCsv(rows);
}
