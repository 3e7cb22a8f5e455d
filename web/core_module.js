// The conversion core compiled to WebAssembly, with the few WASI calls it
// makes, for the page's worker.
'use strict';

// The numbers of the core's texts and outputs (web/page_run.cpp).
const core_fields = {
  file_name: 0, reference_magnitude: 1, star_name: 2, colour_code: 3,
  observer_code: 4, aavso_star_name: 5, aavso_observer_code: 6,
  comparison_label: 7, check_label: 8, chart: 9,
};
const core_outputs = {
  std: 0, vsnet: 1, summary: 2, svg: 3, aavso: 4, message: 5,
  std_name: 6, vsnet_name: 7, svg_name: 8, aavso_name: 9,
};

// Whether the core can wait for the browser in the middle of a run
// (JavaScript Promise Integration): it then reads a file as it converts,
// else the file is read whole first.
const core_can_wait = typeof WebAssembly.Suspending === 'function' &&
                      typeof WebAssembly.promising === 'function';

// Instantiates the core from `wasm_bytes`; `progress(bytes_read)` is called
// every few thousand lines of a run. Returns { convert, output_blob,
// output_bytes, free }.
async function core_open(wasm_bytes, progress) {
  let memory = null;
  // Fills a view of the core's memory with the next bytes of the running
  // conversion's input; returns how many (0 at the end), or a promise of
  // that when the core can wait.
  let input_read = () => 0;
  const input_import = (at, room) => input_read(new Uint8Array(memory.buffer, at >>> 0, room >>> 0));
  const wasi_errno_badf = 8;
  const text_decoder = new TextDecoder();
  const text_encoder = new TextEncoder();
  // The core has no files and no environment; it writes only when it
  // aborts, and that goes to the console.
  const wasi = {
    environ_sizes_get(count_at, size_at) {
      const view = new DataView(memory.buffer);
      view.setUint32(count_at, 0, true);
      view.setUint32(size_at, 0, true);
      return 0;
    },
    environ_get() { return 0; },
    fd_write(fd, vectors, count, written_at) {
      const view = new DataView(memory.buffer);
      let written = 0;
      let text = '';
      for (let i = 0; i < count; i++) {
        const at = view.getUint32(vectors + 8 * i, true);
        const size = view.getUint32(vectors + 8 * i + 4, true);
        text += text_decoder.decode(new Uint8Array(memory.buffer, at, size));
        written += size;
      }
      console.error(text);
      view.setUint32(written_at, written, true);
      return 0;
    },
    fd_close() { return wasi_errno_badf; },
    fd_seek() { return wasi_errno_badf; },
    proc_exit(status) { throw new Error('the core stopped with status ' + status); },
  };
  const { instance } = await WebAssembly.instantiate(wasm_bytes, {
    wasi_snapshot_preview1: wasi,
    lumdat_page: {
      progress_report: progress,
      input_read: core_can_wait ? new WebAssembly.Suspending(input_import) : input_import,
    },
  });
  const core = instance.exports;
  memory = core.memory;
  const page_run = core_can_wait ? WebAssembly.promising(core.page_run) : core.page_run;
  core._initialize();

  function text_put(field, bytes) {
    const at = core.page_text_room(field, bytes.length) >>> 0;
    new Uint8Array(memory.buffer, at, bytes.length).set(bytes);
  }
  // A view of output `output` of run `run` in the core's memory, valid
  // until the core's next call.
  function output_view(run, output) {
    const at = core.page_output_data(run, output) >>> 0;
    return new Uint8Array(memory.buffer, at, core.page_output_size(run, output) >>> 0);
  }
  function output_text(run, output) {
    return text_decoder.decode(output_view(run, output));
  }

  // Converts `input` (a Blob, or bytes), which the core reads a block at a
  // time, never copied whole into its memory, named `file_name` with
  // `values` (the page's texts and choices) as run `run`. Returns { status,
  // message } or, once converted, { status, lines, others, names, summary,
  // views }: the views are valid until the core's next call, the reports
  // are kept until free(run). Throws when the Blob cannot be read at all.
  async function convert(run, input, file_name, values) {
    const texts = {
      file_name, reference_magnitude: values.reference_magnitude,
      star_name: values.star_name, colour_code: values.colour_code,
      observer_code: values.observer_code,
      aavso_star_name: values.aavso_star_name,
      aavso_observer_code: values.aavso_observer_code,
      comparison_label: values.comparison_label,
      check_label: values.check_label, chart: values.chart,
    };
    for (const [name, text] of Object.entries(texts))
      text_put(core_fields[name], text_encoder.encode(text));
    if (input instanceof Blob && !core_can_wait) input = new Uint8Array(await input.arrayBuffer());
    input_read = input instanceof Blob ? blob_reader(input) : bytes_reader(input);
    let status;
    try {
      status = await page_run(run, values.reference_is_comparison ? 1 : 0,
                              values.aavso ? 1 : 0, input instanceof Blob ? input.size : input.length);
    } finally {
      input_read = () => 0;
    }
    if (status !== core_status.converted) {
      const message = output_text(run, core_outputs.message);
      core.page_run_free(run);
      return { status, message };
    }
    const names = {};
    for (const output of ['std', 'vsnet', 'svg', 'aavso'])
      names[output] = output_text(run, core_outputs[output + '_name']);
    return {
      status,
      lines: core.page_line_count(run),
      others: core.page_other_count(run),
      names,
      summary: output_text(run, core_outputs.summary),
      views: {
        std: output_view(run, core_outputs.std),
        vsnet: output_view(run, core_outputs.vsnet),
        svg: output_view(run, core_outputs.svg),
        aavso: values.aavso ? output_view(run, core_outputs.aavso) : null,
      },
    };
  }
  // Returns report `output` ('std', 'vsnet', 'svg' or 'aavso') of run `run`
  // as a Blob of `type`: a copy, made when the page asks for it.
  function output_blob(run, output, type) {
    return new Blob([output_view(run, core_outputs[output])], { type });
  }
  // Returns a view of report `output` of run `run`, valid until the core's
  // next call.
  function output_bytes(run, output) {
    return output_view(run, core_outputs[output]);
  }
  // Lets go of run `run`'s reports.
  function free(run) {
    core.page_run_free(run);
  }
  return { convert, output_blob, output_bytes, free };
}

