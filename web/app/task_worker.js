// Checks a program against a task away from the page's thread: a check runs to its end
// without returning, so the page stays responsive and Stop (Ctrl+F2) ends this worker.
// The core is loaded once per worker; every message is one check.
let corePromise = null;

function core() {
  corePromise ??= import(new URL('core/zubal-core.mjs', self.location.href).href).then(({ loadZubalCore }) =>
    loadZubalCore({ locateFile: (name) => new URL(`core/${name}`, self.location.href).href }));
  return corePromise;
}

// op 'model': a new task's model solution run from one start room; otherwise a check.
self.onmessage = async ({ data: { id, op, files, taskName, start, maxSteps, text, libraries } }) => {
  try {
    const c = await core();
    const result = op === 'model' ? c.runModelSolution(start, text, maxSteps, libraries)
      : c.checkTask(files, taskName, text, libraries);
    self.postMessage({ id, result });
  } catch (e) {
    self.postMessage({ id, error: e?.message || String(e) });
  }
};
