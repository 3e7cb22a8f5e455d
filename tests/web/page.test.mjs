// The lumdat2std page in real browsers, Chromium and Firefox: its reports
// and messages against the command line's on the same inputs, the eclipse
// timer's minimum, table of minima and O-C diagram, drop, zip, remembered
// values, Japanese texts, a main thread that never stalls, more than the
// converter's memory holds, and no network at all.
// Environment: LUMDAT_PAGE (the built page), LUMDAT_CAPPED_PAGE (the same
// with its memory capped), LUMDAT_PROGRAM (the command line),
// LUMDAT_SOURCE_DIR (the project), LUMDAT_SCREENSHOT (optional: where the
// sample night's screenshot goes; the eclipse night's, in English and in
// Japanese, and the O-C diagram's go beside it as web_eclipse.png,
// web_eclipse_ja.png and web_oc.png).
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, rmSync, copyFileSync, openSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { runInNewContext } from 'node:vm';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const source_dir = resolve(process.env.LUMDAT_SOURCE_DIR ??
                           join(dirname(fileURLToPath(import.meta.url)), '../..'));
const page_path = resolve(process.env.LUMDAT_PAGE ?? join(source_dir, 'build/web/lumdat2std.html'));
const program = resolve(process.env.LUMDAT_PROGRAM ?? join(source_dir, 'build/ci/cli/lumdat2std'));
const page_url = pathToFileURL(page_path).href;
const capped_page_path = resolve(process.env.LUMDAT_CAPPED_PAGE ?? join(dirname(page_path), 'lumdat2std_capped.html'));
const sample_path = join(source_dir, 'examples/lumdat.txt');

let browser;
let firefox;
let work;
const foreign_requests = [];  // every request not to file:, data: or blob:

// Headless Chromium takes the page's languages from --accept-lang, a
// browser window from --lang and the environment. Downloads are refused
// unless a test lets them land.
async function browser_launch(language) {
  const launched = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--headless=new', `--lang=${language}`, `--accept-lang=${language}`],
    env: { ...process.env, LANGUAGE: language, LANG: `${language.replace('-', '_')}.UTF-8` },
  });
  await launched.defaultBrowserContext().setDownloadBehavior({ policy: 'deny' });
  return launched;
}

// Debian's Firefox ESR, driven over WebDriver BiDi.
function firefox_launch() {
  return puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
                            extraPrefsFirefox: { 'intl.accept_languages': 'en-US' } });
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'lumdat-page-'));
  browser = await browser_launch('en-US');
  firefox = await firefox_launch();
});

after(async () => {
  await browser?.close();
  await firefox?.close();
  rmSync(work, { recursive: true, force: true });
  assert.deepEqual(foreign_requests, [], 'the page asked the network');
});

// The browsers every byte comparison runs in, by name.
const browsers = { chromium: () => browser, firefox: () => firefox };

// Opens the page in `in_browser`, watching every request it makes.
async function page_open(in_browser = browser, width = 1200, url = page_url) {
  const page = await in_browser.newPage();
  page.on('request', (request) => {
    if (!/^(file|data|blob):/.test(request.url())) foreign_requests.push(request.url());
  });
  page.on('pageerror', (error) => assert.fail(`page error: ${error.message}`));
  await page.setViewport({ width, height: 900 });
  await page.goto(url);
  return page;
}

// The page as a browser without JavaScript Promise Integration runs it: its
// worker reads each file in pieces with FileReaderSync.
function page_without_waiting() {
  const html = readFileSync(page_path, 'utf8');
  const test = "const core_can_wait = typeof WebAssembly.Suspending === 'function' &&";
  assert.ok(html.includes(test), 'the page no longer asks for Promise Integration this way');
  const path = join(work, 'lumdat2std-without-waiting.html');
  writeFileSync(path, html.replace(test, 'const core_can_wait = false &&'));
  return pathToFileURL(path).href;
}

// Sets the page's values: `values` holds the form's names (as page.js
// reads them) with texts, and reference_is_comparison / aavso as booleans.
async function values_set(page, values) {
  await page.evaluate((values) => {
    const form = document.getElementById('values_form');
    for (const [name, value] of Object.entries(values)) {
      if (name === 'reference_is_comparison')
        document.getElementById(value ? 'comparison_radio' : 'check_radio').checked = true;
      else if (name === 'aavso') document.getElementById('aavso_check').checked = value;
      else if (name === 'minimum') document.getElementById('minimum_check').checked = value;
      else if (name === 'minima_table') document.getElementById('minima_table_check').checked = value;
      else if (name === 'aavso_date') document.getElementById(`aavso_${value}_radio`).checked = true;
      else if (name === 'aavso_merr') document.getElementById(`aavso_merr_${value}_radio`).checked = true;
      else form.elements[name].value = value;
    }
    form.dispatchEvent(new Event('input', { bubbles: true }));
    // As when a box is left: the values are checked.
    form.dispatchEvent(new FocusEvent('focusout', { bubbles: true }));
  }, values);
}

// Waits until every input shown has converted or failed, and returns what
// each shows: its name, its message, its texts and its downloads' bytes.
async function results_read(page, count) {
  await page.waitForFunction(
    (count) => document.querySelectorAll('#result_list > li').length >= count &&
      [...document.querySelectorAll('#result_list > li')].every((li) => li.querySelector('.downloads, .error')),
    { timeout: 60_000 }, count);
  // Each download as a person asks for it: a click, which has the worker
  // hand over the report, then the bytes the link downloads.
  for (const link of await page.$$('#result_list .downloads a')) {
    await link.click();
    await page.waitForFunction((a) => a.dataset.ready === 'true', { timeout: 30_000 }, link);
  }
  return page.evaluate(async () => {
    const bytes_of = async (url) => {
      const buffer = await (await fetch(url)).arrayBuffer();
      let text = '';
      for (const byte of new Uint8Array(buffer)) text += String.fromCharCode(byte);
      return btoa(text);
    };
    const items = [];
    for (const li of document.querySelectorAll('#result_list > li')) {
      const downloads = {};
      for (const a of li.querySelectorAll('.downloads a')) downloads[a.download] = await bytes_of(a.href);
      items.push({
        name: li.dataset.name,
        message: li.querySelector('.error .message')?.textContent ?? null,
        lines: li.querySelector('.lines')?.textContent ?? null,
        summary: li.querySelector('.summary')?.textContent ?? null,
        minimum: li.querySelector('.minimum')?.textContent ?? '',
        minimum_refusals: [...li.querySelectorAll('.minimum_refusal')].map((p) => p.textContent),
        std_first: li.querySelector('.std_first')?.textContent ?? null,
        downloads,
      });
    }
    return items;
  }).then((items) => items.map((item) => ({
    ...item,
    downloads: Object.fromEntries(Object.entries(item.downloads)
      .map(([name, base64]) => [name, Buffer.from(base64, 'base64')])),
  })));
}

