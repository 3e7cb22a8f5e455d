// Times the page converting a 1,000,000-line night against the command line
// on the same machine and the same outputs (reports, summary and picture),
// in turns, five rounds each: the page just opened (the core's memory still
// fresh) and the same page converting again (its memory reused). Prints the
// medians, their ratios and the peak memory of the page's renderer process.
// Usage (after cmake --build --preset web and npm ci in tests/web):
//   NODE_PATH=tests/web/node_modules node bench/web_speed.mjs PROGRAM [PAGE] [LINES]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, openSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const root = resolve(import.meta.dirname, '..');
const require = createRequire(join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const [program_arg, page_arg, lines_arg] = process.argv.slice(2);
if (!program_arg) throw new Error('usage: node bench/web_speed.mjs PROGRAM [PAGE] [LINES]');
const program = resolve(program_arg);
const page_path = resolve(page_arg ?? join(root, 'build/web/lumdat2std.html'));
const lines = lines_arg ?? '1000000';
const rounds = 5;

const work = mkdtempSync('/dev/shm/lumdat-web-speed.');
const input = join(work, 'night.txt');
execFileSync('awk', ['-v', `n=${lines}`, '-f', join(root, 'bench/long_night.awk')],
             { stdio: ['ignore', openSync(input, 'w'), 'inherit'] });
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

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

const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium',
                                         args: ['--no-sandbox', '--headless=new'] });

// The milliseconds from `start` (which starts a conversion in `page`) to
// the downloads offered: reading the file, the core's run, the result shown.
async function page_time(page, start) {
  await page.evaluate(() => {
    window.bench_done = new Promise((done) => {
      const started = performance.now();
      new MutationObserver((changes, observer) => {
        if (!document.querySelector('#result_list .downloads')) return;
        observer.disconnect();
        done(performance.now() - started);
      }).observe(document.getElementById('result_list'), { childList: true, subtree: true });
    });
  });
  await start();
  return page.evaluate(() => window.bench_done);
}

const cli_times = [], opened_times = [], again_times = [];
let page = null;
for (let round = 0; round < rounds; round++) {
  const start = performance.now();
  execFileSync(program, ['-q', '--summary', '--plot', 'night.txt'], { cwd: work, stdio: 'ignore' });
  cli_times.push(performance.now() - start);

  await page?.close();
  page = await browser.newPage();
  await page.goto(pathToFileURL(page_path).href);
  await page.waitForFunction(() => document.getElementById('reference_magnitude_edit').getAttribute('aria-invalid') === 'false');
  const picker = await page.$('#input_files');
  opened_times.push(await page_time(page, () => picker.uploadFile(input)));
  again_times.push(await page_time(page, () => page.click('#again_button')));
}
const peaks = renderer_peaks(browser.process().pid);
await browser.close();
rmSync(work, { recursive: true, force: true });

const cli = median(cli_times), opened = median(opened_times), again = median(again_times);
const listed = (times) => times.map((t) => t.toFixed(0)).join(' ');
console.log(`lines: ${lines}`);
console.log(`command line (-q --summary --plot): median ${cli.toFixed(0)} ms  [${listed(cli_times)}]`);
console.log(`page just opened:                   median ${opened.toFixed(0)} ms  [${listed(opened_times)}]`);
console.log(`page converting again:              median ${again.toFixed(0)} ms  [${listed(again_times)}]`);
console.log(`ratio page / command line: ${(opened / cli).toFixed(2)} just opened, ${(again / cli).toFixed(2)} again`);
console.log(`peak resident memory of the page's renderer process(es): ${peaks.join(', ')} MiB`);
