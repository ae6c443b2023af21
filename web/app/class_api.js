// The class server's API as the pages call it (server/API.md): JSON in and out, the
// session in its HttpOnly cookie, the CSRF token sent back on every changing request.
// Errors carry the server's code and its Slovak message; a network that does not answer
// is an ApiError with status 0, so callers can tell "offline" from "refused".
import { collectTask } from './task_files.js';

export class ApiError extends Error {
  constructor(status, code, message) {
    super(message);
    this.status = status;
    this.code = code;
  }
}

export const Offline = 'offline';

export class ClassApi {
  // base: the address of /api/ (a URL or a path ending with a slash).
  constructor(base) {
    this.base = String(base);
    this.csrf = '';
  }

  // keepalive: the request outlives the page (at most 64 KB of body, the browser's bound).
  async request(method, path, { json, body, headers: extra, keepalive = false } = {}) {
    const headers = { ...extra };
    if (method !== 'GET' && this.csrf) headers['X-CSRF-Token'] = this.csrf;
    let payload = body;
    if (json !== undefined) {
      headers['Content-Type'] = 'application/json';
      payload = JSON.stringify(json);
    }
    let response;
    try {
      response = await fetch(this.base + path, { method, headers, body: payload, credentials: 'same-origin', cache: 'no-store', keepalive });
    } catch {
      throw new ApiError(0, Offline, 'Server neodpovedá. Skontrolujte pripojenie k sieti.');
    }
    if (!response.ok) {
      let answer = {};
      try {
        answer = await response.json();
      } catch {
        // Not the API's JSON (a proxy's page): the status says enough.
      }
      throw new ApiError(response.status, answer.error || 'http', answer.message || `Server odpovedal chybou ${response.status}.`);
    }
    if (response.status === 204) return null;
    const type = response.headers.get('Content-Type') || '';
    return type.includes('json') ? response.json() : response.text();
  }

  get(path) {
    return this.request('GET', path);
  }

  post(path, json) {
    return this.request('POST', path, { json });
  }

  put(path, json) {
    return this.request('PUT', path, { json });
  }

  delete(path) {
    return this.request('DELETE', path);
  }

  // Who is logged in on this browser ({role, id, csrf, …}), or null.
  async me() {
    try {
      const me = await this.get('me');
      this.csrf = me.csrf;
      return me;
    } catch (e) {
      if (e.status === 401) return null;
      throw e;
    }
  }

  async teacherLogin(name, password) {
    const answer = await this.post('teacher/login', { name, password });
    this.csrf = answer.csrf;
    return answer;
  }

  async join(code, name, word) {
    const answer = await this.post('join', { code, name, word });
    this.csrf = answer.csrf;
    return answer;
  }

  async logout() {
    await this.post('logout');
    this.csrf = '';
  }
}

// The bytes of a file as the server's JSON carries them, and back.
export function toBase64(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s);
}

export function fromBase64(text) {
  const s = atob(text);
  const bytes = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
  return bytes;
}

// A task's files from GET …/tasks/{id}: {files: {name: bytes}, taskName} as the core opens
// it; a task kept as its package (mainFile NAME.zulp) is unpacked here.
export function taskFiles(task) {
  if (/\.zulp$/i.test(task.mainFile)) {
    const pack = task.files.find((f) => f.name === task.mainFile);
    return collectTask([{ name: pack.name, bytes: fromBase64(pack.data) }]);
  }
  const files = {};
  for (const f of task.files) files[f.name] = fromBase64(f.data);
  return { files, taskName: task.mainFile };
}
