#!/usr/bin/env node
// zubal-run under node: the native runner's options, output and exit statuses, on the web
// core (build-wasm/web). --render is the one option it does not have.
//   node web/zubal-run.mjs [options] PROGRAM.zpp
// ZUBAL_WEB_CORE names the folder of zubal-core.mjs when it is not build-wasm/web.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const kUsageOrFile = 2;
const kCompileErrors = 1;
const kStepLimit = 3;
const kDiffers = 4;
const kOk = 0;

const kUsage =
  'Použitie: zubal-run [voľby] PROGRAM.zpp\n' +
  '          zubal-run --task ULOHA.zul [--report F.html] [--csv F.csv] [--threads N] ' +
  'PROGRAM.zpp...\n' +
  '          zubal-run --pack ULOHA.zul -o BALIK.zulp\n' +
  '  --room FILE.zmm       začať v tejto miestnosti (inak 5 x 10 x 6, Zubal na (1, 1) smerom ' +
  'JUH)\n' +
  '  --save-room FILE.zmm  po behu uložiť miestnosť\n' +
  '  --expect GOAL.zmm     po behu porovnať miestnosť s GOAL\n' +
  '  --max-steps N         ukončiť beh pred príkazom N+1 (krokom je aj každé opakovanie\n' +
  '                        prázdneho cyklu); N najviac 9223372036854775807\n' +
  '  --time-limit SEKUNDY  ukončiť beh po toľkých sekundách (aj počas CAKAJ)\n' +
  '  --delay MS            pauza po každom príkaze v milisekundách (0)\n' +
  '  --no-wait             CAKAJ nečaká\n' +
  '  --trace               "#N" pre každý začatý príkaz z riadku N\n' +
  '  --pose                po behu vypísať polohu Zubala\n' +
  '  --render FILE.png     po behu uložiť obraz miestnosti\n' +
  '  --zoom Z              obraz v zväčšení Z (0.03 až 4; 1: pôvodná veľkosť)\n' +
  '  --help\n' +
  '  --                    koniec volieb (PROGRAM sa môže začínať "-")\n' +
  'Návratová hodnota, prvá, ktorá platí:\n' +
  '  2 chyba použitia alebo súboru (aj pri ukladaní po behu)\n' +
  '  1 chyby prekladu (nič nebežalo)\n' +
  '  3 --max-steps alebo --time-limit ukončil beh\n' +
  '  5 beh zastavil systém (priveľa vnorených volaní)\n' +
  '  4 miestnosť sa líši od GOAL\n' +
  '  0 program dobehol\n';

const kStoppedBySystem = 5;
const kMaxSteps = 9223372036854775807n;
const kMaxSeconds = 2147483647n;

function parseCount(text, max) {
  if (!/^[0-9]+$/.test(text)) return null;
  const v = BigInt(text);
  return v > max ? null : v;
}

// Returns an empty text on success, else what is wrong.
function parse(args, o) {
  let options = true;
  for (let i = 0; i < args.length; ++i) {
    const a = args[i];
    if (!options || a === '' || a[0] !== '-' || a === '-') {
      if (o.program !== undefined) return 'priveľa programov: ' + a;
      o.program = a;
      continue;
    }
    const value = () => (i + 1 < args.length ? args[++i] : null);
    if (a === '--') {
      options = false;
    } else if (a === '--help') {
      o.help = true;
    } else if (a === '--no-wait') {
      o.noWait = true;
    } else if (a === '--trace') {
      o.trace = true;
    } else if (a === '--pose') {
      o.pose = true;
    } else if (a === '--room' || a === '--save-room' || a === '--expect' || a === '--render') {
      const v = value();
      if (v === null) return 'chýba hodnota voľby ' + a;
      o[{ '--room': 'room', '--save-room': 'saveRoom', '--expect': 'expect', '--render': 'render' }[a]] = v;
    } else if (a === '--max-steps') {
      const v = value();
      const n = v === null ? null : parseCount(v, kMaxSteps);
      if (n === null) return '--max-steps potrebuje celé číslo 0 až ' + kMaxSteps;
      o.maxSteps = n;
    } else if (a === '--time-limit') {
      const v = value();
      const n = v === null ? null : parseCount(v, kMaxSeconds);
      if (n === null || n === 0n) return '--time-limit potrebuje počet sekúnd 1 až ' + kMaxSeconds;
      o.timeLimit = n;
    } else if (a === '--delay') {
      const v = value();
      const n = v === null ? null : parseCount(v, 2147483647n);
      if (n === null) return '--delay potrebuje počet milisekúnd 0 až 2147483647';
      o.delay = Number(n);
    } else {
      return 'neznáma voľba ' + a;
    }
  }
  if (!o.help && o.program === undefined) return 'chýba PROGRAM.zpp';
  return '';
}

