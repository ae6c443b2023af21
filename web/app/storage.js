// Settings and the autosaved work, in the browser's localStorage: a closed tab or a
// crash brings back the program and the room as they were.
const Prefix = 'zubalpp.';

export const DefaultSettings = {
  delay: 0,
  editorWidth: 55,
  bottomHeight: 150,
  zoom: 0,
  showTips: true,
  lastTip: 0,
};

export function readSettings() {
  try {
    return { ...DefaultSettings, ...JSON.parse(localStorage.getItem(Prefix + 'settings') || '{}') };
  } catch {
    return { ...DefaultSettings };
  }
}

export function writeSettings(settings) {
  try {
    localStorage.setItem(Prefix + 'settings', JSON.stringify(settings));
  } catch {
    // A full or refused storage keeps the defaults next time; nothing else depends on it.
  }
}

// {text, fileName, modified, room (bytes as base64), roomName} or null.
export function readWork() {
  try {
    const work = JSON.parse(localStorage.getItem(Prefix + 'work') || 'null');
    if (!work) return null;
    if (work.room) work.room = Uint8Array.from(atob(work.room), (c) => c.charCodeAt(0));
    return work;
  } catch {
    return null;
  }
}

export function writeWork(work) {
  const stored = { ...work };
  if (work.room) stored.room = btoa(String.fromCharCode(...work.room));
  try {
    localStorage.setItem(Prefix + 'work', JSON.stringify(stored));
    return true;
  } catch {
    return false;
  }
}
