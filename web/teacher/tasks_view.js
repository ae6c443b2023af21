// Tasks: upload a task (its .zul with rooms and libraries picked together, or a .zulp
// package), its description, new files; and per class: open or close it, with a deadline.
import { toBase64 } from '../app/class_api.js';
import { collectTask } from '../app/task_files.js';
import { h, notice, timeText } from './dom.js';

// The files of a task as the server takes them: plain names, bytes in base64; a package
// goes alone and whole (the server bounds it before unpacking and keeps it as it came).
export async function uploadBody(fileList) {
  const picked = await Promise.all([...fileList].map(async (f) => ({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) })));
  const pack = picked.find((f) => /\.zulp$/i.test(f.name));
  const files = pack ? { [pack.name]: pack.bytes } : collectTask(picked).files;
  return { files: Object.entries(files).map(([name, bytes]) => ({ name, data: toBase64(bytes) })) };
}

function taskPicker(label, onFiles) {
  const input = h('input', { type: 'file', multiple: true, accept: '.zul,.zmm,.zpp,.zulp', hidden: true });
  input.onchange = async () => {
    if (!input.files.length) return;
    try {
      await onFiles(await uploadBody(input.files));
    } catch (e) {
      notice(e.message);
    }
    input.value = '';
  };
  return [input, h('button', { class: 'small', type: 'button', onclick: () => input.click() }, label)];
}

export async function showTasks(page, main) {
  const { api } = page;
  const list = await api.get('tasks');
  const warnings = (task) => (task.warnings?.length ? ` Upozornenia: ${task.warnings.join(' ')}` : '');
  const [upload, uploadButton] = taskPicker('Nahrať úlohu…', async (body) => {
    const task = await api.request('POST', 'tasks', { json: body });
    notice(`Úloha „${task.name}“ je nahraná.${warnings(task)}`, task.warnings?.length ? 'error' : 'done');
    showTasks(page, main);
  });
  uploadButton.classList.replace('small', 'default');
  uploadButton.id = 'uploadTask';
  main.replaceChildren(
    h('div', { class: 'row' }, h('h1', {}, 'Úlohy'), upload, uploadButton),
    h('p', { class: 'muted' }, 'Vyberte spolu súbor úlohy (.zul), jej miestnosti (.zmm) a knižnice (.zpp), alebo balík úlohy (.zulp). Úlohu potom otvorte triede v jej časti „Úlohy triedy“.'),
    h('table', { class: 'list tasks' },
      h('thead', {}, h('tr', {}, h('th', {}, 'Úloha'), h('th', {}, 'Miestností'), h('th', {}, 'Verzia'), h('th', {}, 'Popis'), h('th', {}, ''))),
      h('tbody', {}, list.length ? list.map((t) => {
        const description = h('textarea', { rows: 2, 'aria-label': `Popis úlohy ${t.name}` });
        description.value = t.description;
        const [replace, replaceButton] = taskPicker('Nové súbory…', async (body) => {
          const task = await api.request('PUT', `tasks/${t.id}/files`, { json: body });
          notice(`Úloha „${task.name}“ má novú verziu ${task.version}; odovzdania sa skontrolujú znova.${warnings(task)}`, 'done');
          showTasks(page, main);
        });
        return h('tr', {},
          h('td', {}, h('strong', {}, t.name), h('div', { class: 'muted' }, t.mainFile)),
          h('td', {}, String(t.rooms)),
          h('td', {}, String(t.version)),
          h('td', { class: 'description' }, description),
          h('td', { class: 'actions' },
            h('button', {
              class: 'small',
              onclick: async () => {
                try {
                  await api.put(`tasks/${t.id}/description`, { description: description.value });
                  notice('Popis je uložený.', 'done');
                } catch (e) {
                  notice(e.message);
                }
              },
            }, 'Uložiť popis'), replace, replaceButton));
      }) : h('tr', {}, h('td', { colspan: 5, class: 'muted' }, 'Zatiaľ žiadna úloha.')))),
  );
}

// A local date and time for <input type=datetime-local>, and back.
const toLocalInput = (ms) => {
  if (!ms) return '';
  const d = new Date(ms);
  return new Date(ms - d.getTimezoneOffset() * 60000).toISOString().slice(0, 16);
};
const fromLocalInput = (text) => (text ? new Date(text).getTime() : null);

export async function showClassTasks(page, klass, body) {
  const { api } = page;
  const [all, assigned] = await Promise.all([api.get('tasks'), api.get(`classes/${klass.id}/tasks`)]);
  const assignment = new Map(assigned.map((t) => [t.id, t.assignment]));
  body.replaceChildren(
    h('p', { class: 'muted' }, 'Otvorená úloha sa žiakom ukáže v ich ponuke Trieda; po termíne ju už odovzdať nemôžu.'),
    h('table', { class: 'list' },
      h('thead', {}, h('tr', {}, h('th', {}, 'Úloha'), h('th', {}, 'Otvorená'), h('th', {}, 'Termín (nepovinný)'), h('th', {}, 'Zmenené'))),
      h('tbody', {}, all.length ? all.map((t) => {
        const a = assignment.get(t.id);
        const open = h('input', { type: 'checkbox', checked: !!a?.open, 'aria-label': `Otvoriť úlohu ${t.name}`, dataset: { task: t.id } });
        const deadline = h('input', { type: 'datetime-local', value: toLocalInput(a?.deadline), 'aria-label': `Termín úlohy ${t.name}` });
        const changed = h('td', { class: 'muted' }, timeText(a?.changed));
        const save = async () => {
          try {
            const saved = await api.put(`classes/${klass.id}/tasks/${t.id}`, { open: open.checked, deadline: fromLocalInput(deadline.value) });
            changed.textContent = timeText(saved.changed);
            notice(saved.open ? `Úloha „${t.name}“ je triede otvorená.` : `Úloha „${t.name}“ je zatvorená.`, 'done');
          } catch (e) {
            notice(e.message);
          }
        };
        open.onchange = save;
        deadline.onchange = save;
        return h('tr', {}, h('td', {}, t.name), h('td', {}, open), h('td', {}, deadline), changed);
      }) : h('tr', {}, h('td', { colspan: 4, class: 'muted' }, 'Najprv nahrajte úlohu v časti Úlohy.')))),
  );
}