async function files_pick(page, paths) {
  const input = await page.$('#input_files');
  await input.uploadFile(...paths);
}

// The command line's options for the page's `values`.
function cli_options(values) {
  const options = [];
  const named = { reference_magnitude: '--ref-mag', star_name: '--star', colour_code: '--color',
                  observer_code: '--observer', aavso_star_name: '--aavso-name',
                  aavso_observer_code: '--aavso-observer', comparison_label: '--comp-label',
                  check_label: '--check-label', chart: '--chart', right_ascension: '--ra',
                  declination: '--dec', utc_offset: '--utc-offset', aavso_date: '--aavso-date',
                  aavso_merr: '--aavso-merr', light_elements: '--elements', site: '--site',
                  minimum_from: '--minimum-from', minimum_to: '--minimum-to',
                  minimum_noise: '--minimum-noise', minimum_type: '--minimum-type' };
  // The eclipse timer's boxes left empty are options not given.
  const optional = ['light_elements', 'site', 'minimum_from', 'minimum_to', 'minimum_noise', 'minimum_type'];
  for (const [name, value] of Object.entries(values)) {
    if (name === 'reference_is_comparison') { if (!value) options.push('--check-star'); }
    else if (name === 'aavso') { if (value) options.push('--aavso'); }
    else if (name === 'minimum') { if (value) options.push('--minimum'); }
    // The page's new table is the command line's table missing.
    else if (name === 'minima_table') { if (value) options.push('--minima-table=minima.txt'); }
    else if (value === '' && optional.includes(name)) continue;
    // The page's JD date is the command line's without --aavso-date, and an
    // empty position is none.
    else if (value === '' && (name === 'right_ascension' || name === 'declination')) continue;
    else if ((name === 'aavso_date' && value === 'jd') || (name === 'aavso_merr' && value === 'na')) continue;
    // An empty AAVSO name or observer box on the page means "not given".
    else if (!(value === '' && (name === 'aavso_star_name' || name === 'aavso_observer_code')))
      options.push(`${named[name]}=${value}`);
  }
  return options;
}

// Runs the command line on `file_name` (in `folder`) with the page's
// `values` and --summary --plot: returns { status, message, summary,
// minimum_refusals, files } where files holds the reports it wrote and
// summary the summary and the minimum's lines; a night without a minimum
// is told, its reports written, as the page tells it.
function cli_run(folder, file_name, values) {
  const run = spawnSync(program, [...cli_options(values), '--summary', '--plot', file_name],
                        { cwd: folder, encoding: 'utf8' });
  const result = { status: run.status, message: null, summary: null, files: {}, stderr: run.stderr,
                   minimum_refusals: [] };
  const no_minimum = `lumdat2std: ${file_name}: no time of minimum`;
  if (run.status === 1 && values.minimum && run.stderr.startsWith(no_minimum)) {
    result.minimum_refusals = run.stderr.split('\n').filter((line) => line)
      .map((line) => line.replace(`lumdat2std: ${file_name}: `, ''));
  } else if (run.status !== 0) {
    result.message = run.stderr.split('\n')[0].replace(/^lumdat2std: /, '');
    return result;
  }
  result.summary = run.stdout.split('\n').slice(1).join('\n');
  const stem = file_name.replace(/\.[^.]*$/, '');
  for (const extension of ['std', 'vst', 'svg', ...(values.aavso ? ['aavso.txt'] : [])]) {
    const name = `${stem}.${extension}`;
    result.files[name] = readFileSync(join(folder, name));
  }
  return result;
}

// The command line's message as the page words it: "night1.txt:4: detail"
// becomes "night1.txt, line 4: detail"; a message without a line stays.
function page_wording(file_name, message) {
  const line = /^:(\d+)(?::(\d+))?: /.exec(message.slice(file_name.length));
  if (!message.startsWith(file_name) || !line) return message;
  const column = line[2] ? `, column ${line[2]}` : '';
  return `${file_name}, line ${line[1]}${column}: ${message.slice(file_name.length + line[0].length)}`;
}

// A night of `count` lines from a generator started at `start`: exposures in both
// layouts, every kind of line end, blank and junk lines.
function random_night(start, count) {
  let state = start >>> 0;
  const next = (n) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % n;
  };
  const two = (n) => String(n).padStart(2, '0');
  const ends = ['\r\n', '\n', '\r'];
  let text = '';
  for (let i = 0; i < count; i++) {
    const kind = next(20);
    let line;
    if (kind === 0) line = '';
    else if (kind === 1) line = 'junk ' + 'x'.repeat(next(70));
    else if (kind === 2) line = `${two(1 + next(28))}/${two(1 + next(12))}/0${next(10)} ${two(next(24))}:${two(next(60))}`;
    else {
      const date = `${two(1 + next(28))}/${two(1 + next(12))}/${two(next(30))}`;
      const time = `${two(next(24))}:${two(next(60))}:${two(next(60))}`;
      const exposure = String(1 + next(999)).padStart(3, '0');
      const mag = () => (-(5 + next(10000) / 1000)).toFixed(3);
      line = next(2)
        ? `${date} ${time} ${exposure}        ${(+mag()).toFixed(2).padStart(5)}       ${(+mag()).toFixed(2).padStart(5)} ${(+mag()).toFixed(2).padStart(10)}`
        : `${date} ${time} ${exposure}        ${mag()}      ${mag()}      ${mag().padStart(7)}`;
    }
    text += line + ends[next(3)];
  }
  return text;
}

const sample = readFileSync(sample_path, 'latin1');
const sample_lines = sample.split(/\r\n|\n|\r/).filter((l) => l !== '');

// Inputs the page must convert to the same bytes, or refuse with the same
// message, as the command line, each with the values it is run with; a
// refused value is told at its box (reference) or its section (aavso).
// The AAVSO observer code and star name the AAVSO report needs.
const aavso_identity = { aavso_star_name: 'RZ CAS', aavso_observer_code: 'XYZ' };

// The example eclipse night, and the same moved `days` later (0 to 9):
// each line's day of the month written anew.
const eclipse = readFileSync(join(source_dir, 'examples/eclipse.txt'), 'latin1');
function eclipse_night_moved(days) {
  return eclipse.split('\n').filter((line) => line)
    .map((line) => String(Number(line.slice(0, 2)) + days) + line.slice(2) + '\n').join('');
}
// RZ Cas with light elements near the example's made-up eclipse, seen from
// Tokyo, its minimum asked for.
const rz_cas = { star_name: 'RZ Cas', right_ascension: '02:48:55.5', declination: '+69:38:07' };
const eclipse_values = { ...rz_cas, light_elements: '2443200.30641,1.19524781', site: '35.6,139.7,40', minimum: true };

