// Waits of the browser cases that hold on a loaded machine: they wait for the condition
// itself, never for a fixed time, and what must be quick is timed inside the page, without
// the round trips between the test, the browser and the page.

// Long enough for a machine busy with other work; a case that truly hangs still ends.
export const PatientMs = 60000;

// Two animation frames: whatever the last change set going (a refit by the view's
// resize observer, a repaint) has been done.
export const settled = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// Until the autosave (a moment after each change) has kept work with these fields:
// {text, direction, …} of the stored work.
export function waitStored(page, fields) {
  return page.waitForFunction((f) => {
    const work = JSON.parse(localStorage.getItem('zubalpp.work') || 'null');
    return !!work && Object.entries(f).every(([k, v]) => work[k] === v);
  }, { timeout: PatientMs }, fields);
}

// Until the page shows the thing read by `read` (run in the page) as `want`; then the
// caller's assertion compares the two, so a wrong value fails with what was shown.
export async function waitShown(page, read, want) {
  await page.waitForFunction(`JSON.stringify((${read})()) === ${JSON.stringify(JSON.stringify(want))}`, { timeout: PatientMs })
    .catch(() => {});
}

// Presses Ctrl+F2 and returns the milliseconds from its key reaching the page to `done`
// (a function run in the page) holding.
export async function timeStop(page, done) {
  await page.evaluate(() => {
    window.stopKeyAt = null;
    addEventListener('keydown', (e) => {
      if (e.key === 'F2' && e.ctrlKey) window.stopKeyAt ??= performance.now();
    }, true);
  });
  await page.keyboard.down('Control');
  await page.keyboard.press('F2');
  await page.keyboard.up('Control');
  const ms = await page.waitForFunction(`(${done})() && window.stopKeyAt !== null && { ms: performance.now() - window.stopKeyAt }`,
    { timeout: PatientMs, polling: 10 });
  return (await ms.jsonValue()).ms;
}
