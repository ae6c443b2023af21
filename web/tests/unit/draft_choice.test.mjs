// Opening a class task with a copy in this browser and a draft on the server: the newer
// wins, and the other is kept in reach when it has text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chooseTaskWork, serverText } from '../../app/draft_choice.js';

test('the newer of the browser copy and the server draft wins', () => {
  const cases = [
    // [what, local, server, text, from, other]
    ['nothing anywhere', null, null, '', 'none', null],
    ['only this browser', { text: 'A', saved: 5, server: 0 }, null, 'A', 'browser', null],
    ['only the server (another computer)', null, { text: 'B', time: 5 }, 'B', 'server', null],
    ['the same text', { text: 'A', saved: 9, server: 1 }, { text: 'A', time: 5 }, 'A', 'browser', null],
    ['typed here after the last save reached the server', { text: 'A2', saved: 1, server: 7 }, { text: 'A', time: 7 }, 'A2', 'browser', 'A'],
    // This computer's clock is behind, but the server holds nothing newer than it knows.
    ['behind clock, server not changed since', { text: 'A2', saved: 3, server: 7 }, { text: 'A', time: 7 }, 'A2', 'browser', 'A'],
    ['another computer saved later', { text: 'A', saved: 5, server: 5 }, { text: 'B', time: 8 }, 'B', 'server', 'A'],
    ['both changed, this one later', { text: 'A2', saved: 9, server: 5 }, { text: 'B', time: 8 }, 'A2', 'browser', 'B'],
    ['never saved to the server, older', { text: 'A', saved: 4, server: 0 }, { text: 'B', time: 8 }, 'B', 'server', 'A'],
    ['the other is empty', { text: '  \n', saved: 4, server: 0 }, { text: 'B', time: 8 }, 'B', 'server', null],
  ];
  for (const [what, local, server, text, from, other] of cases) {
    assert.deepEqual(chooseTaskWork(local, server), { text, from, other }, what);
  }
});

test('a program saved and read back is the text typed, line ends and all', () => {
  for (const typed of ['KROK\nVLAVO', 'KROK\nVLAVO\n', '', 'KROK\n\n']) {
    const saved = typed === '' ? '' : typed.split('\n').map((l) => `${l}\r\n`).join('');
    assert.equal(serverText(saved), typed, JSON.stringify(typed));
  }
});