const comparison_cases = [
  { name: 'random_night.txt', text: random_night(20041115, 3000), values: {} },
  { name: 'cr_ends.txt', text: sample_lines.join('\r') + '\r', values: {} },
  { name: 'lf_ends.txt', text: sample_lines.join('\n'), values: {} },
  { name: 'crlf_ends.txt', text: sample_lines.join('\r\n') + '\r\n', values: { reference_is_comparison: false } },
  { name: 'junk_lines.txt', text: ['junk', '', '\t', sample_lines[0], '#####'].join('\n') + '\n', values: {} },
  { name: 'month_14.txt', text: [...sample_lines.slice(0, 3), '01/14/04 05:02:10 030        -8.12       -9.10     -10.21'].join('\n'), values: {},
    message: 'month_14.txt, line 4: month 14 is not a month (01 to 12)' },
  { name: 'night.with.dots.txt', text: sample, values: { reference_magnitude: ' +11. ', star_name: 'RZCAS', observer_code: 'Xyz', colour_code: 'V' } },
  { name: 'no_extension', text: sample, values: { aavso: true, chart: 'X27145AB', comparison_label: '110', check_label: '117', aavso_star_name: 'RZ CAS', aavso_observer_code: 'XYZ' } },
  // The star's position: the summary's BJD_TDB and HJD, the AAVSO report's HJD.
  { name: 'random_night_position.txt', text: random_night(4242, 3000),
    values: { right_ascension: '02:48:55.5', declination: '+69:38:07', aavso: true, aavso_date: 'hjd', ...aavso_identity } },
  { name: 'position_in_degrees.txt', text: sample,
    values: { right_ascension: '42.23125', declination: '69.6353', aavso: true, aavso_date: 'hjd', ...aavso_identity } },
  // MERR from the check star, in lines of two and of three decimals.
  { name: 'merr_check.txt', text: random_night(77, 3000),
    values: { aavso: true, aavso_merr: 'check', ...aavso_identity } },
  { name: 'merr_check_sample.txt', text: sample, values: { aavso: true, aavso_merr: 'check', ...aavso_identity } },
  { name: 'utc_offset.txt', text: sample, values: { utc_offset: '-5', aavso: true, ...aavso_identity } },
  { name: 'ref_not_a_number.txt', refused: ['reference_magnitude'], text: sample, values: { reference_magnitude: '1O.0' } },
  { name: 'ref_out_of_range.txt', refused: ['reference_magnitude'], text: sample, values: { reference_magnitude: '1e9' } },
  { name: 'ref_empty.txt', refused: ['reference_magnitude'], text: sample, values: { reference_magnitude: '' } },
  { name: 'ra_out_of_range.txt', refused: ['right_ascension'], text: sample,
    values: { right_ascension: '25:00:00', declination: '+69:38:07' } },
  { name: 'dec_alone.txt', refused: ['right_ascension'], text: sample, values: { declination: '+69:38:07' },
    messages: { right_ascension: "the star's right ascension is needed with its declination" } },
  { name: 'utc_offset_far.txt', refused: ['utc_offset'], text: sample, values: { utc_offset: '+15:00' } },
  // Every refusal at once, each at its box.
  { name: 'all_refused.txt', refused: ['right_ascension', 'declination', 'utc_offset', 'reference_magnitude'],
    text: sample, values: { right_ascension: 'north', declination: '+91', utc_offset: '+14:30', reference_magnitude: 'x' } },
  { name: 'aavso_colour.txt', refused: ['aavso'], text: sample, values: { aavso: true, colour_code: 'Hα', ...aavso_identity },
    messages: { aavso: 'colour code "Hα" has no AAVSO filter (accepted: U, B, V, Rc, Ic, CV, CR, TG)' } },
  { name: 'aavso_comma.txt', refused: ['aavso'], text: sample, values: { aavso: true, chart: 'X1,2', ...aavso_identity },
    messages: { aavso: 'chart "X1,2" contains the delimiter ","' } },
  { name: 'aavso_no_observer.txt', refused: ['aavso'], text: sample, values: { aavso: true, aavso_star_name: 'RZ CAS', aavso_observer_code: '' },
    messages: { aavso: 'the AAVSO report needs the AAVSO observer code' } },
  { name: 'aavso_no_name.txt', refused: ['aavso'], text: sample, values: { aavso: true, aavso_star_name: '', aavso_observer_code: 'XYZ' },
    messages: { aavso: 'the AAVSO report needs the AAVSO star name' } },
  { name: 'aavso_hjd_without_position.txt', refused: ['aavso'], text: sample, values: { aavso: true, aavso_date: 'hjd', ...aavso_identity },
    messages: { aavso: "the AAVSO report's HJD date needs the star's right ascension and declination" } },
  // The time of minimum, with the light elements and the site, and with
  // each of its bounds, noise and type given.
  { name: 'eclipse.txt', text: eclipse, values: eclipse_values },
  { name: 'eclipse_moved_3.txt', text: eclipse_night_moved(3),
    values: { ...rz_cas, site: '35.6,139.7,40', minimum: true, minimum_from: '21:30', minimum_to: '15:30 UT',
              minimum_noise: '0.008', minimum_type: 'secondary' } },
  { name: 'eclipse_moved_6.txt', text: eclipse_night_moved(6),
    values: { ...eclipse_values, minimum_from: '2459966.0', minimum_type: 'primary', aavso: true, ...aavso_identity } },
  // A night without a dip: told beside its reports, which stand.
  { name: 'no_dip.txt', text: sample, values: { minimum: true } },
  { name: 'eclipse_refused.txt', text: eclipse,
    refused: ['minimum_from', 'minimum_to', 'minimum_noise', 'light_elements', 'site'],
    values: { ...eclipse_values, minimum_from: 'noon', minimum_to: '25:99', minimum_noise: '-1',
              light_elements: '2443200.3', site: '91,0' },
    messages: {
      minimum_from: 'start of the minimum\'s points "noon" is neither hh:mm (local time), hh:mm UT nor a Julian Date',
      minimum_to: 'end of the minimum\'s points "25:99" is neither hh:mm (local time), hh:mm UT nor a Julian Date',
      minimum_noise: 'noise of one point "-1" is not a magnitude above 0 and at most 10',
      light_elements: 'light elements "2443200.3" are not M0,P or M0,P,SCALE',
      site: 'site "91,0": the latitude "91" is not degrees from -90 to +90',
    } },
  // What the elements, the site and the table need, as on the command line.
  { name: 'eclipse_without_position.txt', text: eclipse, refused: ['light_elements', 'site', 'minima_table'],
    values: { ...eclipse_values, right_ascension: '', declination: '', minima_table: true },
    messages: {
      light_elements: "the light elements need the star's right ascension and declination",
      site: "the observer's site needs the star's right ascension and declination",
      minima_table: "the table of minima needs the star's right ascension and declination",
    } },
  // A box no ticked output uses is not read, where the command line
  // refuses its option: the page converts as the command line does without
  // them (`unread`).
  { name: 'boxes_unread.txt', text: eclipse, unread: ['light_elements', 'minima_table', 'minimum_from', 'minimum_noise'],
    values: { ...eclipse_values, minimum: false, minima_table: true, light_elements: '2443200.3',
              minimum_from: 'noon', minimum_noise: '-1' } },
];

