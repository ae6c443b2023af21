// Debian's chromium, headless, with a fresh profile, and the built page served on a
// free port of 127.0.0.1.
import puppeteer from 'puppeteer-core';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../tools/serve.mjs';
import { PatientMs } from './page_waits.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const dist = process.env.ZUBAL_WEB_DIST || path.join(here, '..', 'dist');

export async function startBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zubal-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--no-default-browser-check', `--user-data-dir=${profile}`, '--font-render-hinting=none'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    defaultViewport: null,
  });
  const server = await serve(dist, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    browser,
    url,
    async close() {
      await browser.close();
      server.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page at the workbench, ready to use (tips off unless asked for).
export async function openWorkbench(env, { width = 1366, height = 820, query = '?notips&nosw', page } = {}) {
  page ??= await env.browser.newPage();
  page.setDefaultTimeout(PatientMs);
  await page.setViewport({ width, height });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(env.url + query);
  await page.waitForSelector('body[data-ready], #app.failed');
  return page;
}