const cp1250 = new TextDecoder('windows-1250');
const utf8 = new TextDecoder('utf-8', { fatal: true });

// A program file as the native runner reads it: valid UTF-8 that is not plain ASCII as UTF-8
// (a byte-order mark dropped), anything else as code page 1250.
function programText(bytes) {
  if (bytes.some((b) => b >= 0x80)) {
    try {
      return utf8.decode(bytes);
    } catch {
      // not UTF-8: code page 1250
    }
  }
  return cp1250.decode(bytes);
}

// The largest program file the core compiles (language/parser.h).
const kMaxProgramBytes = 1 << 20;

function readFileOrNull(name) {
  try {
    if (!fs.statSync(name).isFile()) return null;
    return fs.readFileSync(name);
  } catch {
    return null;
  }
}

// The most text the libraries of one program may add (the core's limit): a library file is
// read no further than one byte beyond it, enough for the core to refuse it as too large.
const kMaxLibraryText = 16 * 1024 * 1024;

function isRegularFile(name) {
  try {
    return fs.statSync(name).isFile(); // a link counts as what it points to
  } catch {
    return false;
  }
}

const upperAscii = (text) => text.replace(/[a-z]/g, (c) => c.toUpperCase());

// The file POUZI NAME reads, as natively: NAME.ZPP beside the program, else the smallest
// name of that folder's regular files that matches it ignoring ASCII case; null when none.
function findLibrary(folder, name) {
  const fileName = name + '.ZPP';
  const exact = path.join(folder, fileName);
  if (isRegularFile(exact)) return exact;
  let best = null;
  let entries = [];
  try {
    entries = fs.readdirSync(folder);
  } catch {
    return null;
  }
  for (const entry of entries) {
    if (upperAscii(entry) !== upperAscii(fileName) || !isRegularFile(path.join(folder, entry)))
      continue;
    if (best === null || Buffer.compare(Buffer.from(entry), Buffer.from(best)) < 0) best = entry;
  }
  return best === null ? null : path.join(folder, best);
}

function readLibrary(name) {
  let fd = -1;
  try {
    fd = fs.openSync(name, 'r');
    const bytes = Buffer.alloc(Math.min(fs.fstatSync(fd).size, kMaxLibraryText + 1));
    let done = 0;
    while (done < bytes.length) {
      const n = fs.readSync(fd, bytes, done, bytes.length - done, done);
      if (n === 0) break;
      done += n;
    }
    return bytes.subarray(0, done);
  } catch {
    return null;
  } finally {
    if (fd >= 0) fs.closeSync(fd);
  }
}

// The libraries the program's POUZI blocks name, read from beside it as the native runner
// reads them: only those, so other files of the folder play no part. One the core does not
// get is reported by it as not found.
function librariesOf(session, programFile, text) {
  const folder = path.dirname(programFile);
  const libraries = {};
  for (const name of session.libraryNames(text)) {
    if (Object.hasOwn(libraries, name)) continue;
    const file = findLibrary(folder, name);
    const bytes = file === null ? null : readLibrary(file);
    if (bytes !== null) libraries[name] = cp1250.decode(bytes);
  }
  return libraries;
}

