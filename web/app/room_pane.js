// The room beside the editor: painting it, the robot's position under it, the zoom, and
// steering the robot by hand (the room's keys and buttons).
import { app, $, changeSettings } from './state.js';
import { saveWorkSoon } from './autosave.js';
import { describeRoom, RoomAnnouncer } from './room_text.js';

let announcer = null;

// The room in words into the live region (see room_text.js); running: throttled.
export function announceRoom({ running = false } = {}) {
  const s = app.session;
  if (!s) return;
  const room = s.room();
  if (running && room.fast) return;
  announcer ??= new RoomAnnouncer($('roomText'));
  announcer.say(describeRoom({ ...room, robot: s.robot(), heights: s.heights(), marks: s.marks() }, app.core.directions), { running });
}

export function roomState() {
  const s = app.session;
  const room = s.room();
  return { ...room, robot: s.robot(), levels: s.levels(), heights: s.heights(), marks: s.marks() };
}

export function paintAll() {
  app.session.takeChanged();
  app.canvas.reset(roomState());
  if (!app.settings.zoom) zoomFit();
  else setZoom(app.settings.zoom);
  showPosition();
  announceRoom();
}

// Only the box around what changed; nothing while RYCHLO holds drawing back.
export function paintChanged() {
  const s = app.session;
  if (s.room().fast) return;
  const changed = s.takeChanged();
  if (changed.some((c) => c)) app.canvas.renderChanged(roomState(), changed);
}

export function showPosition() {
  const r = app.session.robot();
  $('posX').value = String(r.x + 1);
  $('posY').value = String(r.y + 1);
  $('posDir').textContent = `smer ${app.core.directions[r.direction] ?? ''}`;
}

function setZoom(z) {
  const zoom = app.canvas.setZoom(z);
  $('zoomText').textContent = `${Math.round(zoom * 100)} %`;
  return zoom;
}

export function zoomFit() {
  const zoom = app.canvas.fit($('roomView'));
  $('zoomText').textContent = `${Math.round(zoom * 100)} %`;
  changeSettings({ zoom: 0 });
}

export function changeZoom(factor) {
  changeSettings({ zoom: setZoom(app.canvas.zoom * factor) });
}

// A room file does not hold the robot's facing: turn it as it was.
export function turnRobot(direction = 0) {
  const s = app.session;
  for (let i = 0; i < 3 && s.robot().direction !== direction; ++i) s.key('ArrowLeft');
}

export function robotKey(name) {
  if (!app.session.key(name)) return false;
  paintChanged();
  showPosition();
  app.timeline?.show(); // a change by hand ends going back in the run
  announceRoom();
  saveWorkSoon();
  return true;
}

// Direct control: the keys steer the robot while the room has the focus, with or
// without Shift, Ctrl or Alt; letters by the key, whatever character it types.
function onRoomKey(e) {
  const key = e.code?.startsWith('Key') ? e.code.slice(3) : e.key;
  if (app.session && app.core.robotKeys.includes(key)) {
    e.preventDefault();
    robotKey(key);
  }
}

export function wireRoomPane() {
  const roomView = $('roomView');
  roomView.addEventListener('keydown', onRoomKey);
  roomView.addEventListener('pointerdown', () => roomView.focus());
  roomView.addEventListener('wheel', (e) => {
    if (!e.ctrlKey || !app.canvas) return;
    e.preventDefault();
    changeZoom(e.deltaY < 0 ? 1.1 : 1 / 1.1);
  }, { passive: false });
  // Fitted to the window, the room follows its view's size: the window, the splitters,
  // the task panel or the timeline opening above or below it.
  new ResizeObserver(() => app.session && app.canvas && !app.settings.zoom && zoomFit()).observe(roomView);
}
