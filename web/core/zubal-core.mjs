// The web core's API (web/core/API.md): loads the WebAssembly module and gives sessions a
// plain JavaScript face. Works in the browser and under node.
const kDefaultBudget = 100000;

const isNode =
  typeof process === 'object' && !!process.versions?.node && typeof window === 'undefined';

// Node: emscripten's glue of this version looks for CommonJS names, and reading the .wasm
// from disk here spares node's fetch. Module names held in variables keep bundlers for
// the page from following them.
async function prepareNode(options) {
  const names = { module: 'node:module', path: 'node:path', url: 'node:url', fs: 'node:fs' };
  const { createRequire } = await import(names.module);
  const path = await import(names.path);
  const url = await import(names.url);
  const fs = await import(names.fs);
  globalThis.require ??= createRequire(import.meta.url);
  globalThis.__dirname ??= path.dirname(url.fileURLToPath(import.meta.url));
  if (!options.wasmBinary && !options.locateFile)
    options.wasmBinary = fs.readFileSync(new URL('./zubal-core-wasm.wasm', import.meta.url));
}

export async function loadZubalCore(options = {}) {
  options = { ...options };
  if (isNode) await prepareNode(options);
  const { default: createZubalCoreWasm } = await import('./zubal-core-wasm.mjs');
  const module = await createZubalCoreWasm(options);

  class Session {
    constructor() {
      this.raw = new module.Session();
    }
    delete() {
      if (this.raw) this.raw.delete();
      this.raw = null;
    }

    setLibraries(libraries) {
      this.raw.setLibraries(libraries || {});
    }
    libraryNames(text) {
      return this.raw.libraryNames(String(text));
    }
    compile(text) {
      return this.raw.compile(String(text));
    }
    start(text, mode = 'run') {
      return this.raw.start(String(text), mode);
    }
    messages() {
      return this.raw.messages();
    }
    takeMessages() {
      return this.raw.takeMessages();
    }
    takeLog() {
      return this.raw.takeLog();
    }

    slice(budget = kDefaultBudget, maxMs = 0) {
      return this.raw.sliceRaw(budget, maxMs);
    }
    run() {
      return this.raw.run();
    }
    fastRun() {
      return this.raw.fastRun();
    }
    step() {
      return this.raw.step();
    }
    pause() {
      this.raw.pause();
    }
    stop() {
      return this.raw.stop();
    }
    state() {
      return this.raw.state();
    }

    setDelay(ms) {
      this.raw.setDelay(ms | 0);
    }
    setMaxSteps(n) {
      this.raw.setMaxSteps(n === undefined ? null : n);
    }
    setCakajWaits(waits) {
      this.raw.setCakajWaits(!!waits);
    }
    setTimeLimit(ms) {
      this.raw.setTimeLimit(ms ? Number(ms) : 0);
    }
    setTrace(on) {
      this.raw.setTrace(!!on);
    }

    room() {
      return this.raw.room();
    }
    robot() {
      return this.raw.robot();
    }
    levels() {
      return this.raw.levels();
    }
    heights() {
      return this.raw.heights();
    }
    marks() {
      return this.raw.marks();
    }
    takeChanged() {
      return this.raw.takeChanged();
    }
    poseLine() {
      return this.raw.poseLine();
    }
    newRoom(width, length, height) {
      this.raw.newRoom(width | 0, length | 0, height | 0);
    }
    clearRoom() {
      this.raw.clearRoom();
    }
    loadRoom(bytes, name, direction = -1) {
      this.raw.loadRoom(bytes ?? null, String(name), direction | 0);
    }
    saveRoom(name) {
      return this.raw.saveRoom(String(name));
    }
    compareRoom(goalBytes, goalName, limit = 10) {
      return this.raw.compareRoomRaw(goalBytes ?? null, String(goalName), limit | 0);
    }
    key(name) {
      return this.raw.key(String(name));
    }

    // The room's image, composed in the core from the room in place.
    setPicture(index, width, height, rgba) {
      this.raw.setPicture(index | 0, width | 0, height | 0, rgba);
    }
    paint(all = false) {
      return this.raw.paint(!!all);
    }
    paintRows(top, bottom) {
      return this.raw.paintRows(top | 0, bottom | 0);
    }
    view() {
      return this.raw.view();
    }
    setZoom(zoom) {
      return this.raw.setZoom(Number(zoom));
    }
    sizeAt(zoom) {
      return this.raw.sizeAt(Number(zoom));
    }
    hitAt(x, y) {
      return this.raw.hitAt(x | 0, y | 0);
    }
    hoverText(x, y) {
      return this.raw.hoverText(x | 0, y | 0);
    }
    squareOutline(x, y) {
      return this.raw.squareOutline(x | 0, y | 0);
    }

    // Building the room by hand: presses, moves and releases at image pixels.
    press(x, y, button = 0, shift = false, control = false) {
      return this.raw.press(x | 0, y | 0, button | 0, !!shift, !!control);
    }
    move(x, y) {
      return this.raw.move(x | 0, y | 0);
    }
    release(x, y) {
      return this.raw.release(x | 0, y | 0);
    }
    undo() {
      return this.raw.undo();
    }
    redo() {
      return this.raw.redo();
    }
    edits() {
      return this.raw.edits();
    }

    timeline() {
      return this.raw.timeline();
    }
    goTo(statement) {
      return this.raw.goTo(Number(statement));
    }
    stepBack() {
      return this.raw.stepBack();
    }
  }

  const constants = module.constants();
  return {
    Session,
    module,
    // The new-room dialog's ranges: {width, length, height} each {min, max}; the room
    // view's zoom: {min, max, steps}.
    limits: { room: constants.room, zoom: constants.zoom },
    // The room view's keys, as key events name them: ArrowLeft, ..., P, Z, O, D, C.
    robotKeys: constants.robotKeys,
    // Direction names by number: JUH, ZAPAD, SEVER, VYCHOD.
    directions: constants.directions,
    // A task from its files ({path: Uint8Array}, paths relative to one folder) and the task
    // file's path among them: {name, description, maxSteps, library, rooms: [{section,
    // startName, goalName, start: {bytes, direction}, goal: {...}}]}. A bad task throws.
    openTask: (files, taskName) => module.openTaskRaw(files, String(taskName)),
    // Checks a program as the desktop's F10 does: {status, messages, roomsSolved, steps,
    // rooms: [{end, solved, steps}], failedRoom, differences: [{x, y, text}], final}.
    // `timeLimitMs`: each room's wall time (0: none), as `zubal-run --task --time-limit`.
    // Runs to its end: call it in a worker when the page must stay responsive.
    checkTask: (files, taskName, text, libraries = {}, timeLimitMs = 0) =>
      module.checkTaskRaw(files, String(taskName), String(text), libraries || {}, Number(timeLimitMs) || 0),
    // The model solution run once from a start room ({bytes, direction}) as a check runs it:
    // {ok, messages, steps, goal: {bytes, direction} or null}. Runs to its end (a worker).
    runModelSolution: (start, text, maxSteps, libraries = {}) =>
      module.runModelSolutionRaw(start, String(text), Number(maxSteps), libraries || {}),
    // A task's files from {name, description, maxSteps, checkDirection, rooms: [{start,
    // goal}], libraries}: {files: {name: Uint8Array}, taskName, warnings}. What the task
    // reader refuses throws its message.
    makeTask: (spec) => module.makeTaskRaw({
      name: String(spec.name ?? ''),
      description: String(spec.description ?? ''),
      maxSteps: Number(spec.maxSteps),
      checkDirection: !!spec.checkDirection,
      rooms: spec.rooms ?? [],
      libraries: spec.libraries ?? {},
    }),
  };
}
