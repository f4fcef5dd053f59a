// The page of pelmar-web in a real browser: Debian's chromium, headless,
// driven by playwright-core (which brings no browser of its own).
//
//   node run.mjs PELMAR_WEB SHOTS_DIR
//
// Starts the server on the build's sample corpus on a free port, walks
// through the page as a reader would and keeps a screenshot of each step
// in SHOTS_DIR. Exit status 0 when every step held.
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';

const [server, shots] = process.argv.slice(2);
if (!server || !shots) {
  console.error('usage: node run.mjs PELMAR_WEB SHOTS_DIR');
  process.exit(2);
}
mkdirSync(shots, { recursive: true });

function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn(server, ['--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/Serving the corpus at (http:\/\/[^/]+\/)/);
      if (m) resolve({ child, url: m[1] });
    });
    child.on('exit', (code) => reject(new Error(`pelmar-web ended with ${code}: ${out}`)));
  });
}

const browserPath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const { child, url } = await startServer();
const browser = await chromium.launch({ executablePath: browserPath, headless: true, args: ['--no-sandbox'] });
let failed = false;
let step = 0;
// The page's policy forbids eval, which the waits of the driver use.
const context = await browser.newContext({ acceptDownloads: true, bypassCSP: true, viewport: { width: 1280, height: 800 } });
const page = await context.newPage();
const errors = [];
page.on('pageerror', (e) => errors.push(String(e)));

async function check(name, body) {
  step += 1;
  const shot = join(shots, `${String(step).padStart(2, '0')}-${name}.png`);
  try {
    await body();
    console.log(`ok ${step} ${name}`);
  } catch (e) {
    failed = true;
    console.log(`not ok ${step} ${name}: ${e.message}`);
  }
  await page.screenshot({ path: shot, fullPage: false });
}

