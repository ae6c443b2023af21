// A task's files in the page: picked together, from a folder or from a package; paths that
// would leave the task's folder are refused.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { zipSync } from 'fflate';
import { collectTask, taskLibraries, taskPath, unpackTask } from '../../app/task_files.js';

const bytes = (s) => new TextEncoder().encode(s);

test('paths inside the task are kept, paths leaving it are refused', () => {
  for (const [name, inside] of [['a.zmm', 'a.zmm'], ['sub/./b.zpp', 'sub/b.zpp'], ['sub\\c.zmm', 'sub/c.zmm']]) {
    assert.equal(taskPath(name), inside);
  }
  for (const name of ['../a.zmm', 'sub/../../a.zmm', '/etc/passwd', 'C:/x.zmm', '\\\\server\\x']) {
    assert.throws(() => taskPath(name), /leží mimo priečinka úlohy/, name);
  }
});

test('the task file nearest the top is the task, from picked files, a folder or a package', () => {
  const picked = [{ name: 'b.zmm', bytes: bytes('1') }, { name: 'ulohy.zul', bytes: bytes('2') }];
  assert.deepEqual(Object.keys(collectTask(picked).files).sort(), ['b.zmm', 'ulohy.zul']);
  assert.equal(collectTask(picked).taskName, 'ulohy.zul');

  const folder = [
    { name: 'stara.zul', path: 'trieda/stare/stara.zul', bytes: bytes('1') },
    { name: 'nova.zul', path: 'trieda/nova.zul', bytes: bytes('2') },
    { name: 'start.zmm', path: 'trieda/start.zmm', bytes: bytes('3') },
  ];
  const fromFolder = collectTask(folder);
  assert.equal(fromFolder.taskName, 'nova.zul');
  assert.deepEqual(Object.keys(fromFolder.files).sort(), ['nova.zul', 'stare/stara.zul', 'start.zmm']);

  const pack = zipSync({ 'schody.zul': bytes('[Uloha]'), 'miestnosti/': new Uint8Array(), 'miestnosti/s1.zmm': bytes('x') });
  const fromPack = collectTask([{ name: 'Schody.ZULP', bytes: pack }]);
  assert.equal(fromPack.taskName, 'schody.zul');
  assert.deepEqual(Object.keys(fromPack.files).sort(), ['miestnosti/s1.zmm', 'schody.zul']);
  assert.equal(new TextDecoder().decode(fromPack.files['schody.zul']), '[Uloha]');
});

test('a package that is no zip, leaves its folder or holds no task is refused', () => {
  assert.throws(() => unpackTask(bytes('nie je zip'), 'zly.zulp'), /zly\.zulp nie je balík úlohy/);
  assert.throws(() => unpackTask(zipSync({ '../mimo.zul': bytes('x') })), /leží mimo priečinka úlohy/);
  assert.throws(() => collectTask([{ name: 'a.zulp', bytes: zipSync({ 'a.zmm': bytes('x') }) }]), /nie je súbor úlohy/);
});

test('a task\'s libraries are the .zpp files beside its task file, by name in capitals, read as code page 1250', () => {
  const files = {
    'ulohy/uloha.zul': bytes('[Uloha]'),
    'ulohy/Kroky.ZPP': Uint8Array.of(0x2f, 0x2f, 0x20, 0x9e, 0x65, 0x6c, 0x76, 0x61), // "// želva"
    'ulohy/start.zmm': bytes('x'),
    'ulohy/ine/Dalsia.zpp': bytes('// deeper: not beside the task'),
    'Hore.zpp': bytes('// above: not beside the task'),
  };
  assert.deepEqual(taskLibraries(files, 'ulohy/uloha.zul'), { KROKY: '// želva' });
  assert.deepEqual(Object.keys(taskLibraries({ 'a.zul': bytes(''), 'b.zpp': bytes('B'), 'x/c.zpp': bytes('C') }, 'a.zul')), ['B']);
});