// RZ Cas, the sample night's star.
const sample_star = { right_ascension: '02:48:55.5', declination: '+69:38:07' };

test('the sample night gives the reports, summary, picture and AAVSO report the command line writes', async () => {
  const page = await page_open();
  await values_set(page, { aavso: true, aavso_date: 'hjd', ...sample_star, ...aavso_identity });
  await files_pick(page, [sample_path]);
  // The first click on a report has the worker hand it over, then it
  // lands on disk with the same bytes.
  await page.waitForSelector('#result_list .downloads');
  const landed = mkdtempSync(join(work, 'downloads-'));
  await browser.defaultBrowserContext().setDownloadBehavior({ policy: 'allow', downloadPath: landed });
  await page.click('#result_list .downloads a[download="lumdat.vst"]');
  let on_disk = null;
  for (let wait = 0; wait < 100 && !on_disk; wait++) {
    await new Promise((done) => setTimeout(done, 100));
    try { on_disk = readFileSync(join(landed, 'lumdat.vst')); } catch { /* not yet */ }
  }
  await browser.defaultBrowserContext().setDownloadBehavior({ policy: 'deny' });
  assert.deepEqual(on_disk, readFileSync(join(source_dir, 'tests/data/lumdat.vst')));
  const [result] = await results_read(page, 1);
  assert.equal(result.message, null);
  assert.equal(result.lines, '12 lines converted');
  assert.deepEqual(result.downloads['lumdat.std'], readFileSync(join(source_dir, 'tests/data/lumdat.std')));
  assert.deepEqual(result.downloads['lumdat.vst'], readFileSync(join(source_dir, 'tests/data/lumdat.vst')));
  copyFileSync(sample_path, join(work, 'lumdat.txt'));
  const cli = cli_run(work, 'lumdat.txt', { aavso: true, aavso_date: 'hjd', ...sample_star, ...aavso_identity });
  assert.match(cli.summary, /BJD_TDB/);
  assert.equal(cli.status, 0);
  assert.equal(result.summary, cli.summary);
  assert.deepEqual(result.downloads['lumdat.svg'], cli.files['lumdat.svg']);
  assert.deepEqual(result.downloads['lumdat.aavso.txt'], cli.files['lumdat.aavso.txt']);
  // The picture is shown, not only offered.
  const shown = await page.$eval('#result_list img.curve', (img) => img.complete && img.naturalWidth);
  assert.equal(shown, 800);
  if (process.env.LUMDAT_SCREENSHOT) {
    await page.screenshot({ path: process.env.LUMDAT_SCREENSHOT, fullPage: true });
  }
  await page.close();
});

// Converts every comparison case on the page at `url` and the command line.
async function comparison_check(in_browser, url) {
  const page = await page_open(in_browser, 1200, url);
  for (const row of comparison_cases) {
    const folder = mkdtempSync(join(work, 'case-'));
    writeFileSync(join(folder, row.name), row.text, 'latin1');
    const cli = cli_run(folder, row.name, Object.fromEntries(
      Object.entries(row.values).filter(([name]) => !row.unread?.includes(name))));
    await page.evaluate(() => document.getElementById('result_list').replaceChildren());
    await values_set(page, { reference_is_comparison: true, aavso: false, reference_magnitude: '10.0',
                             star_name: 'CASRZ', colour_code: 'Rc', observer_code: 'Abc',
                             aavso_star_name: '', aavso_observer_code: '', comparison_label: 'na',
                             check_label: 'na', chart: 'na', right_ascension: '', declination: '',
                             utc_offset: '+09:00', aavso_date: 'jd', aavso_merr: 'na', light_elements: '',
                             site: '', minimum: false, minimum_from: '', minimum_to: '', minimum_noise: '',
                             minimum_type: '', minima_table: false, ...row.values });
    await files_pick(page, [join(folder, row.name)]);
    const [result] = await results_read(page, 1);
    if (cli.message === null) {
      assert.equal(result.message, null, `${row.name}: ${result.message}`);
      assert.deepEqual(Object.keys(result.downloads).sort(), Object.keys(cli.files).sort(), row.name);
      for (const [name, bytes] of Object.entries(cli.files))
        assert.ok(result.downloads[name].equals(bytes), `${row.name}: ${name} differs`);
      assert.equal(result.summary + result.minimum, cli.summary, row.name);
      assert.deepEqual(result.minimum_refusals, cli.minimum_refusals, row.name);
      if (row.values.minimum && !result.minimum_refusals.length) assert.match(result.minimum, /minima list/, row.name);
      continue;
    }
    // Refused or failed: nothing offered, and the command line's words.
    assert.deepEqual(result.downloads, {}, row.name);
    if (row.refused) {
      // Each refusal at its box, in the command line's words (where it has
      // the same value; its own options elsewhere), all at once.
      const told = cli.stderr.split('\n').filter((line) => line && !line.startsWith('Try '))
        .map((line) => line.replace(/^lumdat2std: /, ''));
      const expected = {};
      row.refused.forEach((box, i) => { expected[box] = row.messages?.[box] ?? told[i]; });
      const shown = await page.evaluate(() => Object.fromEntries(
        [...document.querySelectorAll('.field_message')].filter((p) => !p.hidden)
          .map((p) => [p.id.replace(/_message$/, ''), p.textContent])));
      assert.deepEqual(shown, expected, row.name);
      const marked = await page.evaluate((refused) => ({
        marked: [...document.querySelectorAll('input[aria-invalid=true]')].map((edit) => edit.id.replace(/_edit$/, '')),
        boxes: refused.filter((box) => document.querySelector(`input#${box}_edit`)),
      }), row.refused);
      assert.deepEqual(marked.marked.sort(), marked.boxes.sort(), row.name);
    } else {
      assert.equal(result.message, page_wording(row.name, cli.message), row.name);
      if (row.message) assert.equal(result.message, row.message);
    }
  }
  // Values the core takes clear the marks.
  await values_set(page, { reference_magnitude: '10.0', aavso: false, aavso_date: 'jd', aavso_merr: 'na', right_ascension: '',
                           declination: '', utc_offset: '+09:00', light_elements: '', site: '', minimum: false,
                           minima_table: false });
  await page.waitForFunction(() => document.querySelectorAll('input[aria-invalid=true]').length === 0);
  await page.evaluate(() => localStorage.clear());
  await page.close();
}

