// Fetching the page's files and the core (the C++ language, room and interpreter in
// WebAssembly).
import { app } from './state.js';

export async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

// The core's module, kept in the state; resolves to a new session.
export async function loadCore() {
  const url = new URL('core/zubal-core.mjs', document.baseURI).href;
  const { loadZubalCore } = await import(url);
  const core = await loadZubalCore({ locateFile: (name) => new URL(`core/${name}`, document.baseURI).href });
  app.core = core;
  return new core.Session();
}
