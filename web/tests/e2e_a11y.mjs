// End-to-end cases of the page's accessibility and layout: the keyboard reaches every
// command and leaves the editor, the room is told in words, axe-core finds nothing serious,
// the page fits tablets and projectors and works at 200 % zoom, and the work a share link
// put aside comes back.
import { createRequire } from 'node:module';

import { PatientMs, waitStored } from './page_waits.mjs';

const require = createRequire(import.meta.url);
const axeSource = require.resolve('axe-core/axe.min.js');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const setProgram = (page, text) => page.evaluate((t) => window.zubal.editor.setText(t), text);
const programText = (page) => page.evaluate(() => window.zubal.editor.getText());
const roomText = (page) => page.$eval('#roomText', (e) => e.textContent);
const focused = (page) => page.evaluate(() => {
  const el = document.activeElement;
  if (el.closest('.cm-content')) return 'editor';
  return el.dataset.cmd || el.dataset.robot || el.id || el.className || el.tagName;
});
// The workbench at a viewport of its own (touch makes the pointer coarse).
async function openAt(open, page, viewport) {
  await open({ page, width: viewport.width, height: viewport.height });
  await page.setViewport(viewport);
  await page.waitForSelector('body[data-ready]');
  return page;
}
const waitIdle = (page) => page.waitForFunction(() => !window.zubal.session.state().active && document.querySelector('#runState').textContent === 'Pripravený', { timeout: PatientMs });
// A run begins once the key's handler has fetched the libraries: until then the page is idle.
const waitStarted = (page) => page.waitForFunction(() => window.zubal.session.state().stepsBegun > 0, { timeout: PatientMs });

async function openExampleTask(page) {
  await page.evaluate(() => document.querySelector('[data-cmd=openTask]').closest('.menu').querySelector('.menu-title').click());
  await page.waitForSelector('#exampleTasks button');
  await page.evaluate(() => document.querySelector('#exampleTasks button').click());
  await page.waitForFunction(() => !document.querySelector('#taskPanel').hidden);
}

// The serious and critical violations axe-core finds in the page as it is now.
async function violations(page) {
  if (!(await page.evaluate(() => !!window.axe))) await page.addScriptTag({ path: axeSource });
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { iframes: false, resultTypes: ['violations'] });
    return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

// The controls a pupil sees: their boxes, and whether they carry words.
function visibleControls(page) {
  return page.evaluate(() => {
    const touch = matchMedia('(pointer: coarse)').matches;
    const selector = 'button, input:not([type=hidden]), select, textarea, [tabindex]:not([tabindex="-1"]), [role=tab], [contenteditable=true]';
    const out = [];
    for (const el of document.querySelectorAll(selector)) {
      if (el.closest('[hidden], dialog:not([open])') || el.hidden) continue;
      const style = getComputedStyle(el);
      if (style.visibility === 'hidden' || style.display === 'none') continue;
      const r = el.getBoundingClientRect();
      if (r.width === 0 || r.height === 0) continue;
      const name = el.dataset.cmd || el.dataset.robot || el.id || el.getAttribute('aria-label') || el.textContent.trim().slice(0, 20) || el.className;
      out.push({
        name,
        box: { left: r.left + scrollX, top: r.top + scrollY, right: r.right + scrollX, bottom: r.bottom + scrollY, width: r.width, height: r.height },
        inZoom: !!el.closest('.zoom'),
        // a button of the program's tool bar, or on touch a room file button: its word
        // beside its icon, seen (a mouse has the room buttons' names on hover; the robot's
        // arrows and keys speak for themselves)
        iconWithoutWord: !!el.closest(touch ? '.toolbar' : '.toolbar:not(.room-bar)') && !el.dataset.robot && !!el.querySelector('i[data-icon]') &&
          !(el.querySelector('span')?.getBoundingClientRect().width > 0),
        path: [...document.querySelectorAll(selector)].indexOf(el),
        contains: [],
      });
      out.at(-1).el = el;
    }
    for (const a of out) a.contains = out.filter((b) => b !== a && a.el.contains(b.el)).map((b) => b.path);
    return out.map(({ el, ...rest }) => rest);
  });
}

