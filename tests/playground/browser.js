// The playground page in Debian's Chromium, headless, driven by
// playwright-core, against the built folder served on 127.0.0.1: typing a
// model gives mcgen's headers; a misspelt name is underlined, listed with its
// "did you mean" and mended by its fix; tabs by mouse and keyboard; imports
// between files; the Format button; a share link opened in a fresh page; no
// request outside the page's own origin; a screenshot of the thermostat's
// diagram that is not blank; a narrow screen; the page opened from a file.
// It reports, and does not assert, the time from a key to the headers shown
// (performance.now() in the page); it asserts that the first load is under
// 1 MB compressed.
//
//   node browser.js --page DIR --mcgen MCGEN --out DIR
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { serveFolder } = require('./serve.js');

const SKIP = 77;
const CHROMIUM = '/usr/bin/chromium';
const MAX_FIRST_LOAD = 1000 * 1000;

function option(name) {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : undefined;
}

function skip(why) {
  console.log(why);
  process.exit(process.env.MODEGEN_REQUIRE_INTEGRATIONS === '1' ? 1 : SKIP);
}

function playwright() {
  for (const candidate of [process.env.MODEGEN_PLAYGROUND_NODE_MODULES,
                           path.join(__dirname, 'node_modules')]) {
    if (candidate && fs.existsSync(path.join(candidate, 'playwright-core'))) {
      return require(path.join(candidate, 'playwright-core'));
    }
  }
  return skip('no playwright-core: run `npm ci` in tests/playground');
}

// What mcgen writes for `files`, by header name.
function mcgenRun(mcgen, files, args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'modegen-page-'));
  try {
    for (const [name, text] of files) fs.writeFileSync(path.join(dir, name), text);
    const run = childProcess.spawnSync(mcgen, args, { cwd: dir, encoding: 'utf8' });
    const headers = {};
    const out = path.join(dir, 'out');
    if (fs.existsSync(out)) {
      for (const name of fs.readdirSync(out).sort()) {
        if (!name.startsWith('.mcgen')) headers[name] = fs.readFileSync(path.join(out, name), 'utf8');
      }
    }
    return { status: run.status, stdout: run.stdout, stderr: run.stderr, headers };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}
function same(expected, actual, what) {
  if (expected === actual) return;
  const a = String(expected).split('\n');
  const b = String(actual).split('\n');
  let line = 0;
  while (line < a.length && a[line] === b[line]) line++;
  throw new Failure(`${what} differs at line ${line + 1}:\n    expected: ${JSON.stringify(a[line])}` +
                    `\n    actual:   ${JSON.stringify(b[line])}`);
}

