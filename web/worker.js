// The page's worker: converts each input with the core, off the page's
// thread, keeps its reports in the core's memory, and hands one over as a
// Blob, or all of them as a zip, when the page asks for a download.
'use strict';

let core = null;
let core_base64 = '';  // kept to start the core afresh after a fault
let progress_note = null;  // where the running conversion's progress goes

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
  });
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
                   aavso_observer_code: 'XYZ', comparison_label: 'na', check_label: 'na', chart: 'na' };
  const run = await core.convert(0, input, 'warm_up.txt', values);
  if (run.status !== core_status.converted) throw new Error('the warm-up night was refused: ' + run.message);
  core.free(0);
}

const blank_input = new Uint8Array(0);
const report_types = { std: 'text/plain', vsnet: 'text/plain', svg: 'image/svg+xml', aavso: 'text/plain' };

// Converts `file` as run `id`; its reports stay in the core until 'free'.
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
    run = await core.convert(id, file, file.name, values);
  } catch (error) {
    if (!(error instanceof DOMException)) throw error;
    // Changed or gone since it was picked: the core never saw it.
    run = { status: core_status.failed, message: `${file.name}: cannot read input: ${error.message}` };
  } finally {
    progress_note = null;
  }
  if (run.status !== core_status.converted) {
    postMessage({ kind: 'failed', id, status: run.status, message: run.message });
    return;
  }
  const sizes = {};
  for (const [output, view] of Object.entries(run.views)) if (view) sizes[output] = view.length;
  postMessage({
    kind: 'converted', id, lines: run.lines, others: run.others,
    names: run.names, summary: run.summary, sizes,
    first: { std: first_lines(run.views.std, 5), vsnet: first_lines(run.views.vsnet, 5) },
    // The picture is shown at once; the reports wait for a download.
    svg: core.output_blob(id, 'svg', report_types.svg),
  });
}

// Answers with a zip of `entries`, each { run, output, name }.
function zip_answer(id, entries) {
  // Inputs of one stem ("a.txt", "a.dat") give reports of one name: the
  // later ones are numbered, so that unzipping keeps them all.
  const used = new Set();
  const unique = (name) => {
    const dot = name.lastIndexOf('.');
    let candidate = name;
    for (let n = 2; used.has(candidate); n++)
      candidate = dot > 0 ? `${name.slice(0, dot)} (${n})${name.slice(dot)}` : `${name} (${n})`;
    used.add(candidate);
    return candidate;
  };
  const files = entries.map(({ run, output, name }) => ({
    name: unique(name),
    crc: crc32_update(0, core.output_bytes(run, output)),
    blob: core.output_blob(run, output, report_types[output]),
  }));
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
        const run = await core.convert(0, blank_input, '', message.values);
        if (run.status === core_status.converted) core.free(0);
        postMessage({ kind: 'checked', id: message.id, status: run.status, message: run.message || '' });
      } else if (message.kind === 'blob') {
        postMessage({ kind: 'blob', id: message.id,
                      blob: core.output_blob(message.run, message.output, report_types[message.output]) });
      } else if (message.kind === 'zip') zip_answer(message.id, message.entries);
      else if (message.kind === 'free') for (const run of message.runs) core.free(run);
    } catch (error) {
      // A fault inside the core may have left its memory half-changed: it
      // starts afresh, and the reports it held are gone.
      progress_note = null;
      await core_start(core_base64);
      postMessage({ kind: 'failed', id: message.id, status: core_status.failed, lost: true,
                    message: (message.file ? message.file.name + ': ' : '') + String(error.message || error) });
    }
  }).catch((error) => {
    // Starting afresh failed too: nothing more can be converted.
    start_error = String(error.message || error);
    postMessage({ kind: 'start_failed', message: start_error });
  });
};
