// The teacher's grid without a browser: the Slovak order of the pupils, the order by
// progress, and the CSV of the submissions (formula-looking text defused).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sortRows, cellText, submissionsCsv, applyEvent } from '../../teacher/grid_model.js';

const cell = (state, tries = 0) => ({ state, tries });
const grid = {
  pupils: [{ id: 1, name: 'Zuzana' }, { id: 2, name: 'Čestmír' }, { id: 3, name: 'Cyril' }, { id: 4, name: 'Šimon' }, { id: 5, name: 'Chovan' }, { id: 6, name: 'Hana' }],
  tasks: [{ id: 10, name: 'A' }, { id: 11, name: '=B' }],
  cells: [
    [cell('solved', 3), cell('failed', 1)],
    [cell('solved', 1), cell('solved', 1)],
    [cell('working'), cell('not_opened')],
    [cell('solved', 1), cell('failed', 4)],
    [cell('not_opened'), cell('not_opened')],
    [cell('failed', 2), cell('checking', 1)],
  ],
};

test('pupils by name in Slovak order (č after c, ch after h, š after s)', () => {
  assert.deepEqual(sortRows(grid, 'name').map((i) => grid.pupils[i].name), ['Cyril', 'Čestmír', 'Hana', 'Chovan', 'Šimon', 'Zuzana']);
});

test('pupils by progress: solved tasks, then tasks handed in, then opened; fewer tries first', () => {
  assert.deepEqual(sortRows(grid, 'progress').map((i) => grid.pupils[i].name), ['Čestmír', 'Zuzana', 'Šimon', 'Hana', 'Cyril', 'Chovan']);
});

test('a cell shows its mark, and the tries once something was handed in', () => {
  assert.deepEqual([cell('not_opened'), cell('working'), cell('checking', 2), cell('failed', 3), cell('solved', 1)].map(cellText), ['', '✎', '…2', '✗3', '✓1']);
});

test('the submissions CSV: a BOM, every submission in time order by pupil, a formula kept as text', () => {
  const csv = submissionsCsv(grid, {
    1: [{ id: 7, taskId: 11, created: Date.UTC(2026, 0, 5, 9, 1), bytes: 40, verdict: null },
      { id: 5, taskId: 10, created: Date.UTC(2026, 0, 5, 9, 0), bytes: 30, verdict: { status: 'not_solved', roomsSolved: 1, roomsTotal: 2, steps: 10, firstMessage: 'Miestnosť 2; "zlá"' } }],
  });
  const lines = csv.split('\r\n');
  assert.ok(csv.startsWith('\uFEFFžiak;úloha;'));
  assert.equal(lines[1], 'Zuzana;A;2026-01-05 09:00:00;not_solved;1;2;10;"Miestnosť 2; ""zlá""";30');
  assert.equal(lines[2], "Zuzana;'=B;2026-01-05 09:01:00;čaká;;;;;40");
  assert.equal(lines.length, 4);
});

test('an event shows in its cell at once: one more try, then its verdict; solved stays solved', () => {
  const one = (state, tries, lastSubmitted = 0) => ({ pupils: [{ id: 1 }], tasks: [{ id: 10 }], cells: [[{ state, tries, lastSubmitted }]] });
  const ev = (kind, status, time = 100) => ({ kind, status, pupilId: 1, taskId: 10, time });
  const cases = [
    [one('working', 0), [ev('submission')], 'checking/1'],
    [one('working', 0), [ev('submission'), ev('verdict', 'not_solved')], 'failed/1'],
    [one('failed', 2), [ev('submission'), ev('verdict', 'solved')], 'solved/3'],
    [one('solved', 1), [ev('submission'), ev('verdict', 'compile_errors')], 'solved/2'],
    [one('checking', 1, 100), [ev('submission', undefined, 100)], 'checking/1'],  // read after it was stored
  ];
  for (const [grid, events, want] of cases) {
    for (const e of events) applyEvent(grid, e);
    assert.equal(`${grid.cells[0][0].state}/${grid.cells[0][0].tries}`, want, JSON.stringify(events));
  }
  assert.equal(applyEvent(one('working', 0), { kind: 'verdict', status: 'solved', pupilId: 2, taskId: 10 }), false);
});