// The errors for which a folder refuses new files: only then may a file be written in place.
const kFolderRefuses = new Set(['EACCES', 'EPERM', 'EROFS']);

// The file a chain of symbolic links ends at (the name itself when it is no link).
function followLinks(name) {
  for (let hops = 0; hops < 40; ++hops) {
    let target;
    try {
      if (!fs.lstatSync(name).isSymbolicLink()) return name;
      target = fs.readlinkSync(name);
    } catch {
      return name;
    }
    name = path.isAbsolute(target) ? target : path.join(path.dirname(name), target);
  }
  return name;
}

function writeAllAt(fd, bytes, position) {
  for (let done = 0; done < bytes.length; ) {
    const n = fs.writeSync(fd, bytes, done, bytes.length - done, position + done);
    if (n <= 0) throw new Error('short write');
    done += n;
  }
}

// For a file that may be written in a folder that takes no new file: the new bytes over the
// old ones, then cut to length; the old bytes put back when that fails (a full disk).
function writeInPlace(name, bytes) {
  let fd;
  try {
    fd = fs.openSync(name, 'r+');
  } catch {
    return false;
  }
  let ok = false;
  try {
    const old = fs.readFileSync(fd);
    try {
      writeAllAt(fd, bytes, 0);
      fs.ftruncateSync(fd, bytes.length);
      fs.fsyncSync(fd);
      ok = true;
    } catch {
      try {
        writeAllAt(fd, old, 0);
        fs.ftruncateSync(fd, old.length);
        fs.fsyncSync(fd);
      } catch {}
    }
  } catch {}
  try {
    fs.closeSync(fd);
  } catch {
    ok = false;
  }
  return ok;
}

