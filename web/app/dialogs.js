// The page's modal boxes: questions, the new-room dialog, the about box, the tips.

// Shows text with the given buttons [{label, value, default}]; resolves to the value
// of the button pressed, or 'cancel' for Escape.
export function ask(text, buttons) {
  const dlg = document.getElementById('confirmDlg');
  document.getElementById('confirmText').textContent = text;
  const menu = document.getElementById('confirmButtons');
  menu.replaceChildren(...buttons.map((b) => {
    const el = document.createElement('button');
    el.value = b.value;
    el.textContent = b.label;
    if (b.default) el.className = 'default';
    return el;
  }));
  return showModal(dlg, menu.querySelector('.default'));
}

export const YesNoCancel = [
  { label: 'Áno', value: 'yes', default: true },
  { label: 'Nie', value: 'no' },
  { label: 'Storno', value: 'cancel' },
];

function showModal(dlg, focus) {
  return new Promise((resolve) => {
    dlg.returnValue = 'cancel';
    dlg.addEventListener('close', () => resolve(dlg.returnValue || 'cancel'), { once: true });
    dlg.showModal();
    focus?.focus();
  });
}

// The new-room dialog with the desktop's limits (the core's {width, length, height}, each
// {min, max}); resolves to {width, length, height} or null.
export async function askNewRoom(current, limits) {
  const dlg = document.getElementById('newRoomDlg');
  const form = dlg.querySelector('form');
  const clamp = (v, { min, max }) => Math.min(max, Math.max(min, Math.trunc(Number(v)) || 0));
  // The fields' ranges from the same limits, so the spin arrows stop where the dialog does.
  for (const name of ['width', 'length', 'height']) Object.assign(form[name], limits[name]);
  form.width.value = clamp(current.sizeX, limits.width);
  form.length.value = clamp(current.sizeY, limits.length);
  form.height.value = clamp(current.sizeZ, limits.height);
  const answer = await showModal(dlg, form.height);
  if (answer !== 'ok') return null;
  return {
    width: clamp(form.width.value, limits.width),
    length: clamp(form.length.value, limits.length),
    height: clamp(form.height.value, limits.height),
  };
}

export async function showAbout(licenceText) {
  const dlg = document.getElementById('aboutDlg');
  const licence = document.getElementById('licence');
  licence.value = licenceText;
  licence.scrollTop = 0;
  licence.setSelectionRange(0, 0);
  await showModal(dlg, dlg.querySelector('.default'));
}

// Tips: each tip's lines end with a line "#"; the lines of one tip join with nothing.
export function parseTips(text) {
  const tips = [];
  let current = '';
  for (const line of text.replace(/\r\n?/g, '\n').split('\n')) {
    if (line === '#') {
      tips.push(current);
      current = '';
    } else {
      current += line;
    }
  }
  return tips;
}

// Shows the tip after lastTip (1 to 13, then 1 again); resolves to {lastTip, showTips}.
export async function showTips(tips, settings) {
  const dlg = document.getElementById('tipsDlg');
  const text = document.getElementById('tipText');
  const check = document.getElementById('showTips');
  let lastTip = settings.lastTip;
  const next = () => {
    lastTip += 1;
    if (lastTip > 13 || lastTip < 1) lastTip = 1;
    if (lastTip <= tips.length) text.textContent = tips[lastTip - 1];
  };
  next();
  check.checked = settings.showTips;
  const nextButton = document.getElementById('nextTip');
  const onNext = (e) => {
    e.preventDefault();
    next();
  };
  nextButton.addEventListener('click', onNext);
  const answer = await showModal(dlg, dlg.querySelector('.default'));
  nextButton.removeEventListener('click', onNext);
  return { lastTip, showTips: answer === 'ok' ? check.checked : settings.showTips };
}

// A failure the pupil should know of (a file not read or not written, a room refused).
export function reportError(e) {
  ask(e.message || String(e), [{ label: 'OK', value: 'ok', default: true }]);
}
