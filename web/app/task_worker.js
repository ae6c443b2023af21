// Checks a program against a task away from the page's thread: a check runs to its end
// without returning, so the page stays responsive and Stop (Ctrl+F2) ends this worker.
// The core is loaded once per worker; every message is one check.
let corePromise = null;

function core() {
  corePromise ??= import(new URL('core/zubal-core.mjs', self.location.href).href).then(({ loadZubalCore }) =>
    loadZubalCore({ locateFile: (name) => new URL(`core/${name}`, self.location.href).href }));
  return corePromise;
}

self.onmessage = async ({ data: { id, files, taskName, text, libraries } }) => {
  try {
    const c = await core();
    self.postMessage({ id, result: c.checkTask(files, taskName, text, libraries) });
  } catch (e) {
    self.postMessage({ id, error: e?.message || String(e) });
  }
};
