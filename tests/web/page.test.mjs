// The page in headless Chromium, served from 127.0.0.1: a permalink run, the
// source box and the button, pauses passed and ended by keys, colour shown
// as styled text, and the table's cases through the module in the browser,
// each against the native program's bytes. A screenshot is kept in
// JABBERIX_TEST_OUTPUT. Without playwright-core or Chromium the file ends
// at once with status 77, which ctest counts as skipped.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { filesInMemory, inMemoryCases, tableCases } from './cases.mjs';
import { makeWorkFolder, native, npmDir, runProgram, sourceDir, tempDir } from './support.mjs';

const site = path.join(npmDir, '..', 'site');
const chromium = process.env.JABBERIX_CHROMIUM || '/usr/bin/chromium';
const driverDir = process.env.JABBERIX_WEB_DRIVER;  // a folder whose node_modules holds playwright-core
let driver = null;
try {
  driver = createRequire(path.join(driverDir ?? '.', 'package.json'))('playwright-core');
} catch {
  // no driver: the tests are skipped
}
const missing = !driver ? 'playwright-core is not installed (JABBERIX_WEB_DRIVER)'
  : !fs.existsSync(chromium) ? `no Chromium at ${chromium}` : false;
if (missing) {
  console.log(`web_page: Skipped\n${missing}`);
  process.exit(77);
}

const types = { '.html': 'text/html', '.mjs': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.txt': 'text/plain' };
let server;
let base;
let browser;
const sample = fs.readFileSync(path.join(sourceDir, 'examples', 'sample.txt'));
const work = tempDir('jabberix-page-');
fs.writeFileSync(path.join(work, 'source.txt'), sample);

before(async () => {
  server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/$/, '/index.html');
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await driver.chromium.launch({ executablePath: chromium, args: ['--no-sandbox'] });
});

after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

/** What #output holds for standard output: UTF-8 text, CR LF as LF, the
 * colour codes and the pause prompts (with their erasure) taken out. */