function overlaps(controls) {
  const found = [];
  for (let i = 0; i < controls.length; ++i) {
    for (let j = i + 1; j < controls.length; ++j) {
      const [a, b] = [controls[i], controls[j]];
      if (a.contains.includes(b.path) || b.contains.includes(a.path)) continue;
      // The zoom buttons float over the room's corner, as on a map.
      if ((a.name === 'roomView' && b.inZoom) || (b.name === 'roomView' && a.inZoom)) continue;
      const w = Math.min(a.box.right, b.box.right) - Math.max(a.box.left, b.box.left);
      const h = Math.min(a.box.bottom, b.box.bottom) - Math.max(a.box.top, b.box.top);
      if (w > 1 && h > 1) found.push(`${a.name} / ${b.name}`);
    }
  }
  return found;
}

export const a11yCases = {
  async 'every command by keyboard, a visible focus ring and no trap in the editor'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    // The menus: F10 opens the first, Down walks its items, Right the next menu.
    await page.keyboard.press('F10');
    const reached = new Set();
    const menus = await page.$$eval('.menu', (m) => m.length);
    for (let m = 0; m < menus; ++m) {
      const items = await page.evaluate(() => document.querySelector('.menu.open .menu-items').querySelectorAll('button:not(:disabled)').length);
      for (let i = 0; i < items; ++i) {
        reached.add(await page.evaluate(() => document.activeElement.dataset.cmd || document.activeElement.textContent));
        await page.keyboard.press('ArrowDown');
      }
      await page.keyboard.press('ArrowRight');
    }
    const all = await page.$$eval('.menu-items button:not(:disabled)', (b) => b.map((x) => x.dataset.cmd || x.textContent));
    assert.deepEqual([...reached].sort(), [...new Set(all)].sort());
    // The focus ring of a menu title is plain to see on the blue bar.
    await page.keyboard.press('Escape');
    await page.focus('.menu-title');
    const ring = await page.$eval('.menu-title', (e) => {
      const s = getComputedStyle(e);
      return { matches: e.matches(':focus-visible'), style: s.outlineStyle, width: parseFloat(s.outlineWidth), color: s.outlineColor };
    });
    assert.ok(ring.matches && ring.style === 'solid' && ring.width >= 3, JSON.stringify(ring));
    assert.equal(ring.color, 'rgb(255, 211, 107)');

    // Tab from the page's start: every tool bar control, the room, the zoom, the splitters
    // and the messages, and through the editor by Esc then Tab.
    await setProgram(page, 'KROK');
    await page.evaluate(() => document.activeElement.blur());
    const seen = new Set();
    let sawHint = false;
    for (let i = 0; i < 60; ++i) {
      await page.keyboard.press('Tab');
      const name = await focused(page);
      if (name === 'editor' && !seen.has(name)) {
        seen.add(name);
        sawHint ||= await page.$eval('#editorHint', (e) => getComputedStyle(e).visibility === 'visible' && e.getBoundingClientRect().height > 0);
        await page.keyboard.press('Tab');
        assert.equal(await focused(page), 'editor', 'Tab indents in the editor');
        assert.match(await programText(page), /\t|^ +/m);
        await page.keyboard.press('Escape');
        await page.keyboard.press('Tab');
        assert.notEqual(await focused(page), 'editor', 'Esc then Tab leaves the editor');
        assert.equal(await page.$eval('#editorHint', (e) => getComputedStyle(e).visibility), 'hidden', 'the hint goes with the focus');
      }
      seen.add(await focused(page));
    }
    assert.ok(sawHint, 'the hint shows while the editor has the focus');
    const want = await page.$$eval('.toolbar button:not(:disabled), .zoom button', (b) => b.map((x) => x.dataset.cmd || x.dataset.robot));
    for (const name of [...want, 'delay', 'roomView', 'splitter', 'hsplitter', 'messages', 'clearMessages', 'editor', '.menu-title']) {
      if (name === '.menu-title') assert.ok(seen.has('menu-title'), 'the menu titles');
      else assert.ok(seen.has(name), `${name} is reached by Tab (${[...seen].join(' ')})`);
    }

    // The room by keys, a dialog by keys, the splitter by keys.
    await page.focus('#roomView');
    await page.keyboard.press('ArrowUp');
    assert.deepEqual(await page.evaluate(() => [window.zubal.session.robot().y]), [1]);
    await page.keyboard.press('F10');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Enter'); // Pohľad → Nová miestnosť…
    await page.waitForSelector('#newRoomDlg[open]');
    assert.equal(await page.evaluate(() => document.activeElement.name), 'height');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#newRoomDlg:not([open])');
    const width = await page.$eval('#splitter', (e) => Number(e.getAttribute('aria-valuenow')));
    await page.focus('#splitter');
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.$eval('#splitter', (e) => Number(e.getAttribute('aria-valuenow'))), width + 2);
  },

  async 'the room in words after each step, a step by hand and a run, never while fast'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await page.$eval('#delay', (el) => { el.value = 0; el.dispatchEvent(new Event('input')); });
    assert.equal(await page.$eval('#room', (c) => document.getElementById(c.getAttribute('aria-labelledby')).id), 'roomText');
    assert.equal(await page.$eval('#roomText', (e) => e.getAttribute('aria-live')), 'polite');
    await setProgram(page, 'POLOZ\nPOLOZ\nOZNAC\nVLAVO\nVPRAVO\nVPRAVO\n');
    await page.click('.cm-content');
    // What each step leaves: the square, the facing, what lies there and ahead.
    const steps = [
      'Zubal stojí na X 1, Y 1, smer JUH. Na políčku: nič. Pred ním: 1 tehla.',
      'Zubal stojí na X 1, Y 1, smer JUH. Na políčku: nič. Pred ním: 2 tehly.',
      'Zubal stojí na X 1, Y 1, smer JUH. Na políčku: značka. Pred ním: 2 tehly.',
      'Zubal stojí na X 1, Y 1, smer VYCHOD. Na políčku: značka. Pred ním: nič.',
      'Zubal stojí na X 1, Y 1, smer JUH. Na políčku: značka. Pred ním: 2 tehly.',
      'Zubal stojí na X 1, Y 1, smer ZAPAD. Na políčku: značka. Pred ním: stena.',
    ];
    await page.keyboard.press('F7');
    await page.waitForFunction(() => window.zubal.session.state().mode === 'paused');
    for (const want of steps) {
      await page.keyboard.press('F7');
      await page.waitForFunction((w) => document.querySelector('#roomText').textContent === w, { timeout: PatientMs }, want)
        .catch(async () => assert.equal(await roomText(page), want));
    }
    await waitIdle(page);
    // A step by hand is told at once.
    await page.focus('#roomView');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await roomText(page), 'Zubal stojí na X 1, Y 1, smer JUH. Na políčku: značka. Pred ním: 2 tehly.');
    // A run at full speed is told at most every few seconds, then once at its end; a fast
    // run not at all until it ends.
    // When the words changed, in ms since the page opened.
    const count = () => page.evaluate(() => {
      window.roomTold = [];
      new MutationObserver(() => window.roomTold.push(performance.now())).observe(document.querySelector('#roomText'), { childList: true, characterData: true, subtree: true });
    });
    await count();
    // 100 turns 50 ms apart, then a step off the square (so the last words differ from
    // any said while turning): told every frame it would be over 90 times.
    await setProgram(page, 'OPAKUJ 100 KRAT\n  VLAVO\n*OPAKUJ\nVLAVO\nKROK\n');
    await page.$eval('#delay', (el) => { el.value = 50; el.dispatchEvent(new Event('input')); });
    await page.click('.cm-content');
    const t0 = Date.now();
    await page.keyboard.press('F9');
    const last = 'Zubal stojí na X 2, Y 1, smer VYCHOD. Na políčku: nič. Pred ním: nič.';
    await page.waitForFunction((w) => !window.zubal.session.state().active && document.querySelector('#roomText').textContent === w, { timeout: PatientMs }, last);
    const seconds = (Date.now() - t0) / 1000;
    const told = await page.evaluate(() => window.roomTold);
    const gaps = told.slice(1, -1).map((t, i) => t - told[i]);
    assert.ok(seconds > 4 && told.length >= 2 && gaps.every((g) => g > 2900), `told at ${told.map(Math.round)} in ${seconds} s`);
    await page.$eval('#delay', (el) => { el.value = 0; el.dispatchEvent(new Event('input')); });
    await count();
    await setProgram(page, 'KYM JE VOLNO ROB\n  VLAVO\n  VPRAVO\n*KYM\n');
    await page.click('.cm-content');
    await page.keyboard.down('Shift');
    await page.keyboard.press('F9');
    await page.keyboard.up('Shift');
    await waitStarted(page);
    await sleep(1500);
    assert.deepEqual(await page.evaluate(() => window.roomTold), [], 'nothing while running fast');
    await page.keyboard.down('Control');
    await page.keyboard.press('F2');
    await page.keyboard.up('Control');
    await waitIdle(page);
  },

  async 'axe-core finds nothing serious on the workbench, the task panel, the manual and every dialog'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await setProgram(page, '// poznámka\nOPAKUJ 4 KRAT\n  KROK "text" 12\n*OPAKUJ\n');
    await page.click('.cm-content');
    await page.keyboard.press('F9');
    await waitStarted(page);
    await waitIdle(page);
    assert.deepEqual(await violations(page), [], 'the workbench');
    await page.keyboard.press('F10');
    assert.deepEqual(await violations(page), [], 'an open menu');
    await page.keyboard.press('Escape');
    await openExampleTask(page);
    assert.deepEqual(await violations(page), [], 'the task panel');
    await page.click('.cm-content');
    await page.keyboard.press('F10');
    await page.waitForFunction(() => !window.zubal.task.checking && window.zubal.task.result);
    await page.click('#messages li');
    assert.deepEqual(await violations(page), [], 'a task checked and failed, a message selected');
    await page.keyboard.press('F7');
    await page.keyboard.press('F7');
    await page.waitForSelector('#timeline:not([hidden])');
    assert.deepEqual(await violations(page), [], 'a paused run with its timeline');
    await page.keyboard.down('Control');
    await page.keyboard.press('F2');
    await page.keyboard.up('Control');
    await waitIdle(page);
    await page.keyboard.press('F1');
    await page.waitForSelector('#helpPanel:not([hidden])');
    assert.deepEqual(await violations(page), [], 'the manual beside the workbench');
    await page.keyboard.press('F1');
    const dialogs = [
      ['newRoom', '#newRoomDlg'], ['about', '#aboutDlg'], ['tips', '#tipsDlg'], ['libraryShelf', '#shelfDlg'],
      ['share', '#shareDlg'], ['restorePrevious', '#confirmDlg'], ['newTask', '#newTaskDlg'],
    ];
    for (const [cmd, dialog] of dialogs) {
      await page.evaluate((c) => document.querySelector(`.menu-items [data-cmd=${c}]`).click(), cmd);
      await page.waitForSelector(`${dialog}[open]`);
      assert.deepEqual(await violations(page), [], dialog);
      await page.keyboard.press('Escape');
      await page.waitForSelector(`${dialog}:not([open])`);
    }
  },

  async 'tablets and projectors: every control inside the page, none over another, 44 px to a finger'({ newPage, open, assert }) {
    const page = await newPage();
    page.on('dialog', (d) => d.accept()); // leaving a paused run asks first
    for (const [width, height] of [[768, 1024], [1024, 768], [1366, 768], [1920, 1080]]) {
      for (const touch of [false, true]) {
        const where = `${width}×${height}${touch ? ' touch' : ''}`;
        await openAt(open, page, { width, height, hasTouch: touch });
        await openExampleTask(page);
        // Paused, so the timeline stands under the room too.
        await page.click('.cm-content');
        await page.keyboard.press('F7');
        await page.waitForSelector('#timeline:not([hidden])');
        const controls = await visibleControls(page);
        const size = await page.evaluate(() => [innerWidth, innerHeight, document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight]);
        assert.deepEqual(size.slice(2), size.slice(0, 2), `${where}: the page needs no scrolling`);
        const outside = controls.filter((c) => c.box.left < 0 || c.box.top < 0 || c.box.right > width + 0.5 || c.box.bottom > height + 0.5);
        assert.deepEqual(outside.map((c) => c.name), [], `${where}: outside the page`);
        assert.deepEqual(overlaps(controls), [], `${where}: overlapping`);
        assert.deepEqual(controls.filter((c) => c.iconWithoutWord).map((c) => c.name), [], `${where}: icons without words`);
        if (touch) {
          const small = controls.filter((c) => c.box.width < 44 || c.box.height < 44);
          assert.deepEqual(small.map((c) => `${c.name} ${Math.round(c.box.width)}×${Math.round(c.box.height)}`), [], `${where}: under 44 px`);
        }
        assert.ok(await page.$eval('#roomView', (e) => e.getBoundingClientRect().height >= 160), `${where}: the room has room`);
      }
    }
  },

  async 'at 200 % zoom the room keeps its height and the page scrolls to everything'({ newPage, open, assert }) {
    const page = await newPage();
    // 200 % of a 1366 × 820 and of a 1920 × 1080 window: the same CSS pixels, each twice.
    for (const [width, height] of [[683, 410], [960, 540]]) {
      await openAt(open, page, { width, height, deviceScaleFactor: 2 });
      const box = await page.$eval('#roomView', (e) => e.getBoundingClientRect().height);
      assert.ok(box >= 160, `${width}×${height}: the room view is ${box} px high`);
      const [scrollWidth, scrollHeight] = await page.evaluate(() => [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight]);
      assert.ok(scrollWidth <= width, `${width}×${height}: nothing runs off to the side (${scrollWidth})`);
      assert.ok(scrollHeight > height, 'the page scrolls');
      const controls = await visibleControls(page);
      assert.deepEqual(controls.filter((c) => c.box.left < 0 || c.box.right > width + 0.5 || c.box.bottom > scrollHeight + 0.5).map((c) => c.name), []);
      assert.deepEqual(overlaps(controls), [], `${width}×${height}: overlapping`);
      // The messages at the bottom are reached by scrolling.
      await page.evaluate(() => document.querySelector('#messages').scrollIntoView());
      const bottom = await page.$eval('#messages', (e) => e.getBoundingClientRect().bottom);
      assert.ok(bottom <= height + 0.5, 'the messages come into view');
    }
  },

  async 'the work a share link put aside comes back, and the shared one goes aside'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    page.on('dialog', (d) => d.accept()); // leaving unsaved work asks first
    // Nothing put aside yet: the command says so.
    await page.evaluate(() => document.querySelector('.menu-items [data-cmd=restorePrevious]').click());
    await page.waitForSelector('#confirmDlg[open]');
    assert.match(await page.$eval('#confirmText', (e) => e.textContent), /Nijaká predchádzajúca práca/);
    await page.keyboard.press('Escape');
    // A link with a program of its own.
    await setProgram(page, '// zdieľaný\nKROK\n');
    await page.evaluate(() => document.querySelector('.menu-items [data-cmd=share]').click());
    await page.waitForSelector('#shareDlg[open]');
    const link = await page.$eval('#shareLink', (e) => e.value);
    await page.keyboard.press('Escape');
    // The pupil's own work: a program and a brick, facing ZAPAD.
    await setProgram(page, '// moja práca\nVLAVO\n');
    await page.focus('#roomView');
    await page.keyboard.press('KeyP');
    await page.keyboard.press('ArrowRight');
    const mine = await page.evaluate(() => ({ room: Array.from(window.zubal.session.saveRoom('a.zmm')), direction: window.zubal.session.robot().direction }));
    await waitStored(page, { text: '// moja práca\nVLAVO\n', direction: 1 });
    // The same page, another fragment: as a pupil pasting the link into the address bar.
    await page.evaluate((l) => { location.href = l; }, link);
    await page.waitForFunction(() => window.zubal?.editor?.getText() === '// zdieľaný\nKROK\n');
    await page.evaluate(() => document.querySelector('.menu-items [data-cmd=restorePrevious]').click());
    await page.waitForFunction(() => window.zubal.editor.getText() === '// moja práca\nVLAVO\n');
    assert.deepEqual(await page.evaluate(() => ({ room: Array.from(window.zubal.session.saveRoom('a.zmm')), direction: window.zubal.session.robot().direction })), mine);
    assert.equal(await roomText(page), 'Zubal stojí na X 1, Y 1, smer ZAPAD. Na políčku: nič. Pred ním: stena.');
    // It survives a reload, and the shared program waits aside to be brought back again.
    await waitStored(page, { text: '// moja práca\nVLAVO\n' });
    await page.reload();
    await page.waitForSelector('body[data-ready]');
    assert.equal(await programText(page), '// moja práca\nVLAVO\n');
    await page.evaluate(() => document.querySelector('.menu-items [data-cmd=restorePrevious]').click());
    await page.waitForFunction(() => window.zubal.editor.getText() === '// zdieľaný\nKROK\n');
  },
};
