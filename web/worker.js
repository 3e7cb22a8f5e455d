// The page's worker: converts each input with the core, off the page's
// thread, keeps its reports out of the core's memory (a report_store, which
// outlives a core started afresh) and hands one over as a Blob, or all of
// them as a zip, when the page asks for a download. It keeps the table of
// minima as the last night converted left it, and draws its O-C diagram.
'use strict';

const store = new report_store();
let core = null;
let core_base64 = '';  // kept to start the core afresh after a fault
let progress_note = null;  // where the running conversion's progress goes
// The table of minima each night converted adds to, { name, bytes }: as
// the page picked it (bytes null for a new table), then as the last night
// left it, so that the nights of one pick add to it in turn.
let minima_table = { name: 'minima.txt', bytes: null };

// The first `count` lines of report bytes, as text.
function first_lines(bytes, count) {
  let end = 0;
  for (let found = 0; end < bytes.length && found < count; end++)
    if (bytes[end] === 0x0a) found++;
  return new TextDecoder().decode(bytes.subarray(0, end));
}

async function core_start(wasm_base64) {
  core_base64 = wasm_base64;
  const text = atob(wasm_base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  core = await core_open(bytes, (bytes_read) => {
    if (progress_note) progress_note(bytes_read);
  }, store);
  await warm_up();
}

// Converts a made-up night once, while the page waits for a file: the
// engine compiles the core's busiest functions again, optimised, only once
// they have run a while, and a run already going never switches. Without
// this the first long night runs whole in the first, slow compilation.
async function warm_up() {
  const lines = [];
  for (let i = 0; i < 20000; i++) {
    const time = `${String(21 + Math.floor(i / 3600) % 3).padStart(2, '0')}:${String(Math.floor(i / 60) % 60).padStart(2, '0')}:${String(i % 60).padStart(2, '0')}`;
    const magnitude = (-10.2 - (i % 500) / 1000).toFixed(3);
    lines.push(i % 2
      ? `15/11/04 ${time} 030        -8.12       -9.10 ${(+magnitude).toFixed(2).padStart(10)}`
      : `15/11/04 ${time} 060        -8.123      -9.100      ${magnitude.padStart(7)}`);
  }
  const input = new TextEncoder().encode(lines.join('\r\n') + '\r\n');
  const values = { reference_is_comparison: true, aavso: true, reference_magnitude: '10.0',
                   star_name: 'CASRZ', colour_code: 'Rc', observer_code: 'Abc', aavso_star_name: 'RZ CAS',
                   aavso_observer_code: 'XYZ', comparison_label: 'na', check_label: 'na', chart: 'na',
                   right_ascension: '00:44:18.3', declination: '+69:38:07', aavso_date: 'hjd',
                   utc_offset: '+09:00' };
  const run = await core.convert(0, input, 'warm_up.txt', values);
  if (run.status !== core_status.converted)
    throw new Error('the warm-up night was refused: ' + (run.message ?? JSON.stringify(run.refusals)));
  reports_free(0);
}

function reports_free(run) {
  for (const output of report_outputs) store.report_free(report_key(run, output));
}

const blank_input = new Uint8Array(0);

// Converts `file` as run `id`, and answers with what it shows (the picture
// as a Blob); its reports stay in the store until 'free'.
async function input_convert(id, file, values) {
  let last_percent = -1;
  progress_note = (bytes_read) => {
    const percent = Math.floor(100 * bytes_read / Math.max(1, file.size));
    if (percent !== last_percent) {
      last_percent = percent;
      postMessage({ kind: 'progress', id, fraction: bytes_read / file.size });
    }
  };
  let run;
  try {
    run = await core.convert(id, file, file.name, values, minima_table);
  } catch (error) {
    if (!(error instanceof DOMException)) throw error;
    // Changed or gone since it was picked: the core never saw it.
    run = { status: core_status.failed, message: `${file.name}: cannot read input: ${error.message}` };
  } finally {
    progress_note = null;
  }
  if (run.status !== core_status.converted) {
    postMessage({ ...run, kind: 'failed', id });
    return;
  }
  // The table as this night left it: the next night adds to it. It stays
  // out of the store's downloads, offered at the table's control.
  let table = null;
  if (run.sizes.minima_table !== undefined) {
    const key = report_key(id, 'minima_table');
    const blob = store.blob_get(key);
    minima_table = { name: run.names.minima_table,
                     bytes: new Uint8Array(new FileReaderSync().readAsArrayBuffer(blob)) };
    table = { name: minima_table.name, blob };
    store.report_free(key);
    delete run.sizes.minima_table;
    delete run.names.minima_table;
  }
  postMessage({
    kind: 'converted', id, lines: run.lines, others: run.others,
    names: run.names, summary: run.summary, sizes: run.sizes, table,
    minimum: run.minimum, minimum_refusals: run.minimum_refusals,
    table_left_out: run.table_left_out,
    first: { std: first_lines(run.heads.std, 5), vsnet: first_lines(run.heads.vsnet, 5) },
    // A small picture is shown at once; a larger one, and the reports,
    // wait until asked for.
    // In the page's language when it is not English.
    svg: run.sizes.svg <= curve_shown_size ? store.blob_get(report_key(id, shown_picture(run))) : null,
  });
}

// The picture a run shows: in the page's language where it is not
// English, else the report itself.
function shown_picture(run) {
  return run.sizes.svg_shown !== undefined ? 'svg_shown' : 'svg';
}

// Returns the CRC-32 of `parts` (pieces, and Blobs read 8 MiB at a time);
// `done(bytes)` is told how far it has read.
function parts_crc32(parts, done) {
  const reader = new FileReaderSync();
  const step = 8 << 20;
  let crc = 0;
  let read = 0;
  for (const part of parts) {
    if (!(part instanceof Blob)) {
      crc = crc32_update(crc, part);
      done(read += part.length);
      continue;
    }
    for (let at = 0; at < part.size; at += step) {
      const bytes = new Uint8Array(reader.readAsArrayBuffer(part.slice(at, at + step)));
      crc = crc32_update(crc, bytes);
      done(read += bytes.length);
    }
  }
  return crc;
}

// The end of each report's name after its input's stem.
const report_suffixes = { std: '.std', vsnet: '.vst', svg: '.svg', aavso: '.aavso.txt' };

// Returns the names of `entries` ({ output, name }) in one zip: inputs of
// one stem ("a.txt", "a.dat") give reports of one name, and the later ones
// are numbered after the stem ("a (2).aavso.txt"), so that unzipping keeps
// them all.
function zip_names(entries) {
  const used = new Set();
  return entries.map(({ output, name }) => {
    const suffix = report_suffixes[output];
    const stem = name.endsWith(suffix) ? name.slice(0, -suffix.length) : name;
    const rest = name.slice(stem.length);
    let candidate = name;
    for (let n = 2; used.has(candidate); n++) candidate = `${stem} (${n})${rest}`;
    used.add(candidate);
    return candidate;
  });
}

// Answers with a zip of `entries`, each { run, output, name }, telling how
// far it has read them meanwhile.
function zip_answer(id, entries) {
  const names = zip_names(entries);
  const keys = entries.map(({ run, output }) => report_key(run, output));
  const total = keys.reduce((sum, key) => sum + store.reports.get(key).size, 0);
  let before = 0;
  let last_percent = -1;
  const files = keys.map((key, i) => {
    const crc = parts_crc32(store.parts_get(key), (read) => {
      const percent = Math.floor(100 * (before + read) / Math.max(1, total));
      if (percent !== last_percent) {
        last_percent = percent;
        postMessage({ kind: 'progress', id, fraction: (before + read) / total });
      }
    });
    const blob = store.blob_get(key);
    before += blob.size;
    return { name: names[i], blob, crc };
  });
  postMessage({ kind: 'zip', id, blob: zip_make(files, new Date()) });
}

// Why the core could not start (this browser lacks what it needs), if so.
let start_error = null;

// Messages are handled one after another, in the order they came.
let queue = Promise.resolve();
onmessage = (event) => {
  const message = event.data;
  queue = queue.then(async () => {
    if (message.kind === 'start') {
      try {
        await core_start(message.wasm);
      } catch (error) {
        start_error = String(error.message || error);
        postMessage({ kind: 'start_failed', message: start_error });
      }
      return;
    }
    if (start_error !== null) {
      postMessage({ kind: 'failed', id: message.id, status: core_status.failed, message: start_error });
      return;
    }
    try {
      if (message.kind === 'convert') await input_convert(message.id, message.file, message.values);
      else if (message.kind === 'check') {
        const run = await core.convert(0, blank_input, '', message.values, minima_table);
        reports_free(0);
        postMessage({ kind: 'checked', id: message.id, status: run.status, refusals: run.refusals ?? [] });
      } else if (message.kind === 'table') minima_table = message.table;
      else if (message.kind === 'oc') {
        postMessage({ ...core.oc_draw(message.values, minima_table), kind: 'oc', id: message.id });
      } else if (message.kind === 'blob') {
        postMessage({ kind: 'blob', id: message.id, blob: store.blob_get(report_key(message.run, message.output)) });
      } else if (message.kind === 'zip') zip_answer(message.id, message.entries);
      else if (message.kind === 'free') for (const run of message.runs) reports_free(run);
    } catch (error) {
      // A fault inside the core may have left its memory half-changed: it
      // starts afresh. The reports converted before stay in the store.
      progress_note = null;
      await core_start(core_base64);
      postMessage({ kind: 'failed', id: message.id, status: core_status.failed,
                    message: (message.file ? message.file.name + ': ' : '') + String(error.message || error) });
    }
  }).catch((error) => {
    // Starting afresh failed too: nothing more can be converted.
    start_error = String(error.message || error);
    postMessage({ kind: 'start_failed', message: start_error });
  });
};