const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function main() {
  const folder = option('--page');
  const mcgen = option('--mcgen') && path.resolve(option('--mcgen'));
  const out = option('--out') || os.tmpdir();
  if (!fs.existsSync(CHROMIUM)) skip(`no ${CHROMIUM}`);
  if (!mcgen || !fs.existsSync(mcgen)) skip('no native mcgen (configure with -DMODEGEN_MCGEN=PATH)');
  const { chromium } = playwright();
  const lamp = fs.readFileSync(path.join(__dirname, '../../examples/lamp/lamp.mc'), 'utf8');
  const thermostat =
    fs.readFileSync(path.join(__dirname, '../../examples/thermostat/thermostat.mc'), 'utf8');

  const server = await serveFolder(folder);
  const browser = await chromium.launch({ executablePath: CHROMIUM });
  const seen = [];  // every request of every page, with the page's origin
  const pageErrors = [];
  async function openPage(url, viewport) {
    const context = await browser.newContext({ viewport: viewport || { width: 1280, height: 900 } });
    const page = await context.newPage();
    page.on('request', (request) => seen.push(request.url()));
    page.on('pageerror', (error) => pageErrors.push(error.message));
    await page.goto(url || server.url);
    await page.waitForSelector('body.ready', { timeout: 15000 });
    return page;
  }

  // The page's helpers, through the DOM as a user sees it.
  const editor = '#source';
  const outputText = (page) => page.$eval('#output-panel pre.code', (pre) => pre.textContent);
  const outputTabs = (page) => page.$$eval('#output-tabs [role=tab]', (tabs) => tabs.map((t) => t.textContent));
  const modelTabs = (page) => page.$$eval('#model-tabs [role=tab]', (tabs) => tabs.map((t) => t.textContent));
  async function showOutput(page, name) {
    await page.click(`#output-tabs [role=tab][data-name="${name}"]`);
    return outputText(page);
  }
  // Key by key when `typed`, else at once, as a paste puts it in.
  async function replaceAll(page, text, typed) {
    await page.click(editor);
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Delete');
    if (typed) await page.keyboard.type(text);
    else await page.keyboard.insertText(text);
  }
  async function selectInEditor(page, text, from, length) {
    await page.$eval(editor, (area, [from, length]) => {
      area.focus();
      area.setSelectionRange(from, from + length);
      area.dispatchEvent(new Event('select'));
    }, [from, length]);
  }
  async function chooseExample(page, name) {
    await page.selectOption('#example', name);
  }

  const results = [];
  async function test(name, body) {
    const started = Date.now();
    try {
      await body();
      results.push({ name, ok: true });
      console.log(`ok   ${name} (${Date.now() - started} ms)`);
    } catch (error) {
      results.push({ name, ok: false });
      console.log(`FAIL ${name}\n  ${error instanceof Failure ? error.message : error.stack}`);
    }
  }

  let firstLoad = null;
  await test('typing the lamp model gives its four headers as mcgen writes them', async () => {
    const page = await openPage();
    firstLoad = server.requests.slice();
    await replaceAll(page, lamp, true);
    same(lamp, await page.inputValue(editor), 'the typed model');
    const expected = mcgenRun(mcgen, [['lamp.mc', lamp]], ['-o', 'out', 'lamp.mc']);
    check(expected.status === 0, 'mcgen failed on the lamp');
    const names = (await outputTabs(page)).filter((name) => name.endsWith('.H'));
    same(Object.keys(expected.headers).sort().join(' '), names.slice().sort().join(' '), 'the headers');
    check(names.length === 4, `${names.length} headers, not 4`);
    for (const name of names) same(expected.headers[name], await showOutput(page, name), name);
    await page.context().close();
  });

  await test('a misspelt status type is underlined, says "did you mean" and its fix mends it', async () => {
    const page = await openPage();
    const at = lamp.indexOf('LEVEL level;');
    await selectInEditor(page, lamp, at, 'LEVEL'.length);
    await page.keyboard.type('LEVL');
    const underlined = await page.$$eval('#highlights .mark-error', (marks) => marks.map((m) => m.textContent));
    same('LEVL', underlined.join('|'), 'the underlined text');
    const listed = await page.$eval('#diagnostics', (list) => list.textContent);
    check(listed.includes("lamp.mc:12:5: error: unknown status type 'LEVL'; did you mean 'LEVEL'?"),
          `the problems say: ${listed}`);
    check(listed.includes("note: 'LEVEL' declared here"), 'the note is not listed');
    const native = mcgenRun(mcgen, [['lamp.mc', lamp.replace('LEVEL level;', 'LEVL level;')]],
                            ['-o', 'out', 'lamp.mc']);
    await page.click('#output-tabs [role=tab][data-name="Messages"]');
    same(native.stderr, await page.$eval('#output-panel pre.messages', (pre) => pre.textContent),
         "mcgen's messages");
    await page.click("#diagnostics button.fix");
    same(lamp, await page.inputValue(editor), 'the model after the fix');
    check((await page.$$('#diagnostics li')).length === 0, 'problems are left after the fix');
    check((await page.$$('#highlights .mark-error')).length === 0, 'an underline is left');
    // Undo takes the fix back, as any edit.
    await page.keyboard.press('Control+Z');
    same(lamp.replace('LEVEL level;', 'LEVL level;'), await page.inputValue(editor), 'the model after undo');
    await page.context().close();
  });

  await test('tabs switch by mouse and by the arrow keys, and the keys reach every control', async () => {
    const page = await openPage();
    const names = await outputTabs(page);
    const header = await showOutput(page, 'dimmer.H');
    check(header.startsWith('#ifndef DIMMER_H'), 'dimmer.H is not shown');
    await page.focus('#output-tabs [role=tab][data-name="dimmer.H"]');
    await page.keyboard.press('ArrowRight');
    const selected = await page.$eval('#output-tabs [aria-selected=true]', (tab) => tab.textContent);
    same(names[names.indexOf('dimmer.H') + 1], selected, 'the tab after ArrowRight');
    check(await page.evaluate(() => document.activeElement.getAttribute('aria-selected') === 'true'),
          'the focus did not move with the selection');
    // Tab leaves the editor: it does not trap the keyboard.
    await page.focus(editor);
    await page.keyboard.press('Tab');
    check(await page.evaluate(() => document.activeElement.id !== 'source'), 'Tab stayed in the editor');
    // F8 goes to the problem, Ctrl+. applies its fix.
    await replaceAll(page, lamp.replace('invokes lamp.shine', 'invokes lamp.shin'));
    await page.keyboard.press('Control+Home');
    await page.keyboard.press('F8');
    const selection = await page.$eval(editor, (a) => a.value.slice(a.selectionStart, a.selectionEnd));
    same('shin', selection, 'the selection after F8');
    await page.keyboard.press('Control+.');
    same(lamp, await page.inputValue(editor), 'the model after Ctrl+.');
    await page.context().close();
  });

  await test('model files in tabs import each other', async () => {
    const page = await openPage();
    await page.click('#add-file');
    same('lamp.mc model.mc', (await modelTabs(page)).join(' '), 'the model tabs');
    const app = 'import "lamp.mc";\ncomponent switch_ {\n  status {\n    LEVEL position;\n  }\n}\n';
    await page.keyboard.insertText(app);
    const names = await outputTabs(page);
    check(names.includes('switch_.H') && names.includes('lamp.H'), `the outputs are ${names}`);
    const native = mcgenRun(mcgen, [['lamp.mc', lamp], ['model.mc', app]],
                            ['-o', 'out', 'lamp.mc', 'model.mc']);
    same(native.headers['switch_.H'], await showOutput(page, 'switch_.H'), 'switch_.H');
    // An import of a file that is not there is a diagnostic at the import.
    await replaceAll(page, app.replace('lamp.mc', 'lamps.mc'));
    const listed = await page.$eval('#diagnostics', (list) => list.textContent);
    check(listed.includes("cannot find 'lamps.mc'"), `the problems say: ${listed}`);
    await page.click('#model-tabs [role=tab]:first-child');
    same(lamp, await page.inputValue(editor), 'the first tab');
    await page.context().close();
  });

  await test('Format lays the model out as mcgen --format does', async () => {
    const page = await openPage();
    const messy = 'status LEVEL:int;component lamp{top{void shine();}}\n' +
                  'component   dimmer { status { LEVEL level; } }  refine dimmer{demon LEVEL invokes lamp.shine;}';
    await replaceAll(page, messy);
    await page.click('#format');
    const native = mcgenRun(mcgen, [['lamp.mc', messy]], ['--format', 'lamp.mc']);
    same(native.stdout, await page.inputValue(editor), 'the formatted model');
    // And from the keyboard, which leaves a formatted model as it is.
    await page.focus(editor);
    await page.keyboard.press('Alt+Shift+F');
    same(native.stdout, await page.inputValue(editor), 'the model formatted twice');
    await page.context().close();
  });

  await test('a share link opened in a fresh page gives the same files and options back', async () => {
    const page = await openPage();
    await page.click('#add-file');
    await page.keyboard.insertText('// é, ü and a second file\nstatus MODE : bool;\n');
    await page.check('#umbrella');
    await page.check('#mocks');
    await page.fill('#warnings', '-Wno-bottom-service');
    await page.click('#share');
    // The link is made by the browser's compression, which takes its turn.
    await page.waitForFunction(() => document.getElementById('link').value !== '');
    const link = await page.inputValue('#link');
    check(link.startsWith(server.url + '#s1='), `the link is ${link}`);
    const state = await page.evaluate(() => ({
      tabs: Array.from(document.querySelectorAll('#model-tabs [role=tab]')).map((t) => t.textContent),
      text: document.getElementById('source').value,
    }));
    const fresh = await openPage(link);
    const restored = await fresh.evaluate(() => ({
      tabs: Array.from(document.querySelectorAll('#model-tabs [role=tab]')).map((t) => t.textContent),
      text: document.getElementById('source').value,
      umbrella: document.getElementById('umbrella').checked,
      mocks: document.getElementById('mocks').checked,
      warnings: document.getElementById('warnings').value,
    }));
    same(state.tabs.join(' '), restored.tabs.join(' '), 'the tabs');
    same(state.text, restored.text, 'the text of the file shown');
    check(restored.umbrella && restored.mocks && restored.warnings === '-Wno-bottom-service',
          'the options are lost');
    const restoredTabs = await outputTabs(fresh);
    check(restoredTabs.includes('all.h') && restoredTabs.includes('lamp_mock.H'),
          `no umbrella header or mock: ${restoredTabs}`);
    await fresh.click('#model-tabs [role=tab]:first-child');
    same(lamp, await fresh.inputValue(editor), 'the first file');
    // A fragment that is no state leaves the page as it was.
    const broken = await openPage(server.url + '#s1=AAAA');
    same(lamp, await broken.inputValue(editor), 'the page of a broken link');
    await Promise.all([page, fresh, broken].map((p) => p.context().close()));
  });

  await test('a selection in a model lights up the header lines it gives, and back', async () => {
    const page = await openPage();
    await chooseExample(page, 'thermostat');
    const at = thermostat.indexOf('TEMPERATURE temperature;');
    await selectInEditor(page, thermostat, at + 3, 0);
    await showOutput(page, 'sensor.H');
    const lit = await page.$$eval('#output-panel .line.lit', (lines) => lines.map((l) => l.textContent));
    same('  typedef status < int > TEMPERATURE;\n', lit.join(''), 'the lit lines of sensor.H');
    const litTabs = await page.$$eval('#output-tabs [role=tab].lit', (tabs) => tabs.map((t) => t.textContent));
    same('sensor.H sensor_status_type_refinement.H', litTabs.join(' '), 'the tabs with lit lines');
    // Line 10 of display.H: "virtual void refresh() = 0;".
    await showOutput(page, 'display.H');
    await page.click('#output-panel .line >> nth=9');
    const selected = await page.$eval(editor, (a) => a.value.slice(a.selectionStart, a.selectionEnd));
    same('void refresh();', selected, 'the declaration selected from its header line');
    await page.context().close();
  });

  await test("the thermostat's diagram is drawn, and its screenshot is not blank", async () => {
    const page = await openPage();
    await chooseExample(page, 'thermostat');
    await page.click('#output-tabs [role=tab][data-name="Diagram"]');
    const boxes = await page.$$eval('#diagram svg g.component text', (texts) => texts.map((t) => t.textContent));
    for (const name of ['sensor', 'display', 'heater']) check(boxes.includes(name), `no box of ${name}`);
    const png = await page.locator('#diagram svg').screenshot();
    fs.writeFileSync(path.join(out, 'thermostat-diagram.png'), png);
    const picture = await page.evaluate(async (bytes) => {
      const image = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const data = context.getImageData(0, 0, image.width, image.height).data;
      const counts = new Map();
      for (let i = 0; i < data.length; i += 4) {
        const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        counts.set(key, (counts.get(key) || 0) + 1);
      }
      const background = Math.max(...counts.values());
      return { width: image.width, height: image.height, colours: counts.size,
               drawn: 1 - background / (data.length / 4) };
    }, Array.from(png));
    console.log(`     the diagram's screenshot: ${picture.width}x${picture.height} pixels, ` +
                `${picture.colours} colours, ${(100 * picture.drawn).toFixed(1)}% not background`);
    check(picture.width >= 200 && picture.height >= 150, 'the screenshot is too small');
    check(picture.colours >= 3 && picture.drawn >= 0.05, 'the screenshot is blank');
    await page.context().close();
  });

  await test('on a narrow screen the panes stand one above the other, nothing wider than it', async () => {
    const page = await openPage(undefined, { width: 390, height: 844 });
    const [models, outputs] = await Promise.all(['.models', '.outputs'].map((s) => page.locator(s).boundingBox()));
    check(outputs.y >= models.y + models.height - 1, 'the output pane is not below the models');
    const widest = await page.evaluate(() => document.documentElement.scrollWidth);
    check(widest <= 390, `the page is ${widest} pixels wide`);
    await page.context().close();
  });

  await test('opened from a file, the page works without a server', async () => {
    const page = await openPage('file://' + path.resolve(folder, 'index.html'));
    check((await outputTabs(page)).includes('lamp.H'), 'no headers from a file: page');
    await page.context().close();
  });

  let speed = null;
  await test("one key at a time in the thermostat: the time to its headers (reported)", async () => {
    const page = await openPage();
    await chooseExample(page, 'thermostat');
    const at = thermostat.indexOf('// adjusts the heater.') + '// adjusts the heater.'.length;
    await selectInEditor(page, thermostat, at, 0);
    await page.evaluate(() => { window.modegenTimings.length = 0; });
    const keys = 'x'.repeat(30);
    for (const key of keys) {
      await page.keyboard.press(key);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0))));
    }
    const timings = await page.evaluate(() => window.modegenTimings.slice());
    check(timings.length === keys.length, `${timings.length} checks for ${keys.length} keys`);
    const shown = timings.map((t) => t.shown);
    const painted = timings.map((t) => t.painted);
    speed = { keys: keys.length, shownMedian: median(shown), shownMax: Math.max(...shown),
              paintedMedian: median(painted), paintedMax: Math.max(...painted) };
    console.log(`     key to headers in the page: median ${speed.shownMedian.toFixed(1)} ms, ` +
                `max ${speed.shownMax.toFixed(1)} ms; to the next frame: median ` +
                `${speed.paintedMedian.toFixed(1)} ms, max ${speed.paintedMax.toFixed(1)} ms ` +
                `(${keys.length} keys)`);
    await page.context().close();
  });

  await test('the first load is under 1 MB compressed', async () => {
    check(firstLoad && firstLoad.length > 0, 'no first load was seen');
    let raw = 0;
    let compressed = 0;
    for (const url of new Set(firstLoad)) {
      const name = url === '/' ? 'index.html' : decodeURIComponent(url.slice(1)).split(/[?#]/)[0];
      const bytes = fs.readFileSync(path.join(folder, name));
      raw += bytes.length;
      compressed += zlib.gzipSync(bytes, { level: 9 }).length;
    }
    console.log(`     first load: ${new Set(firstLoad).size} files, ${raw} bytes, ` +
                `${compressed} bytes with gzip -9`);
    check(compressed < MAX_FIRST_LOAD, `${compressed} bytes compressed`);
  });

  await test('no page made a request outside its own origin', async () => {
    const outside = seen.filter((url) => !url.startsWith(server.url) && !url.startsWith('file://') &&
                                         !url.startsWith('data:'));
    check(seen.length > 0, 'no request was seen');
    check(outside.length === 0, `requests outside: ${outside.join(', ')}`);
    check(pageErrors.length === 0, `errors in the page: ${pageErrors.join('; ')}`);
  });

  await browser.close();
  await server.close();
  const failed = results.filter((result) => !result.ok).length;
  console.log(`${results.length - failed} of ${results.length} browser cases pass`);
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
