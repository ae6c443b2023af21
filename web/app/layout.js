// The splitters between the editor and the room, and above the messages: dragged or moved
// with the arrows, the sizes kept in the settings.
import { app, $, changeSettings } from './state.js';

function applySizes() {
  const root = document.documentElement.style;
  root.setProperty('--editor-width', `${app.settings.editorWidth}%`);
  root.setProperty('--bottom-height', `${app.settings.bottomHeight}px`);
  // What a screen reader says of the splitters: the editor's share of the width in per
  // cent, the messages' height in pixels.
  const width = $('splitter');
  width.setAttribute('aria-valuenow', String(Math.round(app.settings.editorWidth)));
  width.setAttribute('aria-valuetext', `${Math.round(app.settings.editorWidth)} %`);
  const height = $('hsplitter');
  height.setAttribute('aria-valuemax', String(Math.round(window.innerHeight * 0.6)));
  height.setAttribute('aria-valuenow', String(Math.round(app.settings.bottomHeight)));
  height.setAttribute('aria-valuetext', `${Math.round(app.settings.bottomHeight)} px`);
}

function wireSplitter(el, axis) {
  const move = (clientX, clientY) => {
    if (axis === 'x') app.settings.editorWidth = Math.min(80, Math.max(20, (clientX / window.innerWidth) * 100));
    else app.settings.bottomHeight = Math.min(window.innerHeight * 0.6, Math.max(60, window.innerHeight - clientY));
    applySizes();
  };
  el.addEventListener('pointerdown', (e) => {
    el.setPointerCapture(e.pointerId);
    const onMove = (ev) => move(ev.clientX, ev.clientY);
    el.addEventListener('pointermove', onMove);
    el.addEventListener('pointerup', () => {
      el.removeEventListener('pointermove', onMove);
      changeSettings({});
    }, { once: true });
  });
  el.addEventListener('keydown', (e) => {
    const step = { ArrowLeft: -2, ArrowRight: 2, ArrowUp: 10, ArrowDown: -10 }[e.key];
    if (!step) return;
    e.preventDefault();
    if (axis === 'x') app.settings.editorWidth = Math.min(80, Math.max(20, app.settings.editorWidth + step));
    else app.settings.bottomHeight = Math.min(window.innerHeight * 0.6, Math.max(60, app.settings.bottomHeight + step));
    applySizes();
    changeSettings({});
  });
}

export function wireLayout() {
  wireSplitter($('splitter'), 'x');
  wireSplitter($('hsplitter'), 'y');
  applySizes();
}