// The bytes `link` (a selector) downloads, once it offers them.
async function link_bytes(page, link) {
  await page.waitForSelector(`${link}:not([hidden])`);
  const base64 = await page.$eval(link, async (a) => {
    const buffer = await (await fetch(a.href)).arrayBuffer();
    let text = '';
    for (const byte of new Uint8Array(buffer)) text += String.fromCharCode(byte);
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// Picks the table of minima at `path` and waits until the page shows it.
async function table_pick(page, path) {
  await (await page.$('#minima_table_file')).uploadFile(path);
  const name = path.replace(/^.*\//, '');
  await page.waitForFunction((name) => document.getElementById('minima_table_shown').textContent.includes(name),
                             {}, name);
}

// A table of minima round trip, as the command line keeps it: a night
// converted into a new table, that table downloaded and picked again, two
// more nights in one pick added in turn, then its O-C diagram; a table
// that is not one is told at its control with its line.
async function table_check(in_browser, screenshot) {
  const folder = mkdtempSync(join(work, 'table-'));
  const nights = [0, 2, 4].map((days) => {
    writeFileSync(join(folder, `night${days}.txt`), eclipse_night_moved(days), 'latin1');
    return `night${days}.txt`;
  });
  // The command line, night after night, into table.txt.
  const cli_table = [];
  for (const night of nights) {
    const run = spawnSync(program, [...cli_options({ ...eclipse_values, minima_table: false }), '--minima-table=table.txt',
                                    night], { cwd: folder, encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    cli_table.push(readFileSync(join(folder, 'table.txt')));
  }
  const oc = spawnSync(program, [...cli_options({ ...rz_cas, light_elements: eclipse_values.light_elements }),
                                 '--minima-table=table.txt', '--oc-plot=oc.svg'], { cwd: folder, encoding: 'utf8' });
  assert.equal(oc.status, 0, oc.stderr);

  const page = await page_open(in_browser);
  await values_set(page, { ...eclipse_values, minima_table: true });
  await page.click('#minima_table_new_button');
  await files_pick(page, [join(folder, nights[0])]);
  const [first] = await results_read(page, 1);
  assert.equal(first.message, null);
  assert.match(first.minimum, /minima list/);
  if (screenshot) await page.screenshot({ path: join(dirname(screenshot), 'web_eclipse.png'), fullPage: true });
  const made = await link_bytes(page, '#minima_table_link');
  assert.ok(made.equals(cli_table[0]), `the new table differs:\n${made}`);
  assert.equal(await page.$eval('#minima_table_link', (a) => a.download), 'minima.txt');
  // The table downloaded, picked again: the next two nights add to it in turn.
  writeFileSync(join(folder, 'kept.txt'), made);
  await table_pick(page, join(folder, 'kept.txt'));
  await page.evaluate(() => { document.getElementById('minima_table_link').hidden = true; });
  await files_pick(page, nights.slice(1).map((night) => join(folder, night)));
  await results_read(page, 3);
  const kept = await link_bytes(page, '#minima_table_link');
  assert.equal(await page.$eval('#minima_table_link', (a) => a.download), 'kept.txt');
  assert.ok(kept.equals(cli_table[2]), `the table kept differs:\n${kept}`);
  assert.equal(kept.toString().split('\n').filter((line) => line && !line.startsWith('#')).length, 3);
  // Its O-C diagram, with the elements fitted.
  await page.click('#oc_button');
  const picture = await link_bytes(page, '#oc_link');
  assert.ok(picture.equals(readFileSync(join(folder, 'oc.svg'))), 'the O-C diagram differs');
  const shown = await page.evaluate(() => ({ fit: document.getElementById('oc_fit').textContent,
                                             name: document.getElementById('oc_link').download,
                                             drawn: document.getElementById('oc_picture').naturalWidth }));
  assert.deepEqual(shown, { fit: oc.stdout.split('\n').slice(1).join('\n'), name: 'kept.oc.svg', drawn: 800 });

  // A table with a line the table cannot hold: told at once, and the night
  // is not converted, as the command line refuses it.
  const broken = cli_table[2].toString().replace(/\n(RZ Cas +)2459962\.\d+/, '\n$1245996x.08');
  writeFileSync(join(folder, 'broken.txt'), broken);
  const cli = spawnSync(program, [...cli_options(eclipse_values), '--minima-table=broken.txt', nights[0]],
                        { cwd: folder, encoding: 'utf8' });
  assert.equal(cli.status, 1);
  const told = page_wording('broken.txt', cli.stderr.split('\n')[0].replace(/^lumdat2std: /, ''));
  assert.match(told, /^broken\.txt, line \d+(, column \d+)?: /);
  await table_pick(page, join(folder, 'broken.txt'));
  const table_message = () => page.evaluate(() => {
    const shown = document.getElementById('minima_table_message');
    return shown.hidden ? null : shown.textContent;
  });
  await page.waitForFunction(() => !document.getElementById('minima_table_message').hidden);
  assert.equal(await table_message(), told);
  await page.evaluate(() => document.getElementById('result_list').replaceChildren());
  await files_pick(page, [join(folder, nights[0])]);
  const [refused] = await results_read(page, 1);
  assert.equal(refused.message, 'the table of minima was refused (told at its control)');
  assert.deepEqual(refused.downloads, {});
  assert.equal(await table_message(), told);

  // A table kept elsewhere, drawn without a night: the picture and the
  // fitted elements the command line's.
  copyFileSync(join(source_dir, 'tests/data/minima_table.txt'), join(folder, 'rzcas.txt'));
  const elements = { light_elements: '2443200.3063,1.1952478' };
  const kept_oc = spawnSync(program, [...cli_options({ ...rz_cas, ...elements }), '--minima-table=rzcas.txt',
                                      '--oc-plot=rzcas.oc.svg'], { cwd: folder, encoding: 'utf8' });
  assert.equal(kept_oc.status, 0, kept_oc.stderr);
  await values_set(page, elements);
  await table_pick(page, join(folder, 'rzcas.txt'));
  await page.evaluate(() => { document.getElementById('oc_section').hidden = true; });
  await page.click('#oc_button');
  const drawn = await link_bytes(page, '#oc_link');
  assert.ok(drawn.equals(readFileSync(join(folder, 'rzcas.oc.svg'))), 'the O-C diagram of a kept table differs');
  assert.equal(await page.$eval('#oc_fit', (pre) => pre.textContent), kept_oc.stdout.split('\n').slice(1).join('\n'));
  if (screenshot) {
    await page.waitForFunction(() => document.getElementById('oc_picture').complete);
    const clip = await page.evaluate(() => {
      const top = document.getElementById('minimum_fields').getBoundingClientRect().top + window.scrollY - 8;
      const bottom = document.getElementById('oc_section').getBoundingClientRect().bottom + window.scrollY + 8;
      return { x: 0, y: top, width: document.documentElement.clientWidth, height: bottom - top };
    });
    await page.screenshot({ path: join(dirname(screenshot), 'web_oc.png'), clip, captureBeyondViewport: true });
  }
  // The values typed are the browser's: the next test starts afresh.
  await page.evaluate(() => localStorage.clear());
  await page.close();
}

for (const [name, in_browser] of Object.entries(browsers)) {
  describe(name, () => {
    test('a table of minima picked, added to night after night and downloaded, and its O-C diagram, are the command line\'s', () =>
      table_check(in_browser(), name === 'chromium' ? process.env.LUMDAT_SCREENSHOT : null));

    test('every input gives the bytes or the message the command line gives', () =>
      comparison_check(in_browser(), page_url));

    test('so it does where the file is read in pieces by FileReaderSync (no Promise Integration)', () =>
      comparison_check(in_browser(), page_without_waiting()));
  });
}

// The CRC-32 of `data`, from the trailer of its gzip (RFC 1952): Node 18,
// Debian 12's, has no zlib.crc32.
function crc32(data) {
  const gzip = gzipSync(data);
  return gzip.readUInt32LE(gzip.length - 8);
}

// Reads a stored zip archive: its entries' names and bytes, each checked
// against its CRC-32 and sizes.
function zip_read(bytes) {
  const entries = {};
  const end = bytes.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  assert.ok(end >= 0, 'no end of central directory');
  const count = bytes.readUInt16LE(end + 10);
  let at = bytes.readUInt32LE(end + 16);
  for (let i = 0; i < count; i++) {
    assert.equal(bytes.readUInt32LE(at), 0x02014b50);
    const crc = bytes.readUInt32LE(at + 16);
    const size = bytes.readUInt32LE(at + 24);
    const name_size = bytes.readUInt16LE(at + 28);
    const local = bytes.readUInt32LE(at + 42);
    const name = bytes.subarray(at + 46, at + 46 + name_size).toString('utf8');
    assert.equal(bytes.readUInt32LE(local), 0x04034b50);
    assert.equal(bytes.readUInt16LE(local + 8), 0, 'stored');
    const data_start = local + 30 + bytes.readUInt16LE(local + 26) + bytes.readUInt16LE(local + 28);
    const data = bytes.subarray(data_start, data_start + size);
    assert.equal(crc32(data), crc, `${name}: CRC-32`);
    entries[name] = data;
    at += 46 + name_size + bytes.readUInt16LE(at + 30) + bytes.readUInt16LE(at + 32);
  }
  return entries;
}

test('dropped files convert, and the zip holds every report of each, one name each', async () => {
  const page = await page_open();
  await values_set(page, { aavso: true, aavso_date: 'jd', ...aavso_identity });
  // Three nights the AAVSO report takes: the sample with three line ends.
  const second = sample_lines.join('\n') + '\n';
  const third = sample_lines.join('\r') + '\r';
  await page.evaluate((first, second, third) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([first], 'night1.txt'));
    transfer.items.add(new File([second], 'night2.dat'));
    transfer.items.add(new File([third], 'night2.txt'));
    const zone = document.getElementById('drop_zone');
    zone.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: transfer }));
    zone.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
  }, sample, second, third);
  const results = await results_read(page, 3);
  assert.deepEqual(results.map((r) => r.name), ['night1.txt', 'night2.dat', 'night2.txt']);
  await page.waitForSelector('#zip_link:not([hidden])');
  // While the zip is made, the page says so.
  await page.evaluate(() => {
    window.zip_busy_seen = false;
    new MutationObserver(() => {
      if (!document.getElementById('zip_status').hidden) window.zip_busy_seen = true;
    }).observe(document.getElementById('zip_status'), { attributes: true });
  });
  await page.click('#zip_link');
  await page.waitForFunction(() => document.getElementById('zip_link').dataset.ready === 'true');
  const zip = await page.$eval('#zip_link', async (a) => {
    const buffer = await (await fetch(a.href)).arrayBuffer();
    let text = '';
    for (const byte of new Uint8Array(buffer)) text += String.fromCharCode(byte);
    return { name: a.download, bytes: btoa(text) };
  });
  assert.equal(zip.name, 'lumdat2std-reports.zip');
  assert.ok(await page.evaluate(() => window.zip_busy_seen && document.getElementById('zip_status').hidden),
            'no busy cue while the zip was made, or one left after');
  const entries = zip_read(Buffer.from(zip.bytes, 'base64'));
  // The third input's reports have the second's names: numbered in the zip.
  const offered = Object.assign({}, results[0].downloads, results[1].downloads);
  for (const [name, bytes] of Object.entries(results[2].downloads))
    offered[name.replace(/^night2/, 'night2 (2)')] = bytes;
  assert.deepEqual(Object.keys(entries).sort(),
                   ['night1.aavso.txt', 'night1.std', 'night1.svg', 'night1.vst',
                    'night2 (2).aavso.txt', 'night2 (2).std', 'night2 (2).svg', 'night2 (2).vst',
                    'night2.aavso.txt', 'night2.std', 'night2.svg', 'night2.vst']);
  for (const [name, bytes] of Object.entries(entries)) assert.ok(bytes.equals(offered[name]), name);
  assert.deepEqual(entries['night1.std'], readFileSync(join(source_dir, 'tests/data/lumdat.std')));
  // Converted again, the earlier runs' reports are let go and the new ones
  // are the same.
  await page.click('#again_button');
  const again = await results_read(page, 3);
  assert.deepEqual(again.map((r) => r.downloads), results.map((r) => r.downloads));
  await page.close();
});

test('the values typed are there again after a reload', async () => {
  const page = await page_open();
  const typed = { reference_is_comparison: false, aavso: true, reference_magnitude: '11.25',
                  star_name: 'RZCAS', colour_code: 'V', observer_code: 'Xyz',
                  aavso_star_name: 'RZ CAS', aavso_observer_code: 'XYZ',
                  comparison_label: '110', check_label: '117', chart: 'X27145AB',
                  minimum: true, minima_table: true, minimum_from: '21:30', minimum_to: '15:30 UT',
                  minimum_noise: '0.008', minimum_type: 'secondary' };
  // Typed as a person would, then the rest set.
  await page.click('#star_name_edit', { clickCount: 3 });
  await page.keyboard.type('RZCAS');
  await values_set(page, typed);
  await page.reload();
  const shown = await page.evaluate(() => {
    const form = document.getElementById('values_form');
    const values = { reference_is_comparison: document.getElementById('comparison_radio').checked,
                     aavso: document.getElementById('aavso_check').checked,
                     minimum: document.getElementById('minimum_check').checked,
                     minima_table: document.getElementById('minima_table_check').checked };
    for (const name of ['reference_magnitude', 'star_name', 'colour_code', 'observer_code',
                        'aavso_star_name', 'aavso_observer_code', 'comparison_label', 'check_label', 'chart',
                        'minimum_from', 'minimum_to', 'minimum_noise', 'minimum_type'])
      values[name] = form.elements[name].value;
    return values;
  });
  assert.deepEqual(shown, typed);
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

test('a browser set to Japanese shows Japanese texts and the same reports', async () => {
  const japanese = await browser_launch('ja');
  try {
    const page = await page_open(japanese);
    const texts = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      label: document.querySelector('label[for=reference_magnitude_edit]').textContent,
      pick: document.querySelector('label[for=input_files]').textContent,
    }));
    assert.deepEqual(texts, { lang: 'ja', label: '基準星の等級', pick: 'ファイルを選ぶ…' });
    await files_pick(page, [sample_path]);
    const [result] = await results_read(page, 1);
    assert.equal(result.lines, '12 行を変換しました');
    assert.deepEqual(result.downloads['lumdat.std'], readFileSync(join(source_dir, 'tests/data/lumdat.std')));
    assert.deepEqual(result.downloads['lumdat.vst'], readFileSync(join(source_dir, 'tests/data/lumdat.vst')));
  } finally {
    await japanese.close();
  }
});

