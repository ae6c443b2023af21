// End-to-end tests of the web workbench in headless chromium:
//   node tests/e2e.mjs [name filter]
// Each case gets its own browser context (its own storage), on the built page.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startBrowser, openWorkbench as _open, dist } from './browser.mjs';
import { cases, withoutCore } from './e2e_cases.mjs';

const filter = process.argv[2] ? new RegExp(process.argv[2], 'i') : null;
const env = await startBrowser();
// Until the core is built only the cases that need no core run.
const hasCore = fs.existsSync(path.join(dist, 'core', 'zubal-core.mjs'));
let failed = 0;
const started = Date.now();
for (const [name, run] of Object.entries(cases)) {
  if (filter && !filter.test(name)) continue;
  if (!hasCore && !withoutCore.has(name)) {
    console.log(`skip ${name}: no core in ${dist} (scripts/build-web-core.sh)`);
    continue;
  }
  const context = await env.browser.createBrowserContext();
  const t0 = Date.now();
  try {
    await run({ env, context, assert, open: (opts = {}) => _open(env, { ...opts, page: opts.page }), newPage: () => context.newPage() });
    console.log(`ok   ${name} (${Date.now() - t0} ms)`);
  } catch (e) {
    failed += 1;
    console.log(`FAIL ${name}: ${e.stack || e}`);
  } finally {
    await context.close();
  }
}
await env.close();
console.log(`${failed ? 'FAILED' : 'passed'}: web end-to-end (${((Date.now() - started) / 1000).toFixed(1)} s)`);
process.exit(failed ? 1 : 0);
