// The room in words: what lies on Zubal's square and ahead in each direction (the wall at
// the room's edge, Slovak plurals of bricks), and the announcer's throttle while running.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { describeRoom, RoomAnnouncer } from '../../app/room_text.js';

const Directions = ['JUH', 'ZAPAD', 'SEVER', 'VYCHOD'];

// A 3 × 3 room, Zubal in the middle: bricks 1 to the south, 3 to the west, 5 to the north,
// a mark under Zubal; at the east edge nothing but the wall lies ahead.
function room(x, y, direction) {
  const heights = new Uint8Array(9);
  const marks = new Uint8Array(9);
  const at = (sx, sy) => sx * 3 + sy;
  heights[at(1, 2)] = 1;
  heights[at(0, 1)] = 3;
  heights[at(1, 0)] = 5;
  marks[at(1, 1)] = 1;
  return { sizeX: 3, sizeY: 3, robot: { x, y, direction }, heights, marks };
}

test('the square and the one ahead, in every direction and at the wall', () => {
  const cases = [
    [room(1, 1, 0), 'Zubal stojí na X 2, Y 2, smer JUH. Na políčku: značka. Pred ním: 1 tehla.'],
    [room(1, 1, 1), 'Zubal stojí na X 2, Y 2, smer ZAPAD. Na políčku: značka. Pred ním: 3 tehly.'],
    [room(1, 1, 2), 'Zubal stojí na X 2, Y 2, smer SEVER. Na políčku: značka. Pred ním: 5 tehál.'],
    [room(1, 1, 3), 'Zubal stojí na X 2, Y 2, smer VYCHOD. Na políčku: značka. Pred ním: nič.'],
    [room(2, 1, 3), 'Zubal stojí na X 3, Y 2, smer VYCHOD. Na políčku: nič. Pred ním: stena.'],
    [room(1, 0, 2), 'Zubal stojí na X 2, Y 1, smer SEVER. Na políčku: 5 tehál. Pred ním: stena.'],
  ];
  for (const [state, want] of cases) assert.equal(describeRoom(state, Directions), want);
});

test('while running, told at most once an interval; a pause or the end at once', () => {
  let now = 0;
  const region = { textContent: '' };
  const announcer = new RoomAnnouncer(region, { interval: 3000, now: () => now });
  assert.equal(announcer.say('a', { running: true }), true);
  now = 1000;
  assert.equal(announcer.say('b', { running: true }), false, 'too soon');
  assert.equal(region.textContent, 'a');
  now = 3000;
  assert.equal(announcer.say('c', { running: true }), true);
  now = 6000;
  assert.equal(announcer.say('c', { running: true }), false, 'the same words');
  now = 6050;
  assert.equal(announcer.say('e', { running: true }), true, 'the same words did not use up the interval');
  now = 6100;
  assert.equal(announcer.say('d'), true, 'a pause is told at once');
  assert.equal(announcer.say('d'), false, 'the same words are not said twice');
  assert.equal(region.textContent, 'd');
});
