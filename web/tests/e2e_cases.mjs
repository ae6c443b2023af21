// The cases of the end-to-end run: each takes {context, open, assert} and throws on failure.
import { renderCase } from './render_case.mjs';
import { taskCase, packageCase, taskLibraryCase } from './task_case.mjs';
import { stepBackCases } from './e2e_stepback.mjs';
import { shareHelpCases } from './e2e_share_help.mjs';
import { roomCases } from './e2e_room.mjs';
import { a11yCases } from './e2e_a11y.mjs';
import { newTaskCases } from './e2e_new_task.mjs';
import { serve } from '../tools/serve.mjs';
import { dist } from './browser.mjs';
import { PatientMs, waitStored, waitShown, timeStop, settled } from './page_waits.mjs';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function setProgram(page, text) {
  await page.evaluate((t) => window.zubal.editor.setText(t), text);
}

async function programText(page) {
  return page.evaluate(() => window.zubal.editor.getText());
}

// File pickers that hand out the given files and keep what is written, so the page's
// File System Access path runs as with a real disk.
function fakeFilePickers(page) {
  return page.evaluateOnNewDocument(() => {
    window.fakeDisk = { toOpen: [], written: {} };
    const handle = (name) => ({
      name,
      async getFile() {
        const bytes = Uint8Array.from(window.fakeDisk.toOpen.find((f) => f.name === name).bytes);
        return new File([bytes], name);
      },
      async createWritable() {
        const parts = [];
        return {
          async write(b) { parts.push(...b); },
          async close() { window.fakeDisk.written[name] = parts; },
        };
      },
    });
    window.showOpenFilePicker = async () => window.fakeDisk.toOpen.map((f) => handle(f.name));
    window.showSaveFilePicker = async ({ suggestedName }) => handle(window.fakeDisk.saveAs || suggestedName);
  });
}

async function press(page, key, modifier) {
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  if (modifier) await page.keyboard.up(modifier);
}

const runMode = (page) => page.evaluate(() => window.zubal.session.state().mode);
const idle = () => !window.zubal.session.state().active && document.querySelector('#runState').textContent === 'Pripravený';
const waitIdle = (page) => page.waitForFunction(idle, { timeout: PatientMs });
// The line the arrow in the margin stands on, as the pupil sees it (0: no arrow); run in
// the page.
function shownArrowLine() {
  const arrow = document.querySelector('.zc-arrow');
  if (!arrow) return 0;
  const { view } = window.zubal.editor;
  const block = view.lineBlockAtHeight(arrow.getBoundingClientRect().top + 2 - view.documentTop);
  return view.state.doc.lineAt(block.from).number;
}
const arrowLine = (page) => page.evaluate(shownArrowLine);
const position = (page) => page.evaluate(() => [document.querySelector('#posX').value, document.querySelector('#posY').value, document.querySelector('#posDir').textContent]);

async function setDelay(page, ms) {
  await page.$eval('#delay', (el, v) => { el.value = v; el.dispatchEvent(new Event('input')); }, ms);
}

// The cases that need no core: the editor, the files, the panels.
export const withoutCore = new Set([
  'colouring matches the desktop scanner',
  'typing with the word list and a template',
  'open and save a program in code page 1250 with CR LF',
  'reload restores the program and asks before leaving unsaved work',
  'tips at the first visit only, manual and about box',
  'works offline after the first visit',
  'without the File System Access API files go by upload and download',
]);

