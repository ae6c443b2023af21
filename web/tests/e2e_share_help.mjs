// End-to-end cases of sharing a program with its room by a link, and of the manual (F1).
import { PatientMs } from './page_waits.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A lesson-sized program: 30 lines.
const Lesson = [
  '// Schody: Zubal postaví schody zo štyroch stupňov',
  'PRIKAZ STUPEN',
  '  POLOZ',
  '  KROK',
  '  VLAVO',
  '  VLAVO',
  '  KROK',
  '  VLAVO',
  '  VLAVO',
  '*PRIKAZ',
  'PODMIENKA VOLNO_VPRED',
  '  AK JE STENA TAK',
  '    NEPRAVDA',
  '  INAK',
  '    PRAVDA',
  '  *AK',
  '*PODMIENKA',
  'OPAKUJ 4 KRAT',
  '  STUPEN',
  '  AK JE VOLNO_VPRED TAK',
  '    KROK',
  '  *AK',
  '*OPAKUJ',
  'VPRAVO',
  'KYM NIE JE STENA ROB',
  '  KROK',
  '  OZNAC',
  '*KYM',
  'PIP',
  '// Hotovo: ďakujem!',
].join('\n');

async function shareLink(page) {
  await page.evaluate(() => document.querySelector('.menu-items [data-cmd=share]').click());
  await page.waitForSelector('#shareDlg[open]');
  const link = await page.$eval('#shareLink', (el) => el.value);
  await page.click('#shareDlg .default');
  return link;
}

export const shareHelpCases = {
  async 'a share link carries the program and the room byte for byte'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await page.evaluate((text) => {
      const { session } = window.zubal;
      session.newRoom(10, 10, 6);
      for (const key of ['P', 'ArrowUp', 'O', 'ArrowRight', 'P', 'P', 'ArrowUp', 'ArrowUp', 'Z', 'O', 'ArrowRight']) session.key(key);
      window.zubal.paintAll();
      window.zubal.editor.setText(text);
    }, Lesson);
    const before = await page.evaluate(() => ({
      text: window.zubal.editor.getText(),
      room: Array.from(window.zubal.session.saveRoom('a.zmm')),
      direction: window.zubal.session.robot().direction,
    }));
    const link = await shareLink(page);
    assert.ok(link.length < 1000, `a 30-line program in a 10 x 10 room: ${link.length} characters`);
    assert.match(link, /#z=[A-Za-z0-9_-]+$/);
    // Another tab with work of its own opens the link: the shared work replaces it, the old
    // one is kept aside.
    const other = await open({ page: await newPage() });
    await other.evaluate(() => window.zubal.editor.setText('// moja robota\nKROK\n'));
    await other.goto(link);
    await other.waitForSelector('body[data-ready], #app.failed');
    await other.waitForFunction((t) => window.zubal.editor.getText() === t, {}, before.text);
    const after = await other.evaluate(() => ({
      text: window.zubal.editor.getText(),
      room: Array.from(window.zubal.session.saveRoom('a.zmm')),
      direction: window.zubal.session.robot().direction,
      name: window.zubal.program.name,
      previous: JSON.parse(localStorage.getItem('zubalpp.work.previous') || 'null'),
      address: location.href,
    }));
    assert.equal(after.text, before.text);
    assert.deepEqual(after.room, before.room);
    assert.equal(after.direction, before.direction);
    assert.equal(after.name, '', 'a new program, not saved yet');
    assert.equal(after.previous?.text, '// moja robota\nKROK\n', 'the work that was there is kept');
    assert.ok(!after.address.includes('#'), 'the link leaves the address, so a reload keeps later changes');
  },

  async 'a room too big for a link is offered to be saved in files'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    // The largest room the dialog allows, every level a brick or a block at random: what
    // no compression can make short.
    await page.evaluate(() => {
      let seed = 12345;
      const random = () => (seed = (seed * 48271) % 2147483647) / 2147483647;
      const tokens = ['100', '100', '25', '0', '0'];
      for (let square = 0; square < 100 * 100; ++square) {
        for (let z = 0; z < 25; ++z) tokens.push(random() < 0.5 ? 'tehla' : 'kvader');
        tokens.push(random() < 0.5 ? 'true' : 'false');
      }
      window.zubal.session.loadRoom(new TextEncoder().encode(`${tokens.join(' ')} `), 'velka.zmm');
      window.zubal.paintAll();
    });
    await page.evaluate(() => document.querySelector('.menu-items [data-cmd=share]').click());
    await page.waitForSelector('#confirmDlg[open]');
    assert.match(await page.$eval('#confirmText', (e) => e.textContent), /príliš veľká na odkaz/);
    assert.deepEqual(await page.$$eval('#confirmButtons button', (b) => b.map((x) => x.textContent)), ['Uložiť súbory', 'Zrušiť']);
    assert.equal(await page.$('#shareDlg[open]'), null);
    await page.click('#confirmButtons button[value=cancel]');
  },

  async 'the manual opens with F1 and finds a word wherever it stands'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await page.keyboard.press('F1');
    await page.waitForSelector('#helpPanel:not([hidden])');
    const frame = await (await page.$('#helpFrame')).contentFrame();
    // The manual searches itself anew when it has loaded, which would set the count back
    // to the first place found: type once it has.
    await frame.waitForFunction(() => document.readyState === 'complete' && document.querySelector('h2#chyby'), { timeout: PatientMs });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'helpSearch');
    // Without accents and in small letters, as a pupil types it.
    await page.keyboard.type('cakaj');
    // The search waits for a pause in typing; a slow machine may pause mid-word, so wait
    // for the marks of the whole word.
    await frame.waitForFunction(() => [...document.querySelectorAll('mark')].some((m) => m.textContent.length === 5), { timeout: PatientMs });
    await page.waitForFunction(() => /^1 z \d+$/.test(document.querySelector('#helpCount').value), { timeout: PatientMs });
    const found = await frame.$$eval('mark', (m) => m.map((x) => x.textContent));
    assert.ok(found.length >= 2 && found.every((t) => /^[cč]akaj$/i.test(t)), found.join(', '));
    await page.keyboard.press('Enter');
    assert.match(await page.$eval('#helpCount', (e) => e.value), /^2 z /);
    await page.evaluate(() => { const f = document.querySelector('#helpSearch'); f.value = 'xyzžiadne'; f.dispatchEvent(new Event('input')); });
    await page.waitForFunction(() => document.querySelector('#helpCount').value === 'nenájdené');
    assert.equal(await frame.$$eval('mark', (m) => m.length), 0, 'the old marks are gone');
    await page.keyboard.press('F1');
    await page.waitForSelector('#helpPanel[hidden]');
    await sleep(10);
  },
};
