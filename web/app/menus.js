// The menu bar and the clicks on commands: a title opens its menu, the arrows move in it
// and to the neighbouring menus, Escape closes it.
import { app } from './state.js';
import { runCommand } from './commands.js';
import { robotKey } from './room_pane.js';

export function closeMenus() {
  for (const m of document.querySelectorAll('.menu.open')) {
    m.classList.remove('open');
    m.querySelector('.menu-title').setAttribute('aria-expanded', 'false');
  }
}

// Opens a menu with the focus on its first item.
export function openMenu(menu) {
  closeMenus();
  menu.classList.add('open');
  menu.querySelector('.menu-title').setAttribute('aria-expanded', 'true');
  menu.querySelector('.menu-items button:not(:disabled)')?.focus();
}

export function wireMenus() {
  document.addEventListener('click', (e) => {
    const cmd = e.target.closest('[data-cmd]');
    if (cmd && !cmd.closest('dialog')) return runCommand(cmd.dataset.cmd);
    const robot = e.target.closest('[data-robot]');
    if (robot && app.session) return robotKey(robot.dataset.robot);
    const title = e.target.closest('.menu-title');
    if (title) {
      const menu = title.parentElement;
      if (menu.classList.contains('open')) closeMenus();
      else openMenu(menu);
      return;
    }
    if (!e.target.closest('.menu')) closeMenus();
  });
  // Buttons take no focus, so the keys stay with the editor or the room.
  for (const b of document.querySelectorAll('.toolbar button, .zoom button')) b.addEventListener('mousedown', (e) => e.preventDefault());
  for (const m of document.querySelectorAll('.menu')) {
    // Tab out of an open menu closes it: the keyboard goes on, the menu does not linger.
    m.addEventListener('focusout', (e) => {
      if (m.classList.contains('open') && e.relatedTarget && !m.contains(e.relatedTarget)) closeMenus();
    });
    m.addEventListener('keydown', (e) => {
      // Down on a closed menu's title opens it, as a click does.
      if (e.key === 'ArrowDown' && e.target.classList.contains('menu-title') && !m.classList.contains('open')) {
        e.preventDefault();
        openMenu(m);
        return;
      }
      // Disabled items take no focus: the arrows pass over them.
      const items = [...m.querySelectorAll('.menu-items button:not(:disabled)')];
      const i = items.indexOf(document.activeElement);
      if (e.key === 'ArrowDown') { e.preventDefault(); items[(i + 1) % items.length].focus(); }
      if (e.key === 'ArrowUp') { e.preventDefault(); items[(i - 1 + items.length) % items.length].focus(); }
      if (e.key === 'Escape') { closeMenus(); app.editor.focus(); }
      // Left and Right move to the neighbouring menu.
      if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') {
        e.preventDefault();
        const menus = [...document.querySelectorAll('.menu')];
        openMenu(menus[(menus.indexOf(m) + (e.key === 'ArrowRight' ? 1 : menus.length - 1)) % menus.length]);
      }
    });
  }
}
