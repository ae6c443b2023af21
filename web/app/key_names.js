// Key names as the menus show them ("Shift+F7", "Ctrl+O"), and the run's keys: the same in
// the workbench and wherever else a program is run step by step.
export const RunKeys = { F9: 'run', 'Shift+F9': 'fastRun', F7: 'step', 'Shift+F7': 'stepBack', F2: 'pause', 'Ctrl+F2': 'stop' };

// Letters by the key, whatever character the layout types.
export function keyName(e) {
  let key = e.key.length === 1 ? e.key.toUpperCase() : e.key;
  if (e.code?.startsWith('Key')) key = e.code.slice(3);
  return `${e.ctrlKey || e.metaKey ? 'Ctrl+' : ''}${e.altKey ? 'Alt+' : ''}${e.shiftKey ? 'Shift+' : ''}${key}`;
}