// Returns a reader of `bytes` for the core: each call fills `into` with the
// next bytes and returns how many.
function bytes_reader(bytes) {
  let used = 0;
  return (into) => {
    const count = Math.min(into.length, bytes.length - used);
    into.set(bytes.subarray(used, used + count));
    used += count;
    return count;
  };
}

// input_read's answer when the file could not be read (changed or gone
// since it was picked): size_t -1 in the core.
const input_unreadable = 0xffffffff;

// Returns a reader of `blob` for a core that can wait: each call fills
// `into` with the next bytes and returns how many, or a promise of it when
// the next block has to come from the browser. The blocks land in the same
// buffer each time, so reading a long file needs no fresh memory.
function blob_reader(blob) {
  const stream_reader = blob.stream().getReader({ mode: 'byob' });
  let buffer = new ArrayBuffer(1 << 20);
  let block = new Uint8Array(0);
  let used = 0;
  let ended = false;
  const serve = (into) => {
    const count = Math.min(into.length, block.length - used);
    into.set(block.subarray(used, used + count));
    used += count;
    return count;
  };
  return (into) => {
    if (used < block.length || ended) return serve(into);
    // The read takes the buffer over (block goes empty) and gives it back.
    block = new Uint8Array(0);
    used = 0;
    return stream_reader.read(new Uint8Array(buffer)).then(({ done, value }) => {
      if (done) {
        ended = true;
        return 0;
      }
      buffer = value.buffer;
      block = value;
      used = 0;
      // The core waits meanwhile, so its memory has not moved.
      return serve(into);
    }, () => input_unreadable);
  };
}
