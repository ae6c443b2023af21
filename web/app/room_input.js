// The room view's mouse, touch and zoom keys, as the desktop's room tools have them: a
// press builds (left: a brick, right: takes one away, Ctrl: a block, Shift: a mark), the
// robot is dragged or, clicked, turned; Ctrl+Z and Ctrl+Y undo and redo there; Ctrl+wheel,
// Ctrl+plus, minus and 0, and two fingers on a tablet zoom. The hit-testing and the edits
// are the core's (the same C++ as the desktop's); a tap acts as the left button.
//
// ui: {panel, roomCanvas, session(), editable(), changed(), hover(text), zoomTo(zoom,
// clientX, clientY), zoomStep(dir, clientX, clientY), undo(), redo()}
export function wireRoomInput(ui) {
  const { panel } = ui;
  const canvas = ui.roomCanvas.canvas;
  // The first press into a room without the keys only gives it them, as on the desktop:
  // a click meant for that builds nothing.
  let hadFocus = false;
  const touches = new Map();
  let pinch = null;
  let tap = null;  // a touch that acts as the left button when it ends where it began
  let dragging = false;

  const at = (e) => ui.roomCanvas.pixelAt(e.clientX, e.clientY);
  // The moves of a press come here even outside the canvas (when the pointer is known).
  const capture = (e) => {
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch {
      // A pointer the browser does not track (made up by a script): no capture needed.
    }
  };
  const changed = (did) => did && ui.changed();

  canvas.addEventListener('pointerdown', (e) => {
    hadFocus = panel.contains(document.activeElement);
    panel.focus({ preventScroll: true });
    const s = ui.session();
    if (!s) return;
    if (e.pointerType === 'touch') {
      touches.set(e.pointerId, { x: e.clientX, y: e.clientY });
      capture(e);
      if (touches.size === 2) {
        // Two fingers zoom; what the first began is forgotten.
        tap = null;
        if (dragging) changed(s.release(-1, -1));
        dragging = false;
        const [a, b] = [...touches.values()];
        pinch = { distance: Math.hypot(a.x - b.x, a.y - b.y) || 1, zoom: ui.roomCanvas.zoom };
        return;
      }
      if (touches.size > 2 || !hadFocus || !ui.editable()) return;
      const p = at(e);
      // On the robot a finger drags it at once; elsewhere it acts when it lifts, so that a
      // finger moving the view builds nothing.
      if (s.hitAt(p.x, p.y).kind === 'robot') {
        dragging = true;
        s.press(p.x, p.y, 0, false, false);
      } else {
        tap = { x: e.clientX, y: e.clientY, pixel: p, scrollX: panel.scrollLeft, scrollY: panel.scrollTop };
      }
      return;
    }
    if (!hadFocus || !ui.editable() || (e.button !== 0 && e.button !== 2)) return;
    e.preventDefault();
    capture(e);
    const p = at(e);
    dragging = e.button === 0;
    changed(s.press(p.x, p.y, e.button, e.shiftKey, e.ctrlKey || e.metaKey));
  });

  canvas.addEventListener('pointermove', (e) => {
    const s = ui.session();
    if (!s) return;
    const p = at(e);
    if (e.pointerType !== 'touch') ui.hover(s.hoverText(p.x, p.y));
    if (e.pointerType === 'touch' && touches.has(e.pointerId)) {
      const last = touches.get(e.pointerId);
      touches.set(e.pointerId, { x: e.clientX, y: e.clientY });
      if (pinch && touches.size === 2) {
        const [a, b] = [...touches.values()];
        const distance = Math.hypot(a.x - b.x, a.y - b.y) || 1;
        ui.zoomTo(pinch.zoom * (distance / pinch.distance), (a.x + b.x) / 2, (a.y + b.y) / 2);
        return;
      }
      if (!dragging) {
        // One finger moves the view.
        panel.scrollLeft -= e.clientX - last.x;
        panel.scrollTop -= e.clientY - last.y;
        if (tap && Math.abs(e.clientX - tap.x) + Math.abs(e.clientY - tap.y) >= 10) tap = null;
        return;
      }
    }
    if (dragging) changed(s.move(p.x, p.y));
  });

  const end = (e) => {
    const s = ui.session();
    if (e.pointerType === 'touch') {
      touches.delete(e.pointerId);
      if (touches.size < 2) pinch = null;
      if (tap && e.type === 'pointerup' && s && ui.editable()) changed(s.press(tap.pixel.x, tap.pixel.y, 0, false, false));
      tap = null;
    }
    if (dragging && s) {
      const p = at(e);
      changed(s.release(p.x, p.y));
    }
    dragging = false;
  };
  canvas.addEventListener('pointerup', end);
  canvas.addEventListener('pointercancel', end);
  canvas.addEventListener('pointerleave', (e) => e.pointerType !== 'touch' && !dragging && ui.hover(''));
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  panel.addEventListener('wheel', (e) => {
    if (!e.ctrlKey) return;
    e.preventDefault();
    if (e.deltaY) ui.zoomStep(e.deltaY < 0 ? 1 : -1, e.clientX, e.clientY);
  }, { passive: false });

  // Ctrl+Z, Ctrl+Y (Ctrl+Shift+Z) and the zoom keys while the room has the focus; true
  // when the key was taken.
  return function roomKey(e) {
    if (!(e.ctrlKey || e.metaKey) || e.altKey) return false;
    const key = e.key.toLowerCase();
    if (key === 'z') e.shiftKey ? ui.redo() : ui.undo();
    else if (key === 'y') ui.redo();
    else if (key === '+' || key === '=') ui.zoomStep(1);
    else if (key === '-') ui.zoomStep(-1);
    else if (key === '0') ui.zoomTo(1);
    else return false;
    e.preventDefault();
    return true;
  };
}