export const cases = {
  async 'colouring matches the desktop scanner'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await setProgram(page, 'AK je STENA TAK // poznámka\n  KROK 12 "text" { začiatok\n koniec } VLAVO\nAKá');
    const want = [
      ['AK', 'zc-key'], ['je', 'zc-key'], ['STENA', 'zc-ident'], ['TAK', 'zc-key'], ['// poznámka', 'zc-comment'],
      ['KROK', 'zc-ident'], ['12', 'zc-number'], ['"text"', 'zc-string'], ['{ začiatok', 'zc-comment'],
      [' koniec }', 'zc-comment'], ['VLAVO', 'zc-ident'], ['AK', 'zc-key'], ['á', 'zc-ident'],
    ];
    const read = () => [...document.querySelectorAll('.cm-content span[class^=zc-]')].map((e) => [e.textContent, e.className]);
    await waitShown(page, read, want);
    assert.deepEqual(await page.evaluate(read), want);
  },

  async 'typing with the word list and a template'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await setProgram(page, '');
    await page.click('.cm-content');
    await page.keyboard.type('vpr');
    await page.keyboard.down('Control');
    await page.keyboard.press('Space');
    await page.keyboard.up('Control');
    await page.waitForSelector('.cm-tooltip-autocomplete');
    await sleep(200); // the list ignores Enter for a moment after it opens
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await page.keyboard.type('kstene');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Space');
    await page.keyboard.up('Shift');
    assert.equal(await programText(page), 'vpravo\nKYM JE VOLNO ROB\n  KROK\n*KYM');
  },

  async 'open and save a program in code page 1250 with CR LF'({ newPage, open, assert }) {
    const page = await newPage();
    await fakeFilePickers(page);
    await open({ page });
    // "Zubal ide ďalej": ď is 0xEF in code page 1250.
    const bytes = [...Buffer.from('// Zubal ide \xefalej\r\nKROK\r\n', 'latin1')];
    await page.evaluate((b) => { window.fakeDisk.toOpen = [{ name: 'cesta.zpp', bytes: b }]; }, bytes);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyO');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => window.zubal.editor.getText().includes('KROK'));
    assert.equal(await programText(page), '// Zubal ide ďalej\nKROK\n');
    assert.equal(await page.$eval('#fileName', (e) => e.textContent), 'cesta.zpp');
    await page.evaluate(() => window.zubal.editor.setText('VLAVO\nKROK  // ďalej'));
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyS');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => window.fakeDisk.written['cesta.zpp']);
    const written = await page.evaluate(() => window.fakeDisk.written['cesta.zpp']);
    assert.deepEqual(Buffer.from(written), Buffer.from('VLAVO\r\nKROK  // \xefalej\r\n', 'latin1'));
    // A UTF-8 file opens as UTF-8.
    await page.evaluate((b) => { window.fakeDisk.toOpen = [{ name: 'utf8.zpp', bytes: b }]; }, [...Buffer.from('// ďalej\n', 'utf8')]);
    await page.evaluate(() => window.zubal.program.savedText = window.zubal.editor.getText());
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyO');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => window.zubal.program.name === 'utf8.zpp');
    assert.equal(await programText(page), '// ďalej\n');
  },

  async 'reload restores the program and asks before leaving unsaved work'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await setProgram(page, 'KROK\nVPRAVO\n// neuložené');
    await waitStored(page, { text: 'KROK\nVPRAVO\n// neuložené' });
    let asked = false;
    page.on('dialog', async (d) => {
      asked = d.type() === 'beforeunload';
      await d.accept();
    });
    await page.click('.cm-content');
    await page.reload();
    await page.waitForSelector('body[data-ready], #app.failed');
    assert.equal(await programText(page), 'KROK\nVPRAVO\n// neuložené');
    assert.ok(asked, 'leaving with unsaved changes asks first');
  },

  async 'tips at the first visit only, manual and about box'({ newPage, open, assert }) {
    const page = await open({ page: await newPage(), query: '?nosw' });
    await page.waitForSelector('#tipsDlg[open]');
    const tip = await page.$eval('#tipText', (e) => e.textContent);
    assert.match(tip, /KROK/);
    await page.click('#showTips');
    await page.click('#tipsDlg .default');
    // The dialog's answer comes with its close event, a task after the click.
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('zubalpp.settings') || '{}').showTips === false);
    await page.reload();
    await page.waitForSelector('body[data-ready], #app.failed');
    await sleep(200);
    assert.equal(await page.$('#tipsDlg[open]'), null, 'tips stay off once unticked');
    await page.keyboard.press('F1');
    await page.waitForSelector('#helpPanel:not([hidden])');
    const frame = await (await page.$('#helpFrame')).contentFrame();
    await frame.waitForSelector('h1');
    assert.match(await frame.$eval('h1', (e) => e.textContent), /Zubal/);
    await page.keyboard.press('F1');
    await page.evaluate(() => document.querySelector('[data-cmd=about]').click());
    await page.waitForSelector('#aboutDlg[open]');
    assert.match(await page.$eval('#licence', (e) => e.value), /GNU GENERAL PUBLIC LICENSE/);
  },

  async 'a program runs to its end and the room shows it'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await setDelay(page, 0);
    await setProgram(page, 'KROK\nKROK\nPOLOZ\nVLAVO\n');
    await page.click('.cm-content');
    await press(page, 'F9');
    // The run starts after the key's handler has fetched the libraries: until then the page
    // is idle too.
    await page.waitForFunction(() => window.zubal.session.state().stepsBegun > 0);
    await waitIdle(page);
    assert.deepEqual(await position(page), ['1', '3', 'smer VYCHOD']);
    assert.equal(await page.$$eval('#messages li', (l) => l.length), 0);
    assert.equal(await page.evaluate(() => window.zubal.session.heights()[3]), 1, 'a brick on square (1, 4)');
  },

  async 'step shows the arrow, pause holds, run goes on, stop ends'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await setDelay(page, 200);
    await setProgram(page, 'OPAKUJ 1000 KRAT\n  VLAVO\n  VPRAVO\n*OPAKUJ\n');
    await page.click('.cm-content');
    await press(page, 'F7');
    await page.waitForFunction(() => window.zubal.session.state().mode === 'paused');
    await page.waitForSelector('.zc-arrow');
    const first = await arrowLine(page);
    await press(page, 'F7');
    // The page shows the arrow at the next frame after the slice that moved it.
    await page.waitForFunction(`(${shownArrowLine})() !== ${first}`, { timeout: PatientMs }).catch(() => {});
    const second = await arrowLine(page);
    assert.ok(first >= 1 && second > first, `the arrow moves on (${first} -> ${second})`);
    assert.equal(await page.evaluate(() => window.zubal.editor.view.state.readOnly), true, 'no typing during a run');
    await press(page, 'F9');
    await page.waitForFunction(() => document.querySelector('#runState').textContent === 'Beží');
    await press(page, 'F2');
    await page.waitForFunction(() => document.querySelector('#runState').textContent === 'Pauza');
    const pausedAt = await page.evaluate(() => window.zubal.session.robot().direction);
    await sleep(400);
    assert.equal(await page.evaluate(() => window.zubal.session.robot().direction), pausedAt, 'a paused program stands still');
    await press(page, 'F2', 'Control');
    await waitIdle(page);
    assert.equal(await arrowLine(page), 0, 'no arrow after the run');
    assert.equal(await page.evaluate(() => window.zubal.editor.view.state.readOnly), false);
  },

  async 'an endless loop runs fast without freezing the page and stops at once'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await setProgram(page, 'KYM JE VOLNO ROB\n  VLAVO\n  VPRAVO\n*KYM\n');
    await page.click('.cm-content');
    await press(page, 'F9', 'Shift');
    // It starts once the libraries are fetched; then it runs a while.
    await page.waitForFunction(() => window.zubal.session.state().stepsBegun > 0, { timeout: PatientMs });
    await sleep(1000);
    assert.equal(await runMode(page), 'fast');
    // Timed in the page: how long a task waits for its turn between the run's slices.
    const answer = await page.evaluate(() => new Promise((resolve) => {
      const t = performance.now();
      setTimeout(() => resolve(performance.now() - t), 0);
    }));
    assert.ok(answer < 500, `the page answers during a fast run (in ${answer.toFixed(0)} ms)`);
    const frames = await page.evaluate(() => new Promise((resolve) => {
      let n = 0;
      const tick = () => (++n < 10 ? requestAnimationFrame(tick) : resolve(n));
      requestAnimationFrame(tick);
    }));
    assert.equal(frames, 10, 'the page keeps painting');
    const stopMs = await timeStop(page, idle);
    assert.ok(stopMs < 1000, `stopped within a second (${stopMs.toFixed(0)} ms)`);
  },

  async 'a compile error is listed and a click selects its line'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await setProgram(page, 'KROK\nOPAKUJ 3 KRAT\n  KROK\n*KYM\nVLAVO\n');
    await page.click('.cm-content');
    await press(page, 'F9');
    await page.waitForSelector('#messages li');
    const text = await page.$eval('#messages li', (e) => e.textContent);
    const m = /^\[Chyba (\d+)\] \((\d+)\): ./.exec(text);
    assert.ok(m, `a message in the list's form: ${text}`);
    await waitIdle(page);
    await page.click('#messages li');
    const selected = await page.evaluate(() => {
      const { state } = window.zubal.editor.view;
      return state.doc.lineAt(state.selection.main.from).number;
    });
    assert.equal(selected, Number(m[2]));
    assert.deepEqual(await position(page), ['1', '1', 'smer JUH'], 'nothing ran');
  },

  async 'direct control steers the robot from the room and its buttons'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await page.click('#roomView');
    await press(page, 'ArrowUp');
    await press(page, 'ArrowUp');
    await press(page, 'KeyP');
    await press(page, 'KeyO');
    assert.deepEqual(await position(page), ['1', '3', 'smer JUH']);
    await press(page, 'ArrowDown');
    assert.deepEqual(await position(page), ['1', '2', 'smer JUH'], 'down steps back, keeping the facing');
    await press(page, 'ArrowLeft');
    assert.deepEqual(await position(page), ['1', '2', 'smer VYCHOD']);
    assert.equal(await page.evaluate(() => window.zubal.session.heights()[3]), 1);
    await page.click('[data-robot=ArrowUp]');
    assert.deepEqual(await position(page), ['2', '2', 'smer VYCHOD'], 'the buttons do the same');
    // Zoom: Ctrl + wheel over the room, the buttons, and back to fit.
    // The fitted room follows its view's size: each width is read once the layout has settled.
    const width = async () => {
      await settled(page);
      return page.$eval('#room', (c) => c.getBoundingClientRect().width);
    };
    const viewSize = () => page.$eval('#roomView', (v) => `${v.clientWidth}×${v.clientHeight}`);
    const fitted = await width();
    const fittedView = await viewSize();
    await page.hover('#roomView');
    await page.keyboard.down('Control');
    await page.mouse.wheel({ deltaY: -100 });
    await page.keyboard.up('Control');
    await page.waitForFunction((w) => document.querySelector('#room').getBoundingClientRect().width > w + 1, {}, fitted);
    await page.click('.zoom [data-cmd=zoomOut]');
    await page.click('.zoom [data-cmd=zoomOut]');
    assert.ok((await width()) < fitted, 'smaller after two steps out');
    await page.click('#zoomText');
    const again = await width();
    assert.ok(Math.abs(again - fitted) < 1, `fit again (${again} px in a view of ${await viewSize()}, at first ${fitted} px in ${fittedView})`);
    await page.click('.cm-content');
    await page.keyboard.type('p');
    assert.match(await programText(page), /p/, 'with the editor focused a key types');
    assert.deepEqual(await position(page), ['2', '2', 'smer VYCHOD']);
  },

  async 'new room within the dialog limits, saved and reloaded with the page'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await page.click('.toolbar [data-cmd=newRoom]');
    await page.waitForSelector('#newRoomDlg[open]');
    await page.click('#newRoomDlg input[name=width]', { clickCount: 3 });
    await page.keyboard.type('101');
    await page.click('#newRoomDlg .default');
    assert.ok(await page.$('#newRoomDlg[open]'), 'a width beyond 100 is refused');
    for (const [name, value] of [['width', '7'], ['length', '3'], ['height', '2']]) {
      await page.click(`#newRoomDlg input[name=${name}]`, { clickCount: 3 });
      await page.keyboard.type(value);
    }
    await page.click('#newRoomDlg .default');
    await page.waitForFunction(() => window.zubal.session.room().sizeX === 7);
    assert.deepEqual(await page.evaluate(() => window.zubal.session.room()), { sizeX: 7, sizeY: 3, sizeZ: 2, fast: false });
    const size = await page.$eval('#room', (c) => [c.width, c.height]);
    await page.click('#roomView');
    await press(page, 'KeyP');
    await press(page, 'ArrowRight');
    await waitStored(page, { direction: 1 });
    await page.reload();
    await page.waitForSelector('body[data-ready]');
    assert.deepEqual(await page.evaluate(() => window.zubal.session.room().sizeX), 7);
    assert.equal(await page.evaluate(() => window.zubal.session.heights()[1]), 1, 'the brick is back');
    assert.equal(await page.evaluate(() => window.zubal.session.robot().direction), 1, 'and the robot faces ZAPAD');
    // Fitted again once the reloaded page's layout has settled.
    await waitShown(page, () => [document.querySelector('#room').width, document.querySelector('#room').height], size);
    assert.deepEqual(await page.$eval('#room', (c) => [c.width, c.height]), size);
  },

  'the canvas draws the same picture as the desktop renderer': renderCase,

  'a task checked in the page agrees with zubal-run --task': taskCase,
  'a task package made by zubal-run --pack opens and checks in the page': packageCase,
  'a task\'s own library is found when its program runs, as when it is checked': taskLibraryCase,

  async 'works offline after the first visit'({ newPage, assert }) {
    // A server of its own, to be shut down under the page.
    const server = await serve(dist, 0);
    const url = `http://127.0.0.1:${server.address().port}/?notips`;
    const page = await newPage();
    page.on('dialog', (d) => d.accept());
    await page.goto(url);
    await page.waitForSelector('body[data-ready]');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller);
    await page.evaluate(() => window.zubal.editor.setText('KROK // offline'));
    await waitStored(page, { text: 'KROK // offline' });
    const closed = new Promise((resolve) => server.close(resolve));
    server.closeAllConnections();
    await closed;
    await page.reload();
    await page.waitForSelector('body[data-ready]', { timeout: PatientMs });
    assert.equal(await programText(page), 'KROK // offline');
    assert.equal(await page.evaluate(() => !!document.querySelector('.cm-content .zc-ident')), true, 'the scanner came from the cache');
  },

  async 'a library from the shelf is found by name in any case'({ newPage, open, assert }) {
    const page = await newPage();
    await fakeFilePickers(page);
    await open({ page });
    const library = [...Buffer.from('PRIKAZ DVA\r\n  KROK\r\n  KROK\r\n*PRIKAZ\r\n', 'latin1')];
    await page.evaluate((b) => { window.fakeDisk.toOpen = [{ name: 'Kroky.zpp', bytes: b }]; }, library);
    await page.evaluate(() => document.querySelector('[data-cmd=libraryShelf]').click());
    await page.waitForSelector('#shelfDlg[open]');
    await page.click('#shelfAdd');
    await page.waitForFunction(() => document.querySelector('#shelfList li')?.textContent.startsWith('Kroky'));
    await page.click('#shelfDlg .default');
    await setDelay(page, 0);
    await setProgram(page, 'POUZI KROKY *\nDVA\n');
    await page.click('.cm-content');
    await press(page, 'F9');
    await page.waitForFunction(() => window.zubal.session.state().stepsBegun > 0);
    await waitIdle(page);
    assert.equal(await page.$$eval('#messages li', (l) => l.length), 0);
    assert.deepEqual(await position(page), ['1', '3', 'smer JUH']);
  },

  async 'without the File System Access API files go by upload and download'({ newPage, open, assert }) {
    const page = await newPage();
    await page.evaluateOnNewDocument(() => {
      delete window.showOpenFilePicker;
      delete window.showSaveFilePicker;
    });
    await open({ page });
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zubal-files-'));
    fs.writeFileSync(path.join(dir, 'vez.zpp'), Buffer.from('POLOZ\r\n// ve\x9e\r\n', 'latin1'));
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('.toolbar [data-cmd=openProgram]')]);
    await chooser.accept([path.join(dir, 'vez.zpp')]);
    await page.waitForFunction(() => window.zubal.program.name === 'vez.zpp');
    assert.equal(await programText(page), 'POLOZ\n// več\n'.replace('č', 'ž'));
    const cdp = await page.createCDPSession();
    const downloads = path.join(dir, 'stiahnuté');
    fs.mkdirSync(downloads);
    await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.evaluate(() => window.zubal.editor.setText('KROK\n// ťava'));
    await press(page, 'KeyS', 'Control');
    const saved = path.join(downloads, 'vez.zpp');
    for (const end = Date.now() + PatientMs; !fs.existsSync(saved) && Date.now() < end;) await sleep(100);
    assert.deepEqual(fs.readFileSync(saved), Buffer.from('KROK\r\n// \x9dava\r\n', 'latin1'));
    fs.rmSync(dir, { recursive: true, force: true });
  },

  ...stepBackCases,
  ...shareHelpCases,
  ...roomCases,
  ...a11yCases,
  ...newTaskCases,
};
