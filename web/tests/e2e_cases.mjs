// The cases of the end-to-end run: each takes {context, open, assert} and throws on failure.
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function setProgram(page, text) {
  await page.evaluate((t) => window.zubal.editor.setText(t), text);
}

async function programText(page) {
  return page.evaluate(() => window.zubal.editor.getText());
}

// File pickers that hand out the given files and keep what is written, so the page's
// File System Access path runs as with a real disk.
function fakeFilePickers(page) {
  return page.evaluateOnNewDocument(() => {
    window.fakeDisk = { toOpen: [], written: {} };
    const handle = (name) => ({
      name,
      async getFile() {
        const bytes = Uint8Array.from(window.fakeDisk.toOpen.find((f) => f.name === name).bytes);
        return new File([bytes], name);
      },
      async createWritable() {
        const parts = [];
        return {
          async write(b) { parts.push(...b); },
          async close() { window.fakeDisk.written[name] = parts; },
        };
      },
    });
    window.showOpenFilePicker = async () => window.fakeDisk.toOpen.map((f) => handle(f.name));
    window.showSaveFilePicker = async ({ suggestedName }) => handle(window.fakeDisk.saveAs || suggestedName);
  });
}

export const cases = {
  async 'colouring matches the desktop scanner'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await setProgram(page, 'AK je STENA TAK // poznámka\n  KROK 12 "text" { začiatok\n koniec } VLAVO\nAKá');
    await sleep(100);
    const spans = await page.$$eval('.cm-content span[class^=zc-]', (els) => els.map((e) => [e.textContent, e.className]));
    const want = [
      ['AK', 'zc-key'], ['je', 'zc-key'], ['STENA', 'zc-ident'], ['TAK', 'zc-key'], ['// poznámka', 'zc-comment'],
      ['KROK', 'zc-ident'], ['12', 'zc-number'], ['"text"', 'zc-string'], ['{ začiatok', 'zc-comment'],
      [' koniec }', 'zc-comment'], ['VLAVO', 'zc-ident'], ['AK', 'zc-key'], ['á', 'zc-ident'],
    ];
    assert.deepEqual(spans, want);
  },

  async 'typing with the word list and a template'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await setProgram(page, '');
    await page.click('.cm-content');
    await page.keyboard.type('vpr');
    await page.keyboard.down('Control');
    await page.keyboard.press('Space');
    await page.keyboard.up('Control');
    await page.waitForSelector('.cm-tooltip-autocomplete');
    await sleep(200); // the list ignores Enter for a moment after it opens
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await page.keyboard.type('kstene');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Space');
    await page.keyboard.up('Shift');
    assert.equal(await programText(page), 'vpravo\nKYM JE VOLNO ROB\n  KROK\n*KYM');
  },

  async 'open and save a program in code page 1250 with CR LF'({ newPage, open, assert }) {
    const page = await newPage();
    await fakeFilePickers(page);
    await open({ page });
    // "Zubal ide ďalej": ď is 0xEF in code page 1250.
    const bytes = [...Buffer.from('// Zubal ide \xefalej\r\nKROK\r\n', 'latin1')];
    await page.evaluate((b) => { window.fakeDisk.toOpen = [{ name: 'cesta.zpp', bytes: b }]; }, bytes);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyO');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => window.zubal.editor.getText().includes('KROK'));
    assert.equal(await programText(page), '// Zubal ide ďalej\nKROK\n');
    assert.equal(await page.$eval('#fileName', (e) => e.textContent), 'cesta.zpp');
    await page.evaluate(() => window.zubal.editor.setText('VLAVO\nKROK  // ďalej'));
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyS');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => window.fakeDisk.written['cesta.zpp']);
    const written = await page.evaluate(() => window.fakeDisk.written['cesta.zpp']);
    assert.deepEqual(Buffer.from(written), Buffer.from('VLAVO\r\nKROK  // \xefalej\r\n', 'latin1'));
    // A UTF-8 file opens as UTF-8.
    await page.evaluate((b) => { window.fakeDisk.toOpen = [{ name: 'utf8.zpp', bytes: b }]; }, [...Buffer.from('// ďalej\n', 'utf8')]);
    await page.evaluate(() => window.zubal.program.savedText = window.zubal.editor.getText());
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyO');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => window.zubal.program.name === 'utf8.zpp');
    assert.equal(await programText(page), '// ďalej\n');
  },

  async 'reload restores the program and asks before leaving unsaved work'({ newPage, open, assert }) {
    const page = await open({ page: await newPage() });
    await setProgram(page, 'KROK\nVPRAVO\n// neuložené');
    await sleep(500);
    let asked = false;
    page.on('dialog', async (d) => {
      asked = d.type() === 'beforeunload';
      await d.accept();
    });
    await page.click('.cm-content');
    await page.reload();
    await page.waitForSelector('body[data-ready], #app.failed');
    assert.equal(await programText(page), 'KROK\nVPRAVO\n// neuložené');
    assert.ok(asked, 'leaving with unsaved changes asks first');
  },

  async 'tips at the first visit only, manual and about box'({ newPage, open, assert }) {
    const page = await open({ page: await newPage(), query: '?nosw' });
    await page.waitForSelector('#tipsDlg[open]');
    const tip = await page.$eval('#tipText', (e) => e.textContent);
    assert.match(tip, /KROK/);
    await page.click('#showTips');
    await page.click('#tipsDlg .default');
    await page.reload();
    await page.waitForSelector('body[data-ready], #app.failed');
    await sleep(200);
    assert.equal(await page.$('#tipsDlg[open]'), null, 'tips stay off once unticked');
    await page.keyboard.press('F1');
    await page.waitForSelector('#helpPanel:not([hidden])');
    const frame = await (await page.$('#helpFrame')).contentFrame();
    await frame.waitForSelector('h1');
    assert.match(await frame.$eval('h1', (e) => e.textContent), /Zubal/);
    await page.keyboard.press('F1');
    await page.evaluate(() => document.querySelector('[data-cmd=about]').click());
    await page.waitForSelector('#aboutDlg[open]');
    assert.match(await page.$eval('#licence', (e) => e.value), /GNU GENERAL PUBLIC LICENSE/);
  },
};
