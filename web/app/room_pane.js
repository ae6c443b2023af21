// The room beside the editor: painting it, the robot's position under it, the zoom, and
// steering the robot by hand (the room's keys and buttons).
import { app, $, changeSettings } from './state.js';
import { saveWorkSoon } from './autosave.js';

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

export function robotKey(name) {
  if (!app.session.key(name)) return false;
  paintChanged();
  showPosition();
  app.timeline?.show(); // a change by hand ends going back in the run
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
  window.addEventListener('resize', () => app.session && !app.settings.zoom && zoomFit());
}