test('in Japanese the page\'s texts, summary, minimum, messages and picture shown are Japanese, its reports the command line\'s', async () => {
  const japanese = await browser_launch('ja');
  try {
    const page = await page_open(japanese);
    await values_set(page, eclipse_values);
    const labels = await page.evaluate(() => ({
      elements: document.querySelector('label[for=light_elements_edit]').textContent,
      legend: document.querySelector('#minimum_fields legend').textContent,
    }));
    assert.deepEqual(labels, { elements: '光度要素', legend: '極小時刻' });
    const folder = mkdtempSync(join(work, 'ja-'));
    writeFileSync(join(folder, 'eclipse.txt'), eclipse, 'latin1');
    await files_pick(page, [join(folder, 'eclipse.txt')]);
    const [result] = await results_read(page, 1);
    const cli = cli_run(folder, 'eclipse.txt', eclipse_values);
    // The summary and the minimum worded in Japanese, with every number the
    // command line prints; the reports and the picture downloaded are the
    // command line's bytes.
    const shown = result.summary + result.minimum;
    for (const words of ['観測夜', '露出数', '極小時刻', 'エアマス', '対称な曲線の当てはめ'])
      assert.ok(shown.includes(words), `${words} not in ${shown}`);
    assert.doesNotMatch(shown, /night date|exposures|minimum error|local/);
    const numbers = (text) => text.match(/[-+]?\d+(?:[.:\-]\d+)*/g);
    const left = [...numbers(shown)];
    for (const number of numbers(cli.summary)) {
      const at = left.indexOf(number);
      assert.notEqual(at, -1, `${number} of the command line not in ${shown}`);
      left.splice(at, 1);
    }
    for (const [name, bytes] of Object.entries(cli.files))
      assert.ok(result.downloads[name]?.equals(bytes), `${name} is not the command line's`);
    // The light curve shown has Japanese words; the one downloaded is the
    // command line's, in English.
    const curve_shown = await page.$eval('#result_list img.curve', async (img) => (await fetch(img.src)).text());
    assert.match(curve_shown, /極小/);
    assert.match(curve_shown, /<\/svg>\n$/);
    // A refused value told in Japanese at its box.
    await values_set(page, { reference_magnitude: '11,07' });
    await page.waitForFunction(() => !document.getElementById('reference_magnitude_message').hidden);
    const told = await page.$eval('#reference_magnitude_message', (p) => p.textContent);
    assert.match(told, /11,07/);
    assert.match(told, /[\u3040-\u30ff\u4e00-\u9fff]/, told);
    await values_set(page, { reference_magnitude: '10.0' });
    if (process.env.LUMDAT_SCREENSHOT)
      await page.screenshot({ path: join(dirname(process.env.LUMDAT_SCREENSHOT), 'web_eclipse_ja.png'), fullPage: true });
  } finally {
    await japanese.close();
  }
});

