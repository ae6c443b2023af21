// End-to-end cases of going back in a paused run (Shift+F7 and the timeline under the room).
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function press(page, key, modifier) {
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  if (modifier) await page.keyboard.up(modifier);
}

// Everything the pupil sees of a paused run: the room, the arrow's line, the position and
// the messages.
// The position line and the list are painted at the next frame, so they are read after it.
const seen = (page) => page.evaluate(async () => {
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const s = window.zubal.session;
  return {
    levels: Array.from(s.levels()),
    marks: Array.from(s.marks()),
    robot: s.robot(),
    line: window.zubal.shownLine,
    position: [document.querySelector('#posX').value, document.querySelector('#posY').value, document.querySelector('#posDir').textContent],
    messages: [...document.querySelectorAll('#messages li')].map((li) => li.textContent),
    timeline: document.querySelector('#timelineText').value,
    // Going back repaints only what differs: the picture must be the one seen there.
    picture: document.querySelector('#room').toDataURL(),
  };
});

const statement = (page) => page.evaluate(() => window.zubal.session.timeline().current);

// F7 once the run waits in its pause, then until it waits again one statement further on.
async function stepOnce(page) {
  const before = await statement(page);
  await press(page, 'F7');
  await page.waitForFunction((n) => {
    const t = window.zubal.session.timeline();
    return t.enabled && t.current === n + 1 && document.querySelector('#timelineText').value.startsWith(`Krok ${n + 1} `);
  }, {}, before);
}

const Program = 'OPAKUJ 3 KRAT\n  KROK\n  POLOZ\n  OZNAC\n*\nVLAVO\nNEZNAMY\nPIP\nKROK\nZOBER\nVPRAVO\nKROK\n';

export const stepBackCases = {
  async 'step back five times then forward shows the run as if it never went back'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await page.$eval('#delay', (el) => { el.value = 0; el.dispatchEvent(new Event('input')); });
    await page.evaluate((t) => window.zubal.editor.setText(t), Program);
    await page.click('.cm-content');
    await press(page, 'F7');
    await page.waitForFunction(() => window.zubal.session.timeline().enabled);
    assert.equal(await page.$eval('.toolbar [data-cmd=stepBack]', (b) => b.disabled), true, 'nothing before the first statement');
    // The run as it goes, once: what was seen at every pause.
    const once = [await seen(page)];
    for (let i = 0; i < 14; ++i) {
      await stepOnce(page);
      once.push(await seen(page));
    }
    assert.equal(once.at(-1).timeline, 'Krok 15 z 15');
    assert.equal(once.at(-1).messages.length, 1, 'the unknown command was reported');
    // Five times back with Shift+F7, each exactly as the pause before was seen.
    for (let back = 1; back <= 5; ++back) {
      await press(page, 'F7', 'Shift');
      await page.waitForFunction((n) => window.zubal.session.timeline().current === n, {}, 15 - back);
      const now = await seen(page);
      const want = once[14 - back];
      assert.deepEqual({ ...now, timeline: undefined }, { ...want, timeline: undefined }, `${back} back`);
      assert.equal(now.timeline, `Krok ${15 - back} z 15`);
    }
    // And forward again by F7: the same pictures as the first time.
    for (let n = 10; n < 15; ++n) {
      await stepOnce(page);
      const now = await seen(page);
      assert.deepEqual({ ...now, timeline: undefined }, { ...once[n], timeline: undefined }, `forward to ${n + 1}`);
    }
    // The timeline goes to any statement reached; the run stays paused there.
    await page.$eval('#timelineSlider', (el) => { el.value = 3; el.dispatchEvent(new Event('input')); });
    await page.waitForFunction(() => window.zubal.session.timeline().current === 3);
    assert.deepEqual({ ...(await seen(page)), timeline: undefined }, { ...once[2], timeline: undefined }, 'the slider to 3');
    assert.equal(await page.evaluate(() => window.zubal.session.state().mode), 'paused');
    // A change by hand ends going back in this run.
    await page.click('.room-bar [data-robot=ArrowLeft]');
    await page.waitForFunction(() => !window.zubal.session.timeline().enabled);
    assert.equal(await page.$eval('#timelineSlider', (el) => el.disabled), true);
    assert.equal(await page.evaluate(() => window.zubal.session.stepBack()), null);
    await press(page, 'F2', 'Control');
    await page.waitForFunction(() => document.querySelector('#timeline').hidden);
  },

  async 'step back after a long fast run takes little time'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await page.evaluate(() => window.zubal.editor.setText('OPAKUJ 2147483647 KRAT\n  VLAVO\n  KROK\n*\n'));
    await page.click('.cm-content');
    await press(page, 'F9', 'Shift');
    await page.waitForFunction(() => window.zubal.session.state().stepsBegun > 3000000, { timeout: 60000 });
    await press(page, 'F2');
    await page.waitForFunction(() => window.zubal.session.timeline().enabled);
    const { ms, went, checkpoints } = await page.evaluate(() => {
      const s = window.zubal.session;
      const t0 = performance.now();
      const r = s.stepBack();
      return { ms: performance.now() - t0, went: !!r, checkpoints: s.timeline().checkpoints };
    });
    assert.ok(went, 'went back');
    assert.ok(checkpoints > 10, `checkpoints were taken (${checkpoints})`);
    // Generous for a loaded machine; the figures are measured by the benchmarks.
    assert.ok(ms < 2000, `one step back took ${ms.toFixed(0)} ms`);
    await press(page, 'F2', 'Control');
    await sleep(50);
  },
};