try {
  await page.goto(url);

  await check('pattern-as-greek', async () => {
    await page.fill('#pattern', 'mh=nin');
    await page.waitForFunction(() => document.getElementById('greek').textContent === 'μῆνιν');
  });

  // Unicode Greek typed as a pattern is the same search as its Beta Code.
  await check('unicode-pattern', async () => {
    await page.fill('#pattern', 'μῆνιν');
    await page.keyboard.press('F1');
    const item = page.locator('#words li').first();
    await item.waitFor();
    assert.equal(await item.locator('span').first().textContent(), 'μῆνιν');
    assert.equal(await item.locator('.freq').textContent(), '2');
    await page.fill('#pattern', 'mh=nin');
    await page.waitForFunction(() => document.getElementById('greek').textContent === 'μῆνιν');
  });

  await check('word-and-frequency', async () => {
    await page.keyboard.press('F1');
    const item = page.locator('#words li').first();
    await item.waitFor();
    assert.equal(await item.locator('span').first().textContent(), 'μῆνιν');
    assert.equal(await item.locator('.freq').textContent(), '2');
  });

  await check('concordance', async () => {
    await page.press('#pattern', 'Enter');
    await page.waitForFunction(() => /^2 matches/.test(document.getElementById('progress').textContent));
    const rows = page.locator('#kwic tbody tr[data-index]');
    assert.equal(await rows.count(), 2);
    assert.equal(await rows.first().locator('mark').textContent(), 'μῆνιν');
    assert.equal(await rows.first().locator('td.cit').textContent(), '1.1');
    assert.match(await page.locator('#works').textContent(), /Homerus.*Ilias/);
  });

  await check('export-tsv', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export-tsv')]);
    const file = join(shots, 'concordance.tsv');
    await download.saveAs(file);
    const lines = readFileSync(file, 'utf8').trim().split('\n');
    assert.equal(lines.length, 3);
    assert.match(lines[1], /^1\.1\t12\t1\tHomerus\tIlias\t\tμῆνιν\t/);
  });

  await check('export-text', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export-text')]);
    const file = join(shots, 'concordance.txt');
    await download.saveAs(file);
    const text = readFileSync(file, 'utf8');
    assert.match(text, /^Homerus, Ilias 1\.1\n  > μῆνιν ἄειδε θεὰ Πηληϊάδεω Ἀχιλῆος\n/);
  });

  await check('reading-iliad-1.1', async () => {
    await page.click('#kwic tbody tr[data-index="0"] td.cit');
    await page.waitForSelector('#text tr.current');
    assert.equal(await page.locator('#text tr.current td.margin').textContent(), '1.1');
    assert.match(await page.locator('#text tr.current').textContent(), /μῆνιν ἄειδε θεὰ/);
    assert.match(await page.locator('#read-title').textContent(), /Homerus, Ilias/);
  });

  await check('next-and-previous-match-and-canon', async () => {
    await page.locator('body').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('F6');
    await page.waitForFunction(() => document.querySelector('#text tr.current td.margin')?.textContent === '1.75');
    await page.keyboard.press('Shift+F6');
    await page.waitForFunction(() => document.querySelector('#text tr.current td.margin')?.textContent === '1.1');
    await page.click('#canon-btn');
    await page.waitForSelector('#canon:not([hidden])');
    assert.match(await page.locator('#canon').textContent(), /Homerus Epicus[\s\S]*Ilias/);
  });

  await check('page-down', async () => {
    await page.locator('body').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('PageDown');
    await page.waitForFunction(() => document.querySelector('#text td.margin').textContent !== '1.1');
    assert.equal(await page.locator('#text td.margin').first().textContent(), '1.30');
  });

  let link = '';
  await check('go-to-citation', async () => {
    await page.fill('#cit', '1.75');
    await page.keyboard.press('F7');
    await page.waitForFunction(() => document.querySelector('#text tr.current td.margin')?.textContent === '1.75');
    assert.match(await page.locator('#text tr.current').textContent(), /μῆνιν Ἀπόλλωνος/);
    link = await page.locator('#read-link').getAttribute('href');
    assert.match(link, /author=12&work=1&cit=1.75/);
  });

  await check('follow-a-copied-link', async () => {
    const fresh = await context.newPage();
    await fresh.goto(url + link);
    await fresh.waitForSelector('#text tr.current');
    assert.equal(await fresh.locator('#text tr.current td.margin').textContent(), '1.75');
    assert.equal(await fresh.inputValue('#pattern'), 'mh=nin');
    await fresh.screenshot({ path: join(shots, `${String(step).padStart(2, '0')}-followed-link.png`) });
    await fresh.close();
  });

  await check('works-by-author', async () => {
    await page.fill('#pattern', 'qea');
    await page.keyboard.press('F2');
    await page.waitForFunction(() => /14 in 3 works/.test(document.getElementById('works-total').textContent));
    const groups = page.locator('#works .author-group > strong');
    assert.deepEqual(await groups.allTextContents(), ['Homerus', 'Hesiodus']);
  });

  await check('authors-and-titles', async () => {
    await page.fill('#author-prefix', 'Hom');
    await page.keyboard.press('F3');
    await page.locator('#authors li', { hasText: 'Homerus (12)' }).click();
    await page.locator('#titles li', { hasText: 'Odyssea' }).click();
    await page.waitForFunction(() => /Odyssea/.test(document.getElementById('read-title').textContent));
    assert.match(await page.locator('#text tr').first().textContent(), /^1\.1ἄνδρα μοι ἔννεπε/);
  });

  await check('help-panel', async () => {
    await page.click('#btn-help');
    await page.waitForSelector('#help[open]');
    assert.match(await page.locator('#help').textContent(), /F6.*next match/);
  });

  assert.deepEqual(errors, []);
} catch (e) {
  failed = true;
  console.log(`not ok: ${e.message}`);
} finally {
  await browser.close();
  child.kill('SIGTERM');
}
process.exit(failed ? 1 : 0);
