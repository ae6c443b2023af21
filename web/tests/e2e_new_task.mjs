// Úloha → Nová úloha…: rooms added from the current room with goals from the model
// solution, a model solution that fails in a room refused with its message, a changed
// program run anew in every room, and the package saved as a download that the teacher's
// zubal-run --task opens and the model solution solves; a teacher on the server uploads it.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { unzipSync } from 'fflate';
import { PatientMs } from './page_waits.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const zubalRun = process.env.ZUBAL_RUN || path.join(root, 'build', 'bin', 'zubal-run');
const examples = path.join(root, 'examples', 'ulohy');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export const programs = {
  right: 'KYM JE VOLNO ROB KROK *KYM\nOZNAC\n',
  // The same rooms reached another way, through a library on the shelf: a changed program,
  // still a model solution, whose library the package must bring.
  rightAgain: 'POUZI KROKY *\nKSTENE\nOZNAC\n',
  endless: 'KYM JE VOLNO ROB *KYM\n',
  // Right for the first room only (its wall is four squares away).
  memorised: 'KROK\nKROK\nKROK\nKROK\nOZNAC\n',
};

export async function setRoom(page, file, direction = -1) {
  await page.evaluate((bytes, name, d) => {
    window.zubal.session.loadRoom(Uint8Array.from(bytes), name, d);
    window.zubal.paintAll();
  }, [...fs.readFileSync(path.join(examples, file))], file, direction);
}

export const setProgram = (page, text) => page.evaluate((t) => window.zubal.editor.setText(t), text);
const rooms = (page) => page.$$eval('#newTaskRooms li', (l) => l.map((li) => ({
  title: li.querySelector('.room-title').textContent,
  pictures: li.querySelectorAll('canvas').length,
  failed: li.classList.contains('failed'),
})));
export const status = (page) => page.$eval('#newTaskStatus', (e) => e.textContent);

// Clicks a button of the dialog and waits until what it began is over.
export async function act(page, id) {
  await page.click(`#${id}`);
  await page.waitForFunction(() => !document.querySelector('#newTaskDlg').classList.contains('busy'), { timeout: PatientMs });
}

export async function openDialog(page) {
  await page.evaluate(() => document.querySelectorAll('.menu-title')[4].click());
  await page.click('[data-cmd=newTask]');
  await page.waitForFunction(() => document.querySelector('#newTaskDlg').open);
}

