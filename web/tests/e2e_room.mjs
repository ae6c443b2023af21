// Browser cases of the room view: building with the mouse and by touch, undo and redo, the
// square under the mouse, and zoom (Ctrl + wheel, two fingers, the whole room).
import { settled } from './page_waits.mjs';

// The client point at the middle of square (x, y)'s top, or of the robot's picture.
function squarePoint(page, x, y) {
  return page.evaluate((sx, sy) => {
    const z = window.zubal;
    const corners = z.session.squareOutline(sx, sy);
    const px = corners.reduce((a, c) => a + c[0], 0) / 4, py = corners.reduce((a, c) => a + c[1], 0) / 4;
    const canvas = document.getElementById('room');
    const box = canvas.getBoundingClientRect();
    return { x: box.left + (px + 0.5) * (box.width / canvas.width), y: box.top + (py + 0.5) * (box.height / canvas.height) };
  }, x, y);
}

// What lies at the client point: the core's hit, {kind, x, y}.
const hitAt = (page, p) => page.evaluate(({ x, y }) => {
  const z = window.zubal;
  const q = z.canvas.pixelAt(x, y);
  return z.session.hitAt(q.x, q.y);
}, p);

const cell = (page, x, y) => page.evaluate((sx, sy) => {
  const s = window.zubal.session;
  const { sizeY } = s.room();
  const i = sx * sizeY + sy;
  return { height: s.heights()[i], marked: s.marks()[i] === 1, levels: [...s.levels().slice(i * 32, i * 32 + 4)] };
}, x, y);

async function clickAt(page, p, { button = 'left', modifier } = {}) {
  if (modifier) await page.keyboard.down(modifier);
  await page.mouse.click(p.x, p.y, { button });
  if (modifier) await page.keyboard.up(modifier);
}

// Opens the menu titled title and clicks its item for command cmd.
async function menuItem(page, title, cmd) {
  const titles = await page.$$('.menu-title');
  for (const t of titles) {
    if ((await t.evaluate((e) => e.textContent)) === title) await t.click();
  }
  await page.click(`.menu.open .menu-items [data-cmd=${cmd}]`);
}

async function withKey(page, key, modifier) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}

