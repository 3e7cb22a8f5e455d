// The page's worker: converts each input with the core, off the page's
// thread, and hands back the reports as Blobs.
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
}

const blank_input = new Uint8Array(0);

async function input_convert(id, file, values) {
  const input = new Uint8Array(await file.arrayBuffer());
  let last_percent = -1;
  progress_note = (bytes_read) => {
    const percent = Math.floor(100 * bytes_read / Math.max(1, input.length));
    if (percent !== last_percent) {
      last_percent = percent;
      postMessage({ kind: 'progress', id, fraction: bytes_read / input.length });
    }
  };
  const run = core.convert(input, file.name, values);
  progress_note = null;
  if (run.status !== core_status.converted) {
    postMessage({ kind: 'failed', id, status: run.status, message: run.message });
    return;
  }
  const blob = (view, type) => view ? new Blob([view], { type }) : null;
  const result = {
    kind: 'converted', id, lines: run.lines, others: run.others,
    names: run.names, summary: run.summary,
    first: { std: first_lines(run.views.std, 5), vsnet: first_lines(run.views.vsnet, 5) },
    blobs: {
      std: blob(run.views.std, 'text/plain'),
      vsnet: blob(run.views.vsnet, 'text/plain'),
      svg: blob(run.views.svg, 'image/svg+xml'),
      aavso: blob(run.views.aavso, 'text/plain'),
    },
  };
  run.release();
  postMessage(result);
}

async function crcs_compute(id, blobs) {
  const crcs = [];
  for (const blob of blobs) crcs.push(crc32_update(0, new Uint8Array(await blob.arrayBuffer())));
  postMessage({ kind: 'crcs', id, crcs });
}

// Messages are handled one after another, in the order they came.
let queue = Promise.resolve();
onmessage = (event) => {
  const message = event.data;
  queue = queue.then(async () => {
    try {
      if (message.kind === 'start') await core_start(message.wasm);
      else if (message.kind === 'convert') await input_convert(message.id, message.file, message.values);
      else if (message.kind === 'check') {
        const run = core.convert(blank_input, '', message.values);
        if (run.release) run.release();
        postMessage({ kind: 'checked', id: message.id, status: run.status, message: run.message || '' });
      } else if (message.kind === 'crcs') await crcs_compute(message.id, message.blobs);
    } catch (error) {
      // A fault inside the core may have left its memory half-changed.
      progress_note = null;
      if (message.kind !== 'start') await core_start(core_base64);
      postMessage({ kind: 'failed', id: message.id, status: core_status.failed,
                    message: (message.file ? message.file.name + ': ' : '') + String(error.message || error) });
    }
  });
};