// The room file's bytes written as the native runner writes them: a link is followed (the
// file it points to is replaced), a file without any write bit or that may not be written is
// refused, and the bytes go to a new temporary file beside the target that takes the old
// file's permissions and, where allowed, owner and is renamed over it only after a complete,
// synced write; in place only in a folder that refuses new files. False when nothing was saved.
function writeAtomically(fileName, bytes) {
  const target = followLinks(fileName);
  let old = null;
  try {
    old = fs.statSync(target);
  } catch {}
  if (old !== null) {
    if (!old.isFile() || (old.mode & 0o222) === 0) return false;
    try {
      fs.accessSync(target, fs.constants.W_OK);
    } catch {
      return false;
    }
  }
  const base = path.basename(target);
  const stem = Buffer.byteLength(base) + 18 > 255 ? path.join(path.dirname(target), 'zubal') : target;
  let temporary = null;
  let fd = -1;
  for (let attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    const candidate = stem + '.~' + crypto.randomBytes(8).toString('hex');
    try {
      fd = fs.openSync(candidate, 'wx', 0o666);
      temporary = candidate;
    } catch (e) {
      if (e.code === 'EEXIST') continue;
      return old !== null && kFolderRefuses.has(e.code) && writeInPlace(target, bytes);
    }
  }
  if (fd < 0) return false;
  let ok = false;
  try {
    writeAllAt(fd, bytes, 0);
    if (old !== null) {
      fs.fchmodSync(fd, old.mode & 0o7777);
      try {
        fs.fchownSync(fd, old.uid, old.gid);
      } catch {
        try {
          fs.fchownSync(fd, -1, old.gid);
        } catch {}
      }
    }
    fs.fsyncSync(fd);
    ok = true;
  } catch {}
  try {
    fs.closeSync(fd);
  } catch {
    ok = false;
  }
  try {
    if (ok) {
      fs.renameSync(temporary, target);
      return true;
    }
  } catch {}
  try {
    fs.unlinkSync(temporary);
  } catch {}
  return false;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs the command line `args`; `out` and `err` take text. Returns the exit status.
export async function zubalRunMain(core, args, out, err) {
  // Checking a folder of programs against a task is the native runner's alone.
  if (args.includes('--task')) {
    err('zubal-run: --task: tento beh úlohy nekontroluje (použite natívny zubal-run)\n');
    return kUsageOrFile;
  }
  const o = {};
  const problem = parse(args, o);
  if (problem) {
    err('zubal-run: ' + problem + '\n' + kUsage);
    return kUsageOrFile;
  }
  if (o.help) {
    out(kUsage);
    return kOk;
  }
  // As natively: more than a program can be is refused before it is read.
  let size = 0;
  try {
    size = fs.statSync(o.program).size;
  } catch {}
  if (size > kMaxProgramBytes) {
    err(`zubal-run: Súbor ${o.program} je príliš veľký (najviac ${kMaxProgramBytes >> 20} MB)\n`);
    return kUsageOrFile;
  }
  const bytes = readFileOrNull(o.program);
  if (bytes === null) {
    err('zubal-run: súbor nemožno čítať: ' + o.program + '\n');
    return kUsageOrFile;
  }
  const s = new core.Session();
  try {
    if (o.room !== undefined) s.loadRoom(readFileOrNull(o.room), o.room);
    let goal = null;
    if (o.expect !== undefined) {
      goal = readFileOrNull(o.expect);
      s.compareRoom(goal, o.expect); // read and checked before the run, as natively
    }
    const text = programText(bytes);
    s.setLibraries(librariesOf(s, o.program, text));
    if (o.maxSteps !== undefined) s.setMaxSteps(Number(o.maxSteps));
    s.setCakajWaits(!o.noWait);
    s.setDelay(o.delay ?? 0);
    s.setTrace(!!o.trace);
    if (o.timeLimit !== undefined) s.setTimeLimit(Number(o.timeLimit) * 1000);
    const flush = () => {
      const lines = s.takeLog();
      if (lines.length) out(lines.join('\n') + '\n');
    };
    s.takeLog();
    s.start(text, 'run');
    for (;;) {
      const slice = s.slice(1000000);
      flush();
      if (slice.state === 'ended') break;
      if (slice.state === 'wait') await sleep(slice.waitMs);
    }
    const state = s.state();
    let status = kOk;
    if (!state.executed) {
      status = kCompileErrors;
    } else if (state.limitReached) {
      status = kStepLimit;
      err(`zubal-run: Program sa nezastavil po ${o.maxSteps} krokoch.\n`);
    } else if (state.timeLimitReached) {
      status = kStepLimit;
      err(`zubal-run: Program sa nezastavil po ${o.timeLimit} s.\n`);
    } else if (state.nestingLimitReached) {
      status = kStoppedBySystem;
    }
    if (o.saveRoom !== undefined) {
      if (!writeAtomically(o.saveRoom, s.saveRoom(o.saveRoom))) {
        err('zubal-run: Nedá sa zapísať súbor ' + o.saveRoom + '\n');
        status = kUsageOrFile;
      }
    }
    if (o.render !== undefined) {
      err('zubal-run: --render: tento beh nemá zobrazenie miestnosti\n');
      status = kUsageOrFile;
    }
    if (o.pose) out(s.poseLine() + '\n');
    if (goal !== null || o.expect !== undefined) {
      const diffs = s.compareRoom(goal, o.expect);
      if (diffs.length) {
        err('zubal-run: miestnosť sa líši od ' + o.expect + ':\n');
        for (const d of diffs) err('  ' + d + '\n');
        if (status === kOk) status = kDiffers;
      }
    }
    return status;
  } catch (e) {
    // A room or goal that cannot be read, or a failure of the machine itself.
    err('zubal-run: ' + e.message + '\n');
    return kUsageOrFile;
  } finally {
    s.delete();
  }
}

export async function loadCore() {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const folder = process.env.ZUBAL_WEB_CORE || path.join(here, '..', 'build-wasm', 'web');
  const { loadZubalCore } = await import(pathToFileURL(path.join(folder, 'zubal-core.mjs')).href);
  return loadZubalCore();
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const core = await loadCore();
  const status = await zubalRunMain(
    core,
    process.argv.slice(2),
    (t) => process.stdout.write(t),
    (t) => process.stderr.write(t),
  );
  process.exitCode = status;
}
