// Nápoveda: the manual beside the workbench, the tips and the about box.
import { app, changeSettings } from './state.js';
import { HelpPanel } from './help.js';
import { showAbout, parseTips, showTips, reportError } from './dialogs.js';
import { decode1250 } from './cp1250.js';
import { fetchBytes } from './loading.js';

export function toggleHelp() {
  app.help ??= new HelpPanel();
  if (!app.help.toggle()) app.editor.focus();
}

export async function tips() {
  try {
    const text = decode1250(await fetchBytes('tips.txt'));
    const { lastTip, showTips: show } = await showTips(parseTips(text), app.settings);
    changeSettings({ lastTip, showTips: show });
  } catch (e) {
    reportError(e);
  }
}

export async function about() {
  let licence = '';
  try {
    licence = decode1250(await fetchBytes('licence.txt'));
  } catch {
    licence = 'GNU General Public License, version 3 or later.';
  }
  await showAbout(licence);
}
