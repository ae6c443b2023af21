// Builds the web workbench into one folder of static files:
//   node app/build.mjs [--out DIR] [--core DIR]
// The page is bundled by esbuild; the view module (the scanner) by em++; the
// core (scripts/build-web-core.sh) is copied from --core (default build-wasm/web).
import { build } from 'esbuild';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.dirname(here);
const root = path.dirname(web);
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? path.resolve(process.argv[i + 1]) : fallback;
};
const out = arg('--out', path.join(web, 'dist'));
const coreDir = arg('--core', path.join(root, 'build-wasm', 'web'));
const work = path.join(root, 'build-web');

fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });
fs.mkdirSync(work, { recursive: true });

await build({
  entryPoints: [path.join(here, 'main.js')],
  bundle: true,
  minify: true,
  format: 'esm',
  target: ['chrome100', 'firefox100', 'safari15'],
  outfile: path.join(out, 'app.js'),
  logLevel: 'warning',
  legalComments: 'none',
});

// The teacher's pages (zubal-server serves them at /ucitel/), with the workbench's editor,
// room canvas and core.
await build({
  entryPoints: [path.join(web, 'teacher', 'teacher.js')],
  bundle: true,
  minify: true,
  format: 'esm',
  target: ['chrome100', 'firefox100', 'safari15'],
  outfile: path.join(out, 'ucitel', 'teacher.js'),
  logLevel: 'warning',
  legalComments: 'none',
});

const copy = (from, to) => {
  fs.mkdirSync(path.dirname(path.join(out, to)), { recursive: true });
  fs.cpSync(from, path.join(out, to), { recursive: true });
};
for (const f of ['index.html', 'app.css', 'icon.svg', 'manifest.webmanifest', 'task_worker.js']) copy(path.join(here, f), f);
for (const f of ['index.html', 'teacher.css']) copy(path.join(web, 'teacher', f), `ucitel/${f}`);

// The example tasks for the Úloha menu: each task file with the rooms and the library it
// names, listed with the task's name in ulohy/index.json.
const examples = path.join(root, 'examples', 'ulohy');
const exampleList = [];
for (const file of fs.readdirSync(examples).filter((f) => f.endsWith('.zul')).sort()) {
  const text = new TextDecoder('windows-1250').decode(fs.readFileSync(path.join(examples, file)));
  const value = (key) => [...text.matchAll(new RegExp(`^${key}=(.*?)\\s*$`, 'gim'))].map((m) => m[1]);
  const files = [file, ...value('Start'), ...value('Ciel')];
  for (const library of value('Pouzi')) {
    const found = fs.readdirSync(examples).find((f) => f.toLowerCase() === `${library.toLowerCase()}.zpp`);
    if (found) files.push(found);
  }
  for (const f of files) copy(path.join(examples, f), `ulohy/${f}`);
  exampleList.push({ name: value('Nazov')[0] || file, file, files });
}
fs.writeFileSync(path.join(out, 'ulohy', 'index.json'), JSON.stringify(exampleList));
const resources = path.join(root, 'resources');
for (const f of ['imgs', 'help', 'tips.txt', 'licence.txt', 'zubalpp.dci', 'pip.wav']) copy(path.join(resources, f), f);

// The view module: the desktop's highlighter scanner, rebuilt only when a source changed.
// (The room and its picture live in the core alone.)
const viewSources = [
  ...['web/bindings/highlight_binding.cpp', 'workbench/zubal_highlighter.cpp', 'language/words.cpp'].map((f) => path.join(root, f)),
];
const viewHeaders = [path.join(root, 'workbench/zubal_highlighter.h'), path.join(root, 'language/words.h')];
const viewModule = path.join(work, 'zubal-view.wasm');
const newest = Math.max(...[...viewSources, ...viewHeaders].map((f) => fs.statSync(f).mtimeMs));
if (!fs.existsSync(viewModule) || fs.statSync(viewModule).mtimeMs < newest) {
  execFileSync('em++', ['-std=c++20', '-O2', '-Wall', '-Wextra', '-fwasm-exceptions', `-I${root}`, ...viewSources,
    '-o', viewModule, '--no-entry', '-sSTANDALONE_WASM'], {
    stdio: 'inherit',
    env: { ...process.env, NODE_PATH: process.env.NODE_PATH || '/usr/share/nodejs' },
  });
}
copy(viewModule, 'zubal-view.wasm');

if (fs.existsSync(path.join(coreDir, 'zubal-core.mjs'))) {
  for (const f of fs.readdirSync(coreDir)) if (/\.(mjs|js|wasm)$/.test(f)) copy(path.join(coreDir, f), path.join('core', f));
} else {
  console.warn(`web: no core in ${coreDir}; the page shows the editor only (run scripts/build-web-core.sh)`);
}

// The service worker caches exactly this build.
const files = [];
const walk = (dir) => {
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) walk(p);
    else files.push(path.relative(out, p).split(path.sep).join('/'));
  }
};
walk(out);
files.sort();
const hash = createHash('sha256');
for (const f of files) hash.update(f).update(fs.readFileSync(path.join(out, f)));
const version = hash.digest('hex').slice(0, 12);
const list = ['./', ...files];
fs.writeFileSync(path.join(out, 'sw.js'), fs.readFileSync(path.join(here, 'sw.js'), 'utf8')
  .replace('__VERSION__', version).replace('__FILES__', JSON.stringify(list)));
console.log(`web: ${out} (${files.length + 1} files, version ${version})`);