test('ticking the AAVSO report refuses nothing until a box is left', async () => {
  const page = await page_open();
  const aavso_message = () => page.$eval('#aavso_message', (p) => (p.hidden ? null : p.textContent));
  await page.click('#aavso_check');
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await aavso_message(), null);
  // Into the observer code's box and out of it, typing nothing.
  await page.focus('#aavso_observer_edit');
  await page.keyboard.press('Tab');
  await page.waitForFunction(() => !document.getElementById('aavso_message').hidden);
  assert.match(await aavso_message(), /AAVSO observer code/);
  await page.click('#aavso_check');
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

test('the page works from 360 pixels wide without scrolling sideways, by keyboard', async () => {
  const page = await page_open(browser, 360);
  const overflow = () => page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.ok(await overflow() <= 0, `${await overflow()} px wider than the window`);
  // Every control has a name a screen reader reads.
  const unnamed = await page.evaluate(() => [...document.querySelectorAll('input, button, a')]
    .filter((control) => !control.hidden && control.type !== 'radio' && control.type !== 'checkbox' &&
      !control.labels?.length && !control.getAttribute('aria-label') && !control.textContent.trim())
    .map((control) => control.id || control.outerHTML));
  assert.deepEqual(unnamed, []);
  // Tab reaches the file picker, whose button then shows a focus ring.
  let reached = false;
  for (let i = 0; i < 40 && !reached; i++) {
    await page.keyboard.press('Tab');
    reached = await page.evaluate(() => document.activeElement?.id === 'input_files');
  }
  assert.ok(reached, 'Tab never reaches the file picker');
  const ring = await page.$eval('label[for=input_files]', (label) => getComputedStyle(label).outlineStyle);
  assert.notEqual(ring, 'none', 'no focus ring on "Choose files…"');
  // A long file name converted: its download buttons wrap.
  const long_name = join(work, `${'a_very_long_night_file_name_'.repeat(4)}.txt`);
  copyFileSync(sample_path, long_name);
  await files_pick(page, [long_name]);
  await page.waitForSelector('#result_list .downloads');
  assert.ok(await overflow() <= 0, `${await overflow()} px wider than the window after a long name`);
  // Space on a download button asks for it, as Enter or a click does.
  await page.focus('#result_list .downloads a');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.querySelector('#result_list .downloads a').dataset.ready === 'true',
                             { timeout: 10_000 });
  await page.close();
});

test('a 1,000,000-line file converts without a long task on the page', async () => {
  const input = join(work, 'long.txt');
  execFileSync('awk', ['-v', 'n=1000000', '-f', join(source_dir, 'bench/long_night.awk')],
               { stdio: ['ignore', openSync(input, 'w'), 'inherit'] });
  const page = await browser.newPage();
  page.on('request', (request) => {
    if (!/^(file|data|blob):/.test(request.url())) foreign_requests.push(request.url());
  });
  await page.evaluateOnNewDocument(() => {
    window.long_tasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.long_tasks.push(Math.round(entry.duration));
    }).observe({ type: 'longtask' });
  });
  await page.goto(page_url);
  await new Promise((done) => setTimeout(done, 500));  // the page's own start
  await page.evaluate(() => { window.long_tasks.length = 0; window.progress_seen = 0;
    new MutationObserver(() => { const p = document.querySelector('#result_list progress');
      if (p && p.value > 0 && p.value < 1) window.progress_seen++; })
      .observe(document.body, { subtree: true, attributes: true, childList: true }); });
  await files_pick(page, [input]);
  await page.waitForSelector('#result_list li .downloads', { timeout: 90_000 });
  await new Promise((done) => setTimeout(done, 300));
  const seen = await page.evaluate(() => ({ long_tasks: window.long_tasks, progress: window.progress_seen > 0,
    lines: document.querySelector('#result_list .lines').textContent }));
  assert.equal(seen.lines, '1,000,000 lines converted');
  assert.ok(seen.progress, 'no progress shown');
  assert.deepEqual(seen.long_tasks, [], 'long tasks on the main thread (ms)');
  await page.close();
});

