// Which programs of a task are flagged as the same or nearly the same: comments, blank
// lines, case and spacing do not count; a few changed tokens are "similar"; a different
// program is not, however long.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { normaliseProgram, similarPairs, boundedDistance } from '../../teacher/similarity.js';

const base = 'KYM NIE JE STENA ROB\n  KROK\n*KYM\nOZNAC\n';

test('normalising drops comments and blank lines, upper-cases and collapses blanks', () => {
  assert.equal(normaliseProgram('// moje\r\nkym  nie je stena rob { skúsim\n to }\n\n\tKrok // ide\n*kym\noznac "a { b"\n'),
    'KYM NIE JE STENA ROB\nKROK\n*KYM\nOZNAC "A { B"');
});

test('the edit distance of tokens, bounded', () => {
  const t = (s) => s.split(' ');
  const cases = [['a b c', 'a b c', 3, 0], ['a b c', 'a x c', 3, 1], ['a b c', 'a c', 3, 1], ['a b c d', 'd c b a', 4, 4],
    ['a b c d e f', 'x y z', 2, 3], ['a', 'b c d e', 1, 2]];
  for (const [a, b, limit, want] of cases) assert.equal(boundedDistance(t(a), t(b), limit), want, `${a} / ${b}`);
});

test('pairs of pupils: same after normalising, similar within a tenth of the tokens, else none', () => {
  const long = Array.from({ length: 12 }, (_, i) => `OPAKUJ ${i + 2} KRAT\n  KROK\n*OPAKUJ\nVLAVO`).join('\n');
  const pairs = similarPairs([
    { pupilId: 1, text: base },
    { pupilId: 2, text: `// Jano\n${base.toLowerCase().replace(/\n/g, '\n\n')}` },
    { pupilId: 3, text: long },
    { pupilId: 4, text: long.replace('OPAKUJ 5 KRAT', 'OPAKUJ 6 KRAT').replace('VLAVO', 'VPRAVO') },
    { pupilId: 5, text: long.replace(/VLAVO/g, 'VPRAVO') },
    { pupilId: 6, text: '// len komentár\n' },
  ]);
  assert.deepEqual(pairs.map(({ a, b, kind }) => `${a}-${b} ${kind}`), ['1-2 same', '3-4 similar']);
});
