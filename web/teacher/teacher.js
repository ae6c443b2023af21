// The teacher's pages (served by zubal-server at /ucitel/): log in, classes, a class's
// pupils, tasks and the live grid of a lesson. One page; the address's #part picks the view.
import { ClassApi } from '../app/class_api.js';
import { $, h, notice } from './dom.js';
import { showGrid } from './grid_view.js';
import { showPupils } from './pupils_view.js';
import { showTasks, showClassTasks } from './tasks_view.js';

const api = new ClassApi(new URL('../api/', document.baseURI));
const page = { api, me: null, leave: null };
window.zubalTeacher = page; // for the tests

function render(...children) {
  $('main').replaceChildren(...children);
}

function showLogin() {
  const name = h('input', { name: 'name', autocomplete: 'username', required: true, autofocus: true });
  const password = h('input', { name: 'password', type: 'password', autocomplete: 'current-password', required: true });
  const form = h('form', {
    class: 'card login',
    onsubmit: async (e) => {
      e.preventDefault();
      try {
        const answer = await api.teacherLogin(name.value.trim(), password.value);
        page.me = { role: 'teacher', name: answer.name };
        notice('');
        route();
      } catch (err) {
        notice(err.message);
        password.select();
      }
    },
  }, h('h1', {}, 'Prihlásenie učiteľa'),
  h('label', {}, 'Meno', name), h('label', {}, 'Heslo', password),
  h('menu', {}, h('button', { class: 'default', type: 'submit' }, 'Prihlásiť')));
  render(form);
  name.focus();
}

async function showClasses() {
  const classes = await api.get('classes');
  const name = h('input', { name: 'className', placeholder: 'napr. 5.A', required: true, maxlength: 100 });
  render(
    h('h1', {}, 'Triedy'),
    h('table', { class: 'list' },
      h('thead', {}, h('tr', {}, h('th', {}, 'Trieda'), h('th', {}, 'Kód na prihlásenie'), h('th', {}, ''))),
      h('tbody', {}, classes.length ? classes.map((c) => h('tr', {},
        h('td', {}, h('a', { href: `#/trieda/${c.id}` }, c.name)),
        h('td', { class: 'code' }, c.joinCode),
        h('td', {}, h('a', { href: `#/trieda/${c.id}/ziaci` }, 'žiaci'), ' · ', h('a', { href: `#/trieda/${c.id}/ulohy` }, 'úlohy')))) :
        h('tr', {}, h('td', { colspan: 3, class: 'muted' }, 'Zatiaľ žiadna trieda.')))),
    h('form', {
      class: 'inline',
      onsubmit: async (e) => {
        e.preventDefault();
        try {
          const c = await api.post('classes', { name: name.value.trim() });
          location.hash = `#/trieda/${c.id}/ziaci`;
        } catch (err) {
          notice(err.message);
        }
      },
    }, h('label', {}, 'Nová trieda ', name), h('button', { type: 'submit', class: 'default' }, 'Vytvoriť')),
  );
}

async function showClass(id, tab) {
  const klass = await api.get(`classes/${id}`);
  const tabs = [['', 'Priebeh'], ['ziaci', 'Žiaci'], ['ulohy', 'Úlohy triedy']];
  const body = h('div', { class: 'class-body' });
  render(
    h('div', { class: 'class-head' },
      h('h1', {}, klass.name),
      h('span', { class: 'join' }, 'Kód triedy: ', h('strong', { class: 'code', id: 'joinCode' }, klass.joinCode)),
      h('nav', { class: 'tabs', role: 'tablist' }, tabs.map(([key, label]) => h('a', {
        role: 'tab', href: `#/trieda/${id}${key ? `/${key}` : ''}`, 'aria-selected': String(key === tab),
      }, label)))),
    body,
  );
  if (tab === 'ziaci') return showPupils(page, klass, body);
  if (tab === 'ulohy') return showClassTasks(page, klass, body);
  return showGrid(page, klass, body);
}

async function route() {
  page.leave?.();
  page.leave = null;
  if (!page.me) {
    page.me = await api.me();
    if (page.me && page.me.role !== 'teacher') page.me = null;
  }
  $('who').textContent = page.me?.name ?? '';
  $('logout').hidden = !page.me;
  if (!page.me) return showLogin();
  const parts = location.hash.replace(/^#\/?/, '').split('/');
  for (const a of document.querySelectorAll('[data-nav]')) a.classList.toggle('current', a.dataset.nav === (parts[0] === 'trieda' ? 'triedy' : parts[0] || 'triedy'));
  try {
    if (parts[0] === 'trieda' && Number(parts[1]) > 0) await showClass(Number(parts[1]), parts[2] ?? '');
    else if (parts[0] === 'ulohy') await showTasks(page, $('main'));
    else await showClasses();
  } catch (e) {
    if (e.status === 401) {
      page.me = null;
      return showLogin();
    }
    notice(e.message);
  }
}

$('logout').onclick = async () => {
  page.leave?.();
  page.leave = null;
  try {
    await api.logout();
  } catch {
    // Logged out anyway as far as this page goes.
  }
  page.me = null;
  location.hash = '#/triedy';
  route();
};
window.addEventListener('hashchange', route);
route().finally(() => {
  document.body.dataset.ready = 'true';
});