test('a zip past 32 bits is written in zip64, which a zip reader reads', () => {
  // zip_make as the worker runs it, with the zip64 threshold lowered so
  // that the later entries, and the directory's end, need it.
  const context = { Blob, TextEncoder, BigInt, Uint32Array, Uint8Array, DataView, ArrayBuffer };
  runInNewContext(readFileSync(join(source_dir, 'web/zip_write.js'), 'utf8') +
                  '\nthis.zip_make = zip_make; this.crc32_update = crc32_update;', context);
  const contents = { 'a.std': 'first\r\n'.repeat(20), 'b (2).aavso.txt': 'second\r\n'.repeat(30), 'c.svg': '' };
  const entries = Object.entries(contents).map(([name, text]) => {
    const bytes = Buffer.from(text);
    return { name, blob: new Blob([bytes]), crc: context.crc32_update(0, bytes) };
  });
  return context.zip_make(entries, new Date(2026, 0, 2, 3, 4, 6), 150).arrayBuffer().then((buffer) => {
    const path = join(work, 'zip64.zip');
    writeFileSync(path, Buffer.from(buffer));
    const read = spawnSync('/usr/bin/python3', ['-c', `
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    print(json.dumps({i.filename: [z.read(i).decode(), i.date_time[:5], i.extract_version] for i in z.infolist()}))
`, path], { encoding: 'utf8' });
    assert.equal(read.status, 0, read.stderr);
    const listed = JSON.parse(read.stdout);
    assert.deepEqual(Object.keys(listed), Object.keys(contents));
    for (const [name, text] of Object.entries(contents)) assert.equal(listed[name][0], text, name);
    assert.deepEqual(listed['a.std'][1], [2026, 1, 2, 3, 4]);
    // The first entry fits in 32 bits; the later ones start past 150 bytes.
    assert.deepEqual(Object.values(listed).map((entry) => entry[2] >= 45), [false, true, true]);
  });
});

test('files that hold more than the converter\'s memory all convert; one too large says so', async () => {
  // The capped page: 32 MiB of WebAssembly memory, 12 MiB of reports in
  // pieces. Twelve nights of 60,000 lines are some 43 MB of input and 55 MB
  // of reports, the AAVSO reports among them.
  const folder = mkdtempSync(join(work, 'capped-'));
  const names = [];
  for (let i = 0; i < 12; i++) {
    const name = `night${String(i).padStart(2, '0')}.txt`;
    execFileSync('awk', ['-v', 'n=60000', '-f', join(source_dir, 'bench/long_night.awk')],
                 { stdio: ['ignore', openSync(join(folder, name), 'w'), 'inherit'] });
    names.push(name);
  }
  // Its points alone (24 bytes an exposure) do not fit in 32 MiB.
  execFileSync('awk', ['-v', 'n=1500000', '-f', join(source_dir, 'bench/long_night.awk')],
               { stdio: ['ignore', openSync(join(folder, 'too_large.txt'), 'w'), 'inherit'] });
  const page = await page_open(browser, 1200, pathToFileURL(capped_page_path).href);
  const values = { aavso: true, ...aavso_identity };
  await values_set(page, values);
  await files_pick(page, [...names.slice(0, 6), 'too_large.txt', ...names.slice(6)].map((name) => join(folder, name)));
  const results = await results_read(page, 13);
  const too_large = results.find((result) => result.name === 'too_large.txt');
  assert.match(too_large.message, /^too_large\.txt: not enough memory: the converter needed \d+ MiB more, and its memory \(\d+ MiB now\) grows to 32 MiB at most\. The other files are not affected\.$/);
  const cli = cli_run(folder, names[0], values);
  for (const name of names) {
    const result = results.find((r) => r.name === name);
    assert.equal(result.message, null, name);
    assert.equal(result.lines, '60,000 lines converted', name);
    const stem = name.replace(/\.txt$/, '');
    assert.deepEqual(Object.keys(result.downloads).sort(),
                     ['aavso.txt', 'std', 'svg', 'vst'].map((extension) => `${stem}.${extension}`), name);
    // Every night is the same night: the first's reports are everyone's.
    for (const [cli_name, bytes] of Object.entries(cli.files))
      assert.ok(result.downloads[cli_name.replace(/^night00/, stem)].equals(bytes), `${name}: ${cli_name}`);
  }
  await page.close();
});

test('a position, light elements and site typed are remembered for their star name and never shown for another', async () => {
  const page = await page_open();
  const type_into = async (id, text) => {
    await page.click(`#${id}`, { clickCount: 3 });
    await page.keyboard.press('Backspace');
    if (text) await page.keyboard.type(text);
  };
  const boxes = ['right_ascension', 'declination', 'light_elements', 'site'];
  const position = () => page.evaluate((boxes) => boxes.map((box) => document.getElementById(`${box}_edit`).value), boxes);
  const typed = async (values) => {
    for (const [i, box] of boxes.entries()) if (values[i]) await type_into(`${box}_edit`, values[i]);
  };
  const rz_cas_typed = ['02:48:55.5', '+69:38:07', '2443200.30641,1.19524781', '35.6,139.7,40'];
  const tv_cas_typed = ['00:19:18.7', '+59:08:20', '', ''];
  await type_into('star_name_edit', 'RZCAS');
  await typed(rz_cas_typed);
  await type_into('star_name_edit', 'TVCAS');
  assert.deepEqual(await position(), ['', '', '', '']);
  await typed(tv_cas_typed);
  await type_into('star_name_edit', 'RZCAS');
  assert.deepEqual(await position(), rz_cas_typed);
  await page.reload();
  assert.deepEqual(await position(), rz_cas_typed);
  await type_into('star_name_edit', 'TVCAS');
  assert.deepEqual(await position(), tv_cas_typed);
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

test('the footer shows the command line\'s version, and the about part ERFA\'s licence', async () => {
  const page = await page_open();
  const version = execFileSync(program, ['--version'], { encoding: 'utf8' });
  const shown = await page.evaluate(() => ({
    version: document.getElementById('version').textContent,
    licence: document.getElementById('erfa_licence').textContent,
  }));
  assert.ok(version.includes(` ${shown.version}`), `${shown.version} is not in "${version.trim()}"`);
  assert.match(shown.licence, /^Copyright \(C\) 2013-2014, NumFOCUS Foundation\./);
  assert.match(shown.licence, /derived, with permission, from the International\nAstronomical Union's "Standards of Fundamental Astronomy" library/);
  await page.close();
});