export const newTaskCases = {
  async 'a new task made in the page: rooms, refusals, the package zubal-run --task checks'({ newPage, open, assert }) {
    if (!fs.existsSync(zubalRun)) throw new Error(`${zubalRun} is missing: build zubal-run first (or set ZUBAL_RUN)`);
    const page = await newPage();
    // A teacher logged in on the server: /api/me says so, and the upload is kept.
    let uploaded = null;
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      const url = new URL(request.url());
      if (url.pathname === '/api/me') {
        return request.respond({ status: 200, contentType: 'application/json', body: JSON.stringify({ role: 'teacher', id: 1, csrf: 'token-1' }) });
      }
      if (url.pathname === '/api/tasks' && request.method() === 'POST') {
        uploaded = { body: JSON.parse(request.postData()), csrf: request.headers()['x-csrf-token'] };
        return request.respond({ status: 201, contentType: 'application/json', body: JSON.stringify({ id: 7, name: 'Ku stene', warnings: ['Pozor na steny.'] }) });
      }
      return request.continue();
    });
    await open({ page });
    await page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('zubalpp', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('libraries', { keyPath: 'key' });
      request.onsuccess = () => {
        const tx = request.result.transaction('libraries', 'readwrite');
        tx.objectStore('libraries').put({ key: 'KROKY', name: 'Kroky', text: 'PRIKAZ KSTENE\r\n  KYM NIE JE STENA ROB KROK *KYM\r\n*PRIKAZ\r\n' });
        tx.oncomplete = () => { request.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    }));
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zubal-new-task-'));
    const cdp = await page.createCDPSession();
    await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });

    await openDialog(page);
    await page.type('#newTaskName', 'Ku stene');
    await page.$eval('#newTaskSteps', (e) => { e.value = '1000'; });

    // A model solution that does not stop is refused with its message; nothing is added.
    await setRoom(page, '01_k_stene1.zmm');
    await setProgram(page, programs.endless);
    await act(page, 'newTaskAdd');
    assert.match(await status(page), /nepridala[\s\S]*Program sa nezastavil po 1000 krokoch\./);
    assert.deepEqual(await rooms(page), []);

    // Two rooms, each with its start and goal pictured; a third added and removed again.
    await setProgram(page, programs.right);
    await act(page, 'newTaskAdd');
    await setRoom(page, '01_k_stene2.zmm');
    await act(page, 'newTaskAdd');
    assert.match(await status(page), /^Miestnosť 2 je pridaná: vzorové riešenie ju prejde za \d+ krokov\.$/);
    await act(page, 'newTaskAdd');
    await page.click('#newTaskRooms [data-remove="2"]');
    assert.deepEqual(await rooms(page), [
      { title: 'Miestnosť 1', pictures: 2, failed: false },
      { title: 'Miestnosť 2', pictures: 2, failed: false },
    ]);
    // The goal is the room as the model solution leaves it; the room in view is untouched.
    const [goalDiffers, startKept] = await page.evaluate(() => {
      const [a, b] = [...document.querySelectorAll('#newTaskRooms li')][1].querySelectorAll('canvas');
      const pixels = (c) => c.getContext('2d').getImageData(0, 0, c.width, c.height).data.join();
      return [pixels(a) !== pixels(b), window.zubal.session.marks().every((m) => m === 0)];
    });
    assert.ok(goalDiffers, 'the goal picture shows the walk and the mark');
    assert.ok(startKept, 'the model solution ran out of sight');

    // A changed program is run anew in every room; failing in one, it is refused there.
    await setProgram(page, programs.endless);
    await act(page, 'newTaskSave');
    assert.match(await status(page), /Program sa zmenil[\s\S]*Miestnosť 1 neprešla: Program sa nezastavil po 1000 krokoch\./);
    assert.equal((await rooms(page))[0].failed, true);
    assert.equal(fs.readdirSync(dir).length, 0, 'nothing saved');

    // Another right program: run anew, checked, saved as the package.
    await setProgram(page, programs.rightAgain);
    await act(page, 'newTaskSave');
    assert.match(await status(page), /^Úloha je uložená ako ku_stene\.zulp: vzorové riešenie splní všetky miestnosti \(2\)\.$/);
    assert.equal((await rooms(page))[0].failed, false);
    const saved = path.join(dir, 'ku_stene.zulp');
    for (const end = Date.now() + PatientMs; !fs.existsSync(saved) && Date.now() < end;) await sleep(100);
    const bytes = fs.readFileSync(saved);
    assert.deepEqual(Object.keys(unzipSync(bytes)).sort(),
      ['KROKY.zpp', 'ku_stene.zul', 'ku_stene1.ciel.zmm', 'ku_stene1.zmm', 'ku_stene2.ciel.zmm', 'ku_stene2.zmm'],
      'the library the model solution uses, never the model solution');

    // The teacher's runner: the model solution solves the package, a memorised walk does not.
    const verdict = (text) => {
      const file = path.join(dir, 'ziak.zpp');
      fs.writeFileSync(file, text.replace(/\n/g, '\r\n'), 'latin1');
      try {
        execFileSync(zubalRun, ['--task', saved, file], { stdio: 'pipe' });
        return 0;
      } catch (e) {
        return e.status;
      }
    };
    assert.equal(verdict(programs.rightAgain), 0, 'zubal-run --task: the model solution solves it with the library the package brings');
    assert.equal(verdict(programs.memorised), 6, 'zubal-run --task: a program right for one room only does not');

    // Uploaded as the package that was saved, with the session's token; the server's
    // warnings are shown.
    await page.waitForFunction(() => !document.querySelector('#newTaskUpload').hidden && !document.querySelector('#newTaskUpload').disabled);
    await act(page, 'newTaskUpload');
    assert.equal(uploaded.csrf, 'token-1');
    assert.equal(uploaded.body.files.length, 1);
    assert.equal(uploaded.body.files[0].name, 'ku_stene.zulp');
    assert.deepEqual(Buffer.from(uploaded.body.files[0].data, 'base64'), bytes);
    assert.match(await status(page), /Ku stene[\s\S]*Pozor na steny\./);
    fs.rmSync(dir, { recursive: true, force: true });
  },
};
