// Share links without a browser: node's own CompressionStream is the browser's.
//   node --test web/tests/share_link.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { encodeShare, decodeShare, isShareFragment } from '../app/share_link.js';

// A room file's bytes as the core writes them: tokens and blanks, repetitive.
const roomBytes = (n, seed = 1) => {
  let x = seed;
  return Uint8Array.from({ length: n }, (_, i) => (i % 7 === 0 ? 32 : 48 + ((x = (x * 48271) % 2147483647) % 3)));
};

test('program and room round-trip byte for byte', async () => {
  for (const [text, room, direction] of [
    ['KROK\nVLAVO\n', roomBytes(100), 0],
    ['// ďaleko, ťava, Ľubo: čšžýáíé\nOPAKUJ 4 KRAT KROK *\n', roomBytes(5000, 7), 3],
    ['', new Uint8Array(), 2],
    ['x'.repeat(70000), roomBytes(1), 1],
  ]) {
    const fragment = await encodeShare({ text, room, direction });
    assert.ok(isShareFragment(`#${fragment}`));
    assert.match(fragment, /^z=[A-Za-z0-9_-]*$/, 'safe in an address without escaping');
    const back = await decodeShare(`#${fragment}`);
    assert.equal(back.text, text);
    assert.deepEqual(back.room, room);
    assert.equal(back.direction, direction);
  }
});

test('a damaged or foreign fragment is refused with a Slovak message', async () => {
  const fragment = await encodeShare({ text: 'KROK\n', room: roomBytes(300) });
  for (const bad of [fragment.slice(0, fragment.length / 2), 'z=AAAA', 'q=abc', 'z=***']) {
    await assert.rejects(decodeShare(bad), (e) => /Odkaz/.test(e.message), bad);
  }
});
