// Times the page in headless Chromium against the command line on the same
// machine and the same outputs (reports, summary and picture), and measures
// the memory of the page's renderer.
//   - 1,000,000 lines, five rounds in turns with the command line: the page
//     just opened (the core's memory still fresh) and the same page
//     converting again; medians and their ratios.
//   - A night of 2,000 lines picked on a page opened two seconds before,
//     from the pick to its reports shown; five rounds, median.
//   - With --many: 30 files of 1,000,000 lines picked at once, on a browser
//     of its own: all converted, the time and the renderer's peak memory.
//   - With --huge: one file of some 2 GB (33,000,000 lines), the same.
// Usage (after cmake --build --preset web and npm ci in tests/web):
//   node bench/web_speed.mjs [--many] [--huge] PROGRAM [PAGE]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, openSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const root = resolve(import.meta.dirname, '..');
const require = createRequire(join(root, 'tests/web/bench.js'));
const puppeteer = require('puppeteer-core');
const flags = process.argv.slice(2).filter((argument) => argument.startsWith('--'));
const [program_arg, page_arg] = process.argv.slice(2).filter((argument) => !argument.startsWith('--'));
if (!program_arg) throw new Error('usage: node bench/web_speed.mjs [--many] [--huge] PROGRAM [PAGE]');
const program = resolve(program_arg);
const page_url = pathToFileURL(resolve(page_arg ?? join(root, 'build/web/lumdat2std.html'))).href;
const rounds = 5;

const work = mkdtempSync('/dev/shm/lumdat-web-speed.');
// Writes a night of `lines` lines (bench/long_night.awk) as `name`.
function night_make(name, lines) {
  const path = join(work, name);
  execFileSync('awk', ['-v', `n=${lines}`, '-f', join(root, 'bench/long_night.awk')],
               { stdio: ['ignore', openSync(path, 'w'), 'inherit'] });
  return path;
}
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const listed = (times) => times.map((t) => t.toFixed(0)).join(' ');
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// The peak resident memory of every renderer of the browser, in MiB.
function renderer_peaks(browser_pid) {
  const peaks = [];
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      const parent = +/PPid:\s+(\d+)/.exec(status)[1];
      if (!command.includes('--type=renderer')) continue;
      const ancestors = readFileSync(`/proc/${parent}/status`, 'utf8');
      const grandparent = +/PPid:\s+(\d+)/.exec(ancestors)[1];
      if (parent !== browser_pid && grandparent !== browser_pid) continue;
      peaks.push(Math.round(+/VmHWM:\s+(\d+)/.exec(status)[1] / 1024));
    } catch { /* gone meanwhile */ }
  }
  return peaks;
}

function browser_launch() {
  return puppeteer.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--headless=new'] });
}

// Opens the page in `browser` and waits until its values are checked.
async function page_open(browser) {
  const page = await browser.newPage();
  await page.goto(page_url);
  await page.waitForFunction(() => document.getElementById('reference_magnitude_edit').getAttribute('aria-invalid') === 'false');
  return page;
}

// The milliseconds from `start` (which starts converting `count` files in
// `page`) until every one shows its downloads or its error.
async function page_time(page, start, count = 1) {
  await page.evaluate((count) => {
    window.bench_done = new Promise((done) => {
      const started = performance.now();
      new MutationObserver((changes, observer) => {
        const items = document.querySelectorAll('#result_list > li');
        if (items.length < count || ![...items].every((li) => li.querySelector('.downloads, .error'))) return;
        observer.disconnect();
        done(performance.now() - started);
      }).observe(document.getElementById('result_list'), { childList: true, subtree: true });
    });
  }, count);
  await start();
  return page.evaluate(() => window.bench_done);
}

async function picked_time(page, paths) {
  const picker = await page.$('#input_files');
  return page_time(page, () => picker.uploadFile(...paths), paths.length);
}

// The converted and failed files shown, and the first failure's words.
function outcome(page) {
  return page.evaluate(() => ({
    converted: document.querySelectorAll('#result_list .downloads').length,
    failed: document.querySelectorAll('#result_list .error').length,
    message: document.querySelector('#result_list .error')?.textContent ?? '',
  }));
}

{
  const input = night_make('night.txt', 1_000_000);
  const short_night = night_make('short.txt', 2_000);
  const browser = await browser_launch();
  const cli_times = [], opened_times = [], again_times = [], short_times = [];
  let page = null;
  for (let round = 0; round < rounds; round++) {
    const start = performance.now();
    execFileSync(program, ['-q', '--summary', '--plot', 'night.txt'], { cwd: work, stdio: 'ignore' });
    cli_times.push(performance.now() - start);

    await page?.close();
    page = await page_open(browser);
    opened_times.push(await picked_time(page, [input]));
    again_times.push(await page_time(page, () => page.click('#again_button')));

    await page.close();
    page = await browser.newPage();
    await page.goto(page_url);
    await pause(2000);
    short_times.push(await picked_time(page, [short_night]));
  }
  const peaks = renderer_peaks(browser.process().pid);
  await browser.close();

  const cli = median(cli_times), opened = median(opened_times), again = median(again_times);
  console.log('lines: 1000000');
  console.log(`command line (-q --summary --plot): median ${cli.toFixed(0)} ms  [${listed(cli_times)}]`);
  console.log(`page just opened:                   median ${opened.toFixed(0)} ms  [${listed(opened_times)}]`);
  console.log(`page converting again:              median ${again.toFixed(0)} ms  [${listed(again_times)}]`);
  console.log(`ratio page / command line: ${(opened / cli).toFixed(2)} just opened, ${(again / cli).toFixed(2)} again`);
  console.log(`2,000 lines on a page opened 2 s before: median ${median(short_times).toFixed(0)} ms  [${listed(short_times)}]`);
  console.log(`peak resident memory of the page's renderer process(es): ${peaks.join(', ')} MiB`);
}

// Picks `paths` at once on a browser of its own; prints the time, what
// converted and the renderer's peak.
async function batch_measure(label, paths) {
  const browser = await browser_launch();
  const page = await page_open(browser);
  const time = await picked_time(page, paths);
  const shown = await outcome(page);
  const peaks = renderer_peaks(browser.process().pid);
  await browser.close();
  console.log(`${label}: ${shown.converted} converted, ${shown.failed} failed${shown.message ? ` (${shown.message})` : ''}` +
              ` in ${(time / 1000).toFixed(1)} s; renderer peak ${Math.max(...peaks)} MiB`);
}

if (flags.includes('--many')) {
  const paths = [join(work, 'night.txt')];
  for (let i = 1; i < 30; i++) {
    const path = join(work, `night${i}.txt`);
    execFileSync('cp', [paths[0], path]);
    paths.push(path);
  }
  await batch_measure('30 x 1,000,000 lines picked at once', paths);
  for (const path of paths.slice(1)) rmSync(path);
}

if (flags.includes('--huge')) {
  rmSync(join(work, 'night.txt'));
  const huge = night_make('huge.txt', 33_000_000);
  const start = performance.now();
  execFileSync(program, ['-q', '--summary', '--plot', 'huge.txt'], { cwd: work, stdio: 'ignore' });
  console.log(`command line on ${(statSync(huge).size / 1e9).toFixed(2)} GB: ${((performance.now() - start) / 1000).toFixed(1)} s`);
  for (const name of ['huge.std', 'huge.vst', 'huge.svg']) rmSync(join(work, name));
  await batch_measure('one file of 33,000,000 lines', [huge]);
}
rmSync(work, { recursive: true, force: true });
