// The web core as scripts/build-web-core.sh leaves it (ZUBAL_WEB_CORE: another folder).
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const folder = process.env.ZUBAL_WEB_CORE || path.join(root, 'build-wasm', 'web');

export async function loadCore() {
  const { loadZubalCore } = await import(pathToFileURL(path.join(folder, 'zubal-core.mjs')).href);
  return loadZubalCore();
}
