// The real class server for the lesson tests: zubal-server (build/bin, or ZUBAL_SERVER) on
// a temporary data folder and a free port of 127.0.0.1, serving the built page, with one
// teacher; stopped and its folder removed at the end.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { dist } from './browser.mjs';
import { PatientMs } from './page_waits.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const serverExe = process.env.ZUBAL_SERVER || path.join(root, 'build', 'bin', 'zubal-server');
export const zubalRun = process.env.ZUBAL_RUN || path.join(root, 'build', 'bin', 'zubal-run');

export const Teacher = { name: 'ucitelka', password: 'tajne-heslo-123' };

export async function startServer({ workers = 2 } = {}) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'zubal-lesson-'));
  fs.writeFileSync(path.join(data, 'password'), `${Teacher.password}\n`);
  execFileSync(serverExe, ['teacher', 'add', Teacher.name, '--data', data, '--password-file', path.join(data, 'password')], { stdio: 'pipe' });
  const child = spawn(serverExe, ['--data', data, '--host', '127.0.0.1', '--port', '0', '--web', dist, '--workers', String(workers)],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`zubal-server did not start: ${output}`)), PatientMs);
    const take = (chunk) => {
      output += chunk;
      const found = /127\.0\.0\.1:(\d+)\//.exec(output);
      if (found) {
        clearTimeout(timer);
        resolve(Number(found[1]));
      }
    };
    child.stdout.on('data', take);
    child.stderr.on('data', take);
    child.on('exit', (code) => reject(new Error(`zubal-server ended (${code}): ${output}`)));
  });
  const url = `http://127.0.0.1:${port}/`;
  return {
    url,
    data,
    output: () => output,
    async stop() {
      if (child.exitCode === null) {
        const ended = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGTERM');
        await Promise.race([ended, new Promise((resolve) => setTimeout(resolve, 5000))]);
        if (child.exitCode === null) child.kill('SIGKILL');
      }
      fs.rmSync(data, { recursive: true, force: true });
    },
  };
}

// A client of the API outside the browser, with its own session cookie and CSRF token.
export class ApiClient {
  constructor(url) {
    this.base = new URL('api/', url);
    this.cookie = '';
    this.csrf = '';
  }

  async call(method, p, body, { raw = false, headers = {} } = {}) {
    const h = { ...headers };
    if (this.cookie) h.Cookie = this.cookie;
    if (method !== 'GET' && this.csrf) h['X-CSRF-Token'] = this.csrf;
    let payload = body;
    if (body !== undefined && !(body instanceof Uint8Array) && typeof body !== 'string') {
      h['Content-Type'] = 'application/json';
      payload = JSON.stringify(body);
    }
    const response = await fetch(new URL(p, this.base), { method, headers: h, body: payload });
    const set = response.headers.get('set-cookie');
    if (set) this.cookie = set.split(';')[0];
    const text = await response.text();
    if (!response.ok) throw new Error(`${method} ${p}: ${response.status} ${text}`);
    if (raw) return text;
    const answer = text ? JSON.parse(text) : null;
    if (answer?.csrf) this.csrf = answer.csrf;
    return answer;
  }
}

// The teacher logs in on the teacher's pages of `server` in `page`: the list of classes shows.
export async function teacherLogin(page, server) {
  await page.goto(`${server.url}ucitel/`);
  await page.waitForSelector('form.login input[name=name]');
  await page.type('input[name=name]', Teacher.name);
  await page.type('input[name=password]', Teacher.password);
  await page.click('form.login button[type=submit]');
  await page.waitForSelector('input[name=className]');
}
