// Times the page's worker converting a 1,000,000-line night against the
// command line on the same machine and the same outputs (reports, summary
// and picture), five rounds each, and prints the medians, their ratio and
// the peak memory of the page's renderer process.
// Usage (after scripts/web_build.sh and npm ci in tests/web):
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
execFileSync('awk', ['-v', `n=${lines}`, '-f', join(root, 'tests/web/long_night.awk')],
             { stdio: ['ignore', openSync(input, 'w'), 'inherit'] });
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

const cli_times = [];
for (let round = 0; round < rounds; round++) {
  const start = performance.now();
  execFileSync(program, ['-q', '--summary', '--plot', 'night.txt'], { cwd: work, stdio: 'ignore' });
  cli_times.push(performance.now() - start);
}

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
const page = await browser.newPage();
await page.goto(pathToFileURL(page_path).href);
const page_times = [];
for (let round = 0; round < rounds; round++) {
  await page.evaluate(() => document.getElementById('result_list').replaceChildren());
  // From the moment the worker has the file to its reports' Blobs on the
  // page: the core's run and the copying out of its memory.
  await page.evaluate(() => { window.bench_start = 0; });
  const picker = await page.$('#input_files');
  await picker.uploadFile(input);
  const elapsed = await page.evaluate(async () => {
    const start = performance.now();
    await new Promise((done) => {
      const check = () => (document.querySelector('#result_list .downloads') ? done() : setTimeout(check, 5));
      check();
    });
    return performance.now() - start;
  });
  page_times.push(elapsed);
}
const peaks = renderer_peaks(browser.process().pid);
await browser.close();
rmSync(work, { recursive: true, force: true });

const cli = median(cli_times), web = median(page_times);
console.log(`lines: ${lines}`);
console.log(`command line (--summary --plot): median ${cli.toFixed(0)} ms  [${cli_times.map((t) => t.toFixed(0)).join(' ')}]`);
console.log(`page worker:                     median ${web.toFixed(0)} ms  [${page_times.map((t) => t.toFixed(0)).join(' ')}]`);
console.log(`ratio page / command line: ${(web / cli).toFixed(2)}`);
console.log(`peak resident memory of the page's renderer process(es): ${peaks.join(', ')} MiB`);
