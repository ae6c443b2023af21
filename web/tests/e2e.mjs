// End-to-end tests of the web workbench in headless chromium, on node's test runner:
//   node --test tests/e2e.mjs                              every case
//   node --test --test-name-pattern='task' tests/e2e.mjs   the cases whose names match
// Each case gets its own browser context (its own storage), on the built page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startBrowser, openWorkbench as _open, dist } from './browser.mjs';
import { cases, withoutCore } from './e2e_cases.mjs';
import { PatientMs } from './page_waits.mjs';

// Until the core is built only the cases that need no core run.
const hasCore = fs.existsSync(path.join(dist, 'core', 'zubal-core.mjs'));
let env;
before(async () => {
  env = await startBrowser();
});
after(() => env?.close());

for (const [name, run] of Object.entries(cases)) {
  const skip = !hasCore && !withoutCore.has(name) ? `no core in ${dist} (scripts/build-web-core.sh)` : false;
  // A case's own waits are patient (a busy machine is slow); the whole case more so.
  test(name, { skip, timeout: 5 * PatientMs }, async () => {
    const context = await env.browser.createBrowserContext();
    const newPage = async () => {
      const page = await context.newPage();
      page.setDefaultTimeout(PatientMs);
      return page;
    };
    try {
      await run({ env, context, assert, open: (opts = {}) => _open(env, { ...opts, page: opts.page }), newPage });
    } finally {
      await context.close();
    }
  });
}
