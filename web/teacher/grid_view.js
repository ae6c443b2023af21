// The live grid of a lesson: pupils × tasks, each cell the pupil's state in the task. The
// server's event stream (a WebSocket) says when something changed; the grid is then read
// again (one request, the server keeps it up to date), so it never drifts from the truth.
import { cellText, cellTitle, sortRows, submissionsCsv, applyEvent } from './grid_model.js';
import { similarPairs } from './similarity.js';
import { h, notice, download } from './dom.js';
import { openSubmissions } from './submission_view.js';

// Runs fn over items with at most `width` at a time.
async function eachLimited(items, width, fn) {
  let next = 0;
  await Promise.all(Array.from({ length: Math.min(width, items.length) }, async () => {
    while (next < items.length) await fn(items[next++]);
  }));
}

export async function showGrid(page, klass, body) {
  const { api } = page;
  const view = {
    grid: await api.get(`classes/${klass.id}/progress`),
    sortBy: 'name',
    similar: new Map(),  // "pupilId/taskId" → [{name, kind}]
    refreshes: 0,
  };
  page.grid = view;
  const table = h('table', { class: 'grid', id: 'grid' });
  const live = h('span', { class: 'live', id: 'liveState' }, 'pripája sa…');
  const sortButtons = ['name', 'progress'].map((by) => h('button', {
    class: 'small', 'aria-pressed': String(view.sortBy === by),
    onclick: () => {
      view.sortBy = by;
      for (const b of sortButtons) b.setAttribute('aria-pressed', String(b === sortButtons[by === 'name' ? 0 : 1]));
      draw();
    },
  }, by === 'name' ? 'podľa mena' : 'podľa pokroku'));

  function paintCell(td, pupil, task, cell) {
    const similar = view.similar.get(`${pupil.id}/${task.id}`);
    td.className = `cell ${cell.state}${similar ? ' similar' : ''}`;
    td.title = cellTitle(pupil, task, cell) + (similar ? `\n${similar.map((s) => `${s.kind === 'same' ? 'rovnaký program ako' : 'podobný program ako'} ${s.name}`).join('\n')}` : '');
    td.tabIndex = cell.tries ? 0 : -1;
    Object.assign(td.dataset, { pupil: pupil.id, task: task.id, state: cell.state, tries: cell.tries });
    td.textContent = cellText(cell);
    return td;
  }

  // An event's cell (and its row's sum) painted in place, at once.
  function paintEvent({ pupilId, taskId }) {
    const { grid } = view;
    const i = grid.pupils.findIndex((p) => p.id === pupilId);
    const j = grid.tasks.findIndex((t) => t.id === taskId);
    const td = table.querySelector(`td.cell[data-pupil="${pupilId}"][data-task="${taskId}"]`);
    if (i < 0 || j < 0 || !td) return;
    paintCell(td, grid.pupils[i], grid.tasks[j], grid.cells[i][j]);
    td.parentElement.querySelector('td.sum').textContent = String(grid.cells[i].filter((c) => c.state === 'solved').length);
  }

  function draw() {
    const { grid } = view;
    const order = sortRows(grid, view.sortBy);
    const now = Date.now();
    const head = h('tr', {}, h('th', { class: 'name' }, `Žiaci (${grid.pupils.length})`),
      grid.tasks.map((t) => {
        const a = t.assignment ?? {};
        const closed = !a.open || (a.deadline && a.deadline < now);
        return h('th', { class: `task${closed ? ' closed' : ''}`, title: `${t.name}${a.deadline ? `\ntermín: ${new Date(a.deadline).toLocaleString('sk')}` : ''}${closed ? '\n(zatvorená)' : ''}` },
          h('span', {}, t.name));
      }),
      h('th', { class: 'sum', title: 'Splnené úlohy' }, 'Σ'));
    const rows = order.map((i) => {
      const pupil = grid.pupils[i];
      const cells = grid.cells[i];
      return h('tr', {},
        h('th', { class: 'name', scope: 'row', title: pupil.name }, pupil.name),
        cells.map((cell, j) => paintCell(h('td'), pupil, grid.tasks[j], cell)),
        h('td', { class: 'sum' }, String(cells.filter((c) => c.state === 'solved').length)));
    });
    table.replaceChildren(h('thead', {}, head), h('tbody', {}, rows));
    table.dataset.refreshes = String(view.refreshes);
  }

  // An event shows at once in its cell (above); the read that follows brings the server's grid.
  // One read at a time; events during a read bring one more read after it.
  let reading = null, again = false;
  async function refresh() {
    if (reading) {
      again = true;
      return reading;
    }
    reading = (async () => {
      do {
        again = false;
        try {
          view.grid = await api.get(`classes/${klass.id}/progress`);
          ++view.refreshes;
          draw();
        } catch (e) {
          notice(e.message);
        }
      } while (again);
    })();
    await reading;
    reading = null;
  }

  // The event stream; a lost connection is opened again and the grid read anew.
  let socket = null, closed = false, retry = 0;
  function connect() {
    const url = new URL(`../api/classes/${klass.id}/events`, document.baseURI);
    url.protocol = url.protocol === 'https:' ? 'wss:' : 'ws:';
    socket = new WebSocket(url);
    socket.onopen = () => {
      live.textContent = '● naživo';
      live.className = 'live on';
      if (retry) refresh();
      retry = 0;
    };
    socket.onmessage = ({ data }) => {
      try {
        const event = JSON.parse(data);
        if (applyEvent(view.grid, event)) paintEvent(event);
      } catch {
        // Not an event of ours: the read below brings the truth anyway.
      }
      refresh();
    };
    socket.onclose = () => {
      if (closed) return;
      live.textContent = 'odpojené – pripája sa znova…';
      live.className = 'live off';
      setTimeout(connect, Math.min(5000, 500 * 2 ** retry++));
    };
  }
  connect();
  page.leave = () => {
    closed = true;
    socket?.close();
  };

  const similarButton = h('button', { class: 'small', onclick: findSimilar }, 'Podobné programy');
  async function latestPrograms() {
    const { grid } = view;
    const byPupil = {};
    await eachLimited(grid.pupils, 6, async (p) => {
      byPupil[p.id] = await api.get(`pupils/${p.id}/submissions`);
    });
    return byPupil;
  }

  async function findSimilar() {
    similarButton.disabled = true;
    similarButton.textContent = 'Porovnáva sa…';
    try {
      const { grid } = view;
      const byPupil = await latestPrograms();
      const names = new Map(grid.pupils.map((p) => [p.id, p.name]));
      // The last submission of each pupil in each task.
      const latest = [];
      for (const p of grid.pupils) {
        const seen = new Set();
        for (const s of byPupil[p.id]) {
          if (seen.has(s.taskId)) continue;
          seen.add(s.taskId);
          latest.push(s);
        }
      }
      const texts = new Map();
      await eachLimited(latest, 6, async (s) => {
        texts.set(s.id, (await api.get(`submissions/${s.id}`)).program);
      });
      view.similar = new Map();
      let count = 0;
      for (const task of grid.tasks) {
        const programs = latest.filter((s) => s.taskId === task.id).map((s) => ({ pupilId: s.pupilId, text: texts.get(s.id) }));
        for (const pair of similarPairs(programs)) {
          ++count;
          for (const [me, other] of [[pair.a, pair.b], [pair.b, pair.a]]) {
            const key = `${me}/${task.id}`;
            view.similar.set(key, [...(view.similar.get(key) ?? []), { name: names.get(other), kind: pair.kind }]);
          }
        }
      }
      draw();
      notice(count ? `Rovnaké alebo podobné dvojice programov: ${count} (označené ⚑; podrobnosti pri myši nad políčkom).` : 'Žiadne rovnaké ani podobné programy.', 'done');
    } catch (e) {
      notice(e.message);
    } finally {
      similarButton.disabled = false;
      similarButton.textContent = 'Podobné programy';
    }
  }

  async function exportSubmissions() {
    try {
      download(`${klass.name} - odovzdania.csv`, submissionsCsv(view.grid, await latestPrograms()), 'text/csv;charset=utf-8');
    } catch (e) {
      notice(e.message);
    }
  }

  table.addEventListener('click', (e) => {
    const td = e.target.closest('td.cell');
    if (!td || Number(td.dataset.tries) === 0) return;
    const pupil = view.grid.pupils.find((p) => p.id === Number(td.dataset.pupil));
    const task = view.grid.tasks.find((t) => t.id === Number(td.dataset.task));
    openSubmissions(page, pupil, task);
  });
  table.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && e.target.matches('td.cell')) e.target.click();
  });

  draw();
  body.replaceChildren(
    h('div', { class: 'grid-bar' },
      h('span', {}, 'Zoradiť: '), sortButtons,
      h('span', { class: 'legend' },
        h('span', { class: 'cell not_opened' }, ''), ' neotvorená ',
        h('span', { class: 'cell working' }, '✎'), ' rozpracovaná ',
        h('span', { class: 'cell checking' }, '…'), ' kontroluje sa ',
        h('span', { class: 'cell failed' }, '✗2'), ' nesplnená (pokusy) ',
        h('span', { class: 'cell solved' }, '✓1'), ' splnená'),
      live,
      similarButton,
      h('a', { class: 'button small', href: `../api/classes/${klass.id}/progress.csv`, download: `${klass.name}.csv` }, 'CSV priebehu'),
      h('button', { class: 'small', onclick: exportSubmissions }, 'CSV odovzdaní')),
    h('div', { class: 'grid-wrap' }, table),
    view.grid.tasks.length ? '' : h('p', { class: 'muted' }, 'Trieda zatiaľ nemá úlohy: otvorte jej nejakú v časti „Úlohy triedy“.'),
  );
}