export const roomCases = {
  async 'the room fits its view from the start, whichever file of the page comes last'({ newPage, open, assert }) {
    const page = await newPage();
    // The editor's templates held back until the core and the pictures are in: then the
    // room is first painted in the task that mounts the editor, before the page's layout
    // is final.
    await page.setRequestInterception(true);
    let held = null;
    let pictures = 0;
    page.on('request', (request) => (request.url().endsWith('/zubalpp.dci') ? (held = request) : request.continue()));
    page.on('requestfinished', (request) => { if (request.url().endsWith('.bmp')) ++pictures; });
    const opened = open({ page });
    await page.waitForFunction(() => window.zubal?.core);
    while (pictures < 6 || !held) await new Promise((r) => setTimeout(r, 20));
    await settled(page);
    await held.continue();
    await opened;
    await settled(page);
    const width = () => page.$eval('#room', (c) => [c.width, c.height]);
    const atStart = await width();
    await page.click('#zoomText');
    assert.deepEqual(atStart, await width(), 'as Celá miestnosť fits it');
  },

  async 'building the room with the mouse and by touch, with undo and redo'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    const at = await squarePoint(page, 2, 3);
    // The first click into a room without the keys only gives it them, as on the desktop.
    await page.click('.cm-content');
    await clickAt(page, at);
    assert.deepEqual(await cell(page, 2, 3), { height: 0, marked: false, levels: [0, 0, 0, 0] }, 'the first click only focuses');
    // Left lays a brick, twice; right takes the top one away; Shift marks; Ctrl lays a block.
    await clickAt(page, at);
    await clickAt(page, at);
    assert.equal((await cell(page, 2, 3)).height, 2, 'two bricks');
    await clickAt(page, await squarePoint(page, 2, 3), { button: 'right' });
    await clickAt(page, await squarePoint(page, 2, 3), { modifier: 'Shift' });
    await clickAt(page, await squarePoint(page, 2, 3), { modifier: 'Control' });
    assert.deepEqual(await cell(page, 2, 3), { height: 2, marked: true, levels: [1, 2, 0, 0] });
    await page.mouse.move(at.x + 1, at.y + 1);
    await page.mouse.move((await squarePoint(page, 2, 3)).x, (await squarePoint(page, 2, 3)).y);
    assert.equal(await page.$eval('#roomHover', (e) => e.textContent), 'X=3 Y=4: 1 tehla, 1 kváder, značka', 'the square named under the mouse');

    // Undo and redo in the room by keys, and from the menu while the room had the keys.
    await withKey(page, 'KeyZ', 'Control');
    assert.deepEqual(await cell(page, 2, 3), { height: 1, marked: true, levels: [1, 0, 0, 0] }, 'the block undone');
    await withKey(page, 'KeyZ', 'Control');
    assert.equal((await cell(page, 2, 3)).marked, false, 'the mark undone');
    await withKey(page, 'KeyY', 'Control');
    assert.equal((await cell(page, 2, 3)).marked, true, 'the mark redone');
    await menuItem(page, 'Editor', 'undo');
    assert.equal((await cell(page, 2, 3)).marked, false, 'the menu undoes in the room');
    assert.equal(await page.evaluate(() => window.zubal.editor.getText().includes('OPAKUJ')), true, 'and not in the editor');

    // The robot: dragged to another square (one undo step), clicked: turns left.
    // Its feet stand on the middle of its square: held there, the square under the pointer
    // is where it goes.
    const robot = await squarePoint(page, 0, 0);
    assert.equal((await hitAt(page, robot)).kind, 'robot', 'the robot is hit on its picture');
    // The menu took the keys; the room gets them back without a click.
    await page.focus('#roomView');
    await page.mouse.move(robot.x, robot.y);
    await page.mouse.down();
    const to = await squarePoint(page, 1, 4);
    await page.mouse.move(to.x, to.y, { steps: 5 });
    await page.mouse.up();
    let pose = await page.evaluate(() => window.zubal.session.robot());
    assert.deepEqual([pose.x, pose.y], [1, 4], 'dragged by its body');
    assert.deepEqual(await page.evaluate(() => ['posX', 'posY'].map((id) => document.getElementById(id).value)), ['2', '5'], 'the position shown');
    await withKey(page, 'KeyZ', 'Control');
    pose = await page.evaluate(() => window.zubal.session.robot());
    assert.deepEqual([pose.x, pose.y], [0, 0], 'the drag undone in one step');
    await page.mouse.click(robot.x, robot.y);
    assert.equal(await page.evaluate(() => window.zubal.session.robot().direction), 3, 'a click turns it left (JUH to VYCHOD)');

    // A tap acts as the left button.
    const tapAt = await squarePoint(page, 3, 6);
    await page.touchscreen.tap(tapAt.x, tapAt.y);
    assert.equal((await cell(page, 3, 6)).height, 1, 'a tap lays a brick');

    // Nothing is built while a program runs (one long enough to outlast a slow click).
    await page.$eval('#delay', (el) => { el.value = 100; el.dispatchEvent(new Event('input')); });
    await page.evaluate(async () => {
      const z = window.zubal;
      z.editor.setText('OPAKUJ 5000 KRAT\n  VLAVO\n*OPAKUJ\n');
      await z.runner.command('run');
    });
    await clickAt(page, await squarePoint(page, 4, 8));
    assert.equal(await page.evaluate(() => window.zubal.session.state().active), true, 'the click came during the run');
    assert.equal((await cell(page, 4, 8)).height, 0, 'not during a run');
    await page.evaluate(() => window.zubal.runner.command('stop'));
  },

  async 'zoom keeps the square under the pointer, by wheel and two fingers, and the whole room fits'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    const zoom = () => page.evaluate(() => window.zubal.canvas.zoom);
    const limits = await page.evaluate(() => window.zubal.core.limits.zoom);
    assert.deepEqual(limits.steps, [0.5, 0.75, 1, 1.5, 2, 2.5, 3, 4], 'the desktop steps, from the core');
    await page.click('#roomView');
    // Ctrl + wheel over square (3, 7): the next step, the square still under the pointer.
    const p = await squarePoint(page, 3, 7);
    const before = await zoom();
    await page.mouse.move(p.x, p.y);
    await page.keyboard.down('Control');
    await page.mouse.wheel({ deltaY: -100 });
    await page.keyboard.up('Control');
    await page.waitForFunction((z) => window.zubal.canvas.zoom > z, {}, before);
    assert.equal(await zoom(), limits.steps.find((s) => s > before + 1e-9));
    assert.deepEqual(await hitAt(page, p), { kind: 'square', x: 3, y: 7 }, 'the square stays under the pointer');
    // The canvas shows the image at its own size: drawn at the zoom, not stretched.
    assert.ok(await page.$eval('#room', (c) => Math.abs(c.getBoundingClientRect().width - c.width) < 1));

    // Two fingers spread apart over square (2, 5): larger, the square stays between them.
    const q = await squarePoint(page, 2, 5);
    const pinchStart = await zoom();
    await page.evaluate(({ x, y }) => {
      const canvas = document.getElementById('room');
      const fire = (type, id, dx) => canvas.dispatchEvent(new PointerEvent(type, { pointerId: id, pointerType: 'touch', clientX: x + dx, clientY: y, bubbles: true, isPrimary: id === 1 }));
      fire('pointerdown', 1, -20);
      fire('pointerdown', 2, 20);
      fire('pointermove', 1, -30);
      fire('pointermove', 2, 30);
    }, q);
    await page.waitForFunction((z) => window.zubal.canvas.zoom > z * 1.4, {}, pinchStart);
    await page.evaluate(({ x, y }) => {
      const canvas = document.getElementById('room');
      for (const id of [1, 2]) canvas.dispatchEvent(new PointerEvent('pointerup', { pointerId: id, pointerType: 'touch', clientX: x, clientY: y, bubbles: true }));
    }, q);
    assert.ok(Math.abs((await zoom()) - pinchStart * 1.5) < 0.01, `the zoom follows the fingers: ${await zoom()}`);
    assert.deepEqual(await hitAt(page, q), { kind: 'square', x: 2, y: 5 }, 'the square stays between the fingers');
    assert.equal((await cell(page, 2, 5)).height, 0, 'a pinch builds nothing');

    // Within the core's range: Zväčšiť stops at the largest step.
    for (let i = 0; i < 10; ++i) await page.click('.zoom [data-cmd=zoomIn]');
    assert.equal(await zoom(), limits.max);

    // Celá miestnosť fits even the largest room the dialog makes.
    await page.evaluate(() => window.zubal.session.newRoom(100, 100, 25));
    await menuItem(page, 'Pohľad', 'zoomFit');
    const fit = await page.evaluate(() => {
      const view = document.getElementById('roomView').getBoundingClientRect();
      const room = document.getElementById('room').getBoundingClientRect();
      return { inside: room.left >= view.left && room.top >= view.top && room.right <= view.right && room.bottom <= view.bottom, zoom: window.zubal.canvas.zoom };
    });
    assert.ok(fit.inside, 'the whole 100 x 100 x 25 room in view');
    assert.ok(fit.zoom >= limits.min && fit.zoom < 0.2, `at zoom ${fit.zoom}`);
    assert.match(await page.$eval('#zoomText', (e) => e.textContent), /^\d+ %$/);
  },
};
