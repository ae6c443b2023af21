// The web core's bounds: a run's message list keeps its first hundred messages, a program
// text beyond the bound is refused with a message, and running out of the module's memory
// reaches JavaScript as an Error with a Slovak text (not a bare exception whose message is
// undefined).
//   node web/tests/core_bounds.mjs [path/to/zubal-core.mjs]
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const corePath = path.resolve(process.argv[2] ?? 'build-wasm/web/zubal-core.mjs');
const { loadZubalCore } = await import(pathToFileURL(corePath).href);
const core = await loadZubalCore();
const s = new core.Session();

// A typo inside a loop: a message at every repetition, the run going on to the step limit.
s.setMaxSteps(1000);
const { started } = s.start('KYM NIE JE ZNACKA ROB\n  KRK\n*KYM\nKROK\n', 'fast');
assert.ok(started);
while (s.slice().state !== 'ended');
const messages = s.messages();
assert.equal(messages.length, 101);
assert.equal(messages[99], '[Chyba 10] (2): Najdeny neznamy prikaz. Skontroluj, ci je spravne zapisany.');
assert.equal(messages[100], '… ďalšie hlásenia sa nezobrazujú (najviac 100).');
assert.ok(s.state().limitReached);

const compiled = s.compile('KROK(A)\n'.repeat(150));
assert.equal(compiled.messages.length, 101);

const huge = s.compile('VLAVO\n'.repeat((1 << 20) / 6 + 1));
assert.deepEqual(huge, { ok: false, messages: ['[Chyba 18]: Program je príliš veľký: má viac ako 1 MB textu.'] });

// More squares than the module's memory holds.
assert.throws(() => s.newRoom(6000, 6000, 1), (e) => {
  assert.ok(e instanceof Error, String(e));
  assert.match(e.message, /nestačí pamäť/);
  return true;
});
assert.deepEqual(s.room(), { sizeX: 5, sizeY: 10, sizeZ: 6, fast: false });  // the old room stays
s.delete();
console.log('web core bounds: ok');
