// The room beside the editor: painting it (the core composes the picture, see
// room_canvas.js), the robot's position under it, the zoom, and the room by hand: the
// robot's keys and buttons, building with the mouse and by touch (room_input.js), undo.
import { app, $, changeSettings } from './state.js';
import { saveWorkSoon } from './autosave.js';
import { describeRoom, RoomAnnouncer } from './room_text.js';
import { wireRoomInput } from './room_input.js';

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

export function paintAll() {
  app.session.takeChanged();
  app.canvas.clearOutlines();
  if (!app.settings.zoom || !app.canvas.setZoom(app.settings.zoom, $('roomView'))) {
    zoomFit();
    // Painted in the task that builds the page (the editor mounted a moment before), the
    // view may not have its final size yet; the resize observer never sees that passing
    // size, so the room is fitted again once the frame has laid the page out.
    requestAnimationFrame(() => app.session && !app.settings.zoom && zoomFit());
  }
  app.canvas.paint(true);
  showZoom();
  showPosition();
  announceRoom();
}

// Only the box around what changed (the core knows it); nothing while RYCHLO holds
// drawing back.
export function paintChanged() {
  const s = app.session;
  if (s.room().fast) return;
  app.canvas.paint();
}

export function showPosition() {
  const r = app.session.robot();
  $('posX').value = String(r.x + 1);
  $('posY').value = String(r.y + 1);
  $('posDir').textContent = `smer ${app.core.directions[r.direction] ?? ''}`;
}

function showZoom() {
  $('zoomText').textContent = `${Math.round(app.canvas.zoom * 100)} %`;
}

// Zooms keeping the room point under the client point (the view's centre when none) in
// place; a zoom too large to draw leaves the view as it was.
export function setZoom(z, clientX, clientY) {
  if (!app.canvas.setZoom(z, $('roomView'), clientX, clientY)) {
    $('roomHover').textContent = 'Miestnosť sa už viac zväčšiť nedá.';
    return;
  }
  changeSettings({ zoom: app.canvas.zoom });
  showZoom();
}

// Celá miestnosť: the largest zoom at which the whole room fits its view.
export function zoomFit() {
  const view = $('roomView');
  const style = getComputedStyle(view);
  const pad = (a, b) => parseFloat(style[a]) + parseFloat(style[b]);
  const zoom = app.canvas.fitZoom(view.clientWidth - pad('paddingLeft', 'paddingRight'), view.clientHeight - pad('paddingTop', 'paddingBottom'));
  app.canvas.setZoom(zoom, view);
  changeSettings({ zoom: 0 });
  showZoom();
}

// Zväčšiť and Zmenšiť go by the desktop's steps.
export function stepZoom(dir, clientX, clientY) {
  const step = app.canvas.stepZoom(dir);
  if (step !== undefined) setZoom(step, clientX, clientY);
}

// Two fingers or a trackpad ask for many zooms a second: the last one is drawn, once a frame.
let zoomQueued = null;
function zoomSoon(z, clientX, clientY) {
  const queued = zoomQueued;
  zoomQueued = { z, clientX, clientY };
  if (queued) return;
  requestAnimationFrame(() => {
    const { z: zoom, clientX: x, clientY: y } = zoomQueued;
    zoomQueued = null;
    setZoom(zoom, x, y);
  });
}

const editable = () => !!app.session && !app.runner?.active && !app.task?.checking;

// The room changed by hand: shown, described, kept.
function changedByHand() {
  paintChanged();
  showPosition();
  app.timeline?.show(); // a change by hand ends going back in the run
  announceRoom();
  saveWorkSoon();
}

// The room's undo steps (its edits by hand), while the room has or last had the keys.
export function roomUndo(redoing) {
  if (!editable()) return;
  if (redoing ? app.session.redo() : app.session.undo()) changedByHand();
}

export function robotKey(name) {
  if (!app.session.key(name)) return false;
  changedByHand();
  return true;
}

// Direct control: the keys steer the robot while the room has the focus, with or
// without Shift, Ctrl or Alt; letters by the key, whatever character it types.
let roomKey = null;
function onRoomKey(e) {
  if (roomKey?.(e)) return;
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
  // Undo and redo in the menu are the room's while it has, or last had, the keys.
  document.addEventListener('focusin', (e) => {
    if (e.target.closest('#roomView')) app.roomHasKeys = true;
    else if (e.target.closest('#editor')) app.roomHasKeys = false;
  });
  // Fitted to the window, the room follows its view's size: the window, the splitters,
  // the task panel or the timeline opening above or below it.
  // (its border box: scroll bars coming with a zoom do not count)
  new ResizeObserver(() => app.session && app.canvas && !app.settings.zoom && zoomFit()).observe(roomView, { box: 'border-box' });
}

// Once the core is in: the room's pictures to it, and the mouse, touch and zoom keys.
export function wireRoomInputs() {
  app.canvas.attach(app.session);
  roomKey = wireRoomInput({
    panel: $('roomView'),
    roomCanvas: app.canvas,
    session: () => app.session,
    editable,
    changed: changedByHand,
    hover: (text) => { $('roomHover').textContent = text; },
    zoomTo: zoomSoon,
    zoomStep: stepZoom,
    undo: () => roomUndo(false),
    redo: () => roomUndo(true),
  });
}
