// The autosave in localStorage: the program and the room come back as they were, also for
// the largest room the new-room dialog allows, and a full storage never costs the program.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { loadCore } from './core.mjs';

// localStorage as Chromium has it: keys and values count in UTF-16 units, 5 M per origin.
class Storage {
  constructor(quota = 5 * 1024 * 1024) {
    this.quota = quota;
    this.items = new Map();
  }
  getItem(k) {
    return this.items.has(k) ? this.items.get(k) : null;
  }
  setItem(k, v) {
    let used = k.length + String(v).length;
    for (const [key, value] of this.items) if (key !== k) used += key.length + value.length;
    if (used > this.quota) throw new DOMException('quota', 'QuotaExceededError');
    this.items.set(k, String(v));
  }
}

let storage;
let largestRoom;
before(async () => {
  const core = await loadCore();
  const s = new core.Session();
  // The largest room the new-room dialog allows.
  const { width, length, height } = core.limits.room;
  s.newRoom(width.max, length.max, height.max);
  largestRoom = s.saveRoom('velka.zmm');
  s.delete();
});

const work = (room) => ({ text: 'KROK\r\nVLAVO\r\n', fileName: 'a.zpp', room, direction: 2, roomName: 'velka.zmm' });

test('the largest room and the program come back byte for byte', async () => {
  globalThis.localStorage = storage = new Storage();
  const { writeWork, readWork } = await import('../../app/storage.js');
  assert.ok(largestRoom.length > 1_000_000);
  assert.equal(writeWork(work(largestRoom)), true);
  const back = readWork();
  assert.equal(back.text, 'KROK\r\nVLAVO\r\n');
  assert.deepEqual(back.room, largestRoom);
});

test('a storage too small for the room still keeps the program', async () => {
  globalThis.localStorage = storage = new Storage(200_000);
  const { writeWork, readWork } = await import('../../app/storage.js');
  assert.equal(writeWork(work(largestRoom)), false);
  const back = readWork();
  assert.equal(back.text, 'KROK\r\nVLAVO\r\n');
  assert.equal(back.room, undefined);
});

test('a class task\'s other copy is kept aside with the current room and its task', async () => {
  globalThis.localStorage = storage = new Storage();
  const { writeWork, keepPreviousText, previousWorkTask, swapPreviousWork, readWork } = await import('../../app/storage.js');
  assert.equal(previousWorkTask(), '');
  writeWork({ ...work(Uint8Array.of(1, 2, 3)), classTask: '4/7/9' });
  keepPreviousText('VLAVO\n', 'K stene.zpp', '4/7/9');
  assert.equal(previousWorkTask(), '4/7/9');
  const back = swapPreviousWork();
  assert.deepEqual([back.text, back.savedText, back.fileName, [...back.room]], ['VLAVO\n', 'VLAVO\n', 'K stene.zpp', [1, 2, 3]]);
  // The two changed places: the program typed before is the one kept aside now.
  assert.equal(readWork().text, 'VLAVO\n');
  assert.equal(swapPreviousWork().text, 'KROK\r\nVLAVO\r\n');
});