function shown(stdout) {
  return new TextDecoder().decode(stdout)
    .replace(/\[Pause- Space=Continue, Q=Quit\]((?:\x1b\[[0-9;]*m|\x03[0-9])*)(?:\x08 \x08){31}/g, '$1')
    .replace(/\r\n/g, '\n').replace(/\x1b\[[0-9;]*m|\x03[0-9]/g, '');
}

async function openPage(query = '') {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(base + query);
  await page.waitForSelector('body[data-state]:not([data-state="running"])');
  return { page, problems };
}

async function ended(page, state = 'done') {
  await page.waitForSelector(`body[data-state="${state}"]`);
}

test('a permalink runs its words on load, with the native bytes and its colours', async () => {
  const words = ['--seed=5', '/Fsource.txt', '/MY12', '/A', '/Fmy notes.txt'];
  const { page, problems } = await openPage(`?args=${encodeURIComponent('--seed=5 /Fsource.txt /MY12 /A "/Fmy notes.txt"')}`);
  await ended(page);
  const want = await runProgram(native, words, { cwd: work });
  assert.equal(await page.textContent('#output'), shown(want.stdout));
  assert.equal(await page.textContent('#command'), 'jabberix --seed=5 /Fsource.txt /MY12 /A "/Fmy notes.txt"');
  assert.equal(await page.textContent('#errors'), want.stderr);
  // The babble in bold yellow, the status block's label bold and underlined.
  const style = await page.$eval('#output span.fg3', (s) => [getComputedStyle(s).fontWeight, getComputedStyle(s).color]);
  assert.equal(style[0], '700');
  assert.notEqual(style[1], await page.$eval('#output', (o) => getComputedStyle(o).color));
  assert.ok(await page.$('#output span.bold.underline'));
  await page.screenshot({ path: path.join(process.env.JABBERIX_TEST_OUTPUT ?? work, 'page.png'), fullPage: true });
  assert.deepEqual(problems, []);
  await page.close();
});

test('the source box and the button, with a seed drawn and shown', async () => {
  const { page } = await openPage();
  const text = 'A kettle sings. The cat sleeps by the stove! Who knows what the dog dreams of?\n';
  await page.fill('#source', text);
  await page.fill('#lines', '6');
  await page.fill('#width', '40');
  await page.click('#run');
  await ended(page);
  const seed = await page.inputValue('#seed');
  assert.match(seed, /^[0-9]+$/);
  const folder = tempDir('jabberix-box-');
  fs.writeFileSync(path.join(folder, 'source.txt'), text);
  const want = await runProgram(native, [`--seed=${seed}`, '--utf8', '/Fsource.txt', '/MX40', '/MY6'], { cwd: folder });
  fs.rmSync(folder, { recursive: true });
  assert.equal(await page.textContent('#output'), shown(want.stdout));
  // --utf8 is on unless it is unticked.
  assert.equal(await page.textContent('#command'), `jabberix --seed=${seed} --utf8 /Fsource.txt /MX40 /MY6`);
  await page.close();
});

test('a budget of sentences in place of the lines, and --utf8 unticked', async () => {
  const { page } = await openPage();
  await page.fill('#seed', '3');
  await page.selectOption('#budget', '--sentences=');
  await page.fill('#budget-count', '4');
  await page.uncheck('#utf8');
  await page.click('#run');
  await ended(page);
  assert.equal(await page.textContent('#command'), 'jabberix --seed=3 --sentences=4 /Fsource.txt');
  const want = await runProgram(native, ['--seed=3', '--sentences=4', '/Fsource.txt'], { cwd: work });
  assert.equal(await page.textContent('#output'), shown(want.stdout));
  assert.ok(want.stdout.includes('Sentences to go: 4'));
  await page.close();
});

test('a pause goes on with Space and the next one ends the babble with Esc', async () => {
  const { page } = await openPage(`?args=${encodeURIComponent('--seed=8 /Fsource.txt /PR3 /MY20 /A2')}`);
  await ended(page, 'paused');
  assert.equal(await page.isVisible('#pause-control'), true);
  await page.keyboard.press('Space');
  await ended(page, 'paused');
  await page.keyboard.press('Escape');
  await ended(page);
  const want = await runProgram(native, ['--seed=8', '/Fsource.txt', '/PR3', '/MY20', '/A2'], { cwd: work, stdin: ' \x1b' });
  assert.equal(await page.textContent('#output'), shown(want.stdout));
  assert.equal(await page.isVisible('#pause-control'), false);
  await page.close();
});

test('a picked file beside the source, its bytes that are not UTF-8 shown as U+FFFD', async () => {
  const { page } = await openPage();
  const bytes = Buffer.from('Caf\xe9 au lait, na\xefve and \xff sweet. A second sentence follows!\n', 'latin1');
  await page.setInputFiles('#files', { name: 'latin.txt', mimeType: 'text/plain', buffer: bytes });
  await page.waitForFunction(() => document.getElementById('file-list').textContent === 'latin.txt');
  await page.fill('#seed', '11');
  await page.fill('#lines', '5');
  await page.check('#plain');
  await page.click('#run');
  await ended(page);
  fs.writeFileSync(path.join(work, 'latin.txt'), bytes);
  const want = await runProgram(native, ['--seed=11', '--plain', '--utf8', '/Fsource.txt', '/Flatin.txt', '/MY5'],
                                { cwd: work });
  const output = await page.textContent('#output');
  assert.equal(output, shown(want.stdout));
  assert.ok(output.includes('\ufffd'));
  await page.close();
});

test('opened from a file, the page says why it cannot run', async () => {
  const page = await browser.newPage();
  await page.goto('file://' + path.join(site, 'index.html'));
  assert.equal(await page.isVisible('#file-note'), true);
  await page.close();
});

test("the table's cases through the module in the browser give the native bytes", async () => {
  const folder = makeWorkFolder();
  const cases = inMemoryCases(tableCases(folder.work));
  const files = [...filesInMemory(folder.work)].map(([name, bytes]) => [[...name], [...bytes]]);
  const { page } = await openPage();
  const got = await page.evaluate(async ({ cases, files }) => {
    const { babble } = await import('./jabberix.mjs');
    const map = new Map(files.map(([name, bytes]) => [new Uint8Array(name), new Uint8Array(bytes)]));
    const results = [];
    for (const c of cases) {
      const r = await babble(c.args, { files: map, stdin: c.stdin });
      results.push({ stdout: [...r.stdout], stderr: r.stderr, status: r.status });
    }
    return results;
  }, { cases, files });
  const differences = [];
  for (const [i, c] of cases.entries()) {
    const want = await runProgram(native, c.args, { cwd: folder.work, stdin: c.stdin });
    const mine = got[i];
    if (!want.stdout.equals(Buffer.from(mine.stdout)) || want.status !== mine.status ||
        new TextDecoder().decode(Buffer.from(want.stderr, 'latin1')) !== mine.stderr) {
      differences.push(JSON.stringify(c.args));
    }
  }
  fs.rmSync(folder.root, { recursive: true, force: true });
  assert.deepEqual(differences, []);
  await page.close();
});
