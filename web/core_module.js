// The conversion core compiled to WebAssembly, with the few WASI calls it
// makes, for the page's worker.
'use strict';

// The numbers of the core's texts and outputs (web/page_run.cpp).
const core_fields = {
  input: 0, file_name: 1, reference_magnitude: 2, star_name: 3, colour_code: 4,
  observer_code: 5, aavso_star_name: 6, aavso_observer_code: 7,
  comparison_label: 8, check_label: 9, chart: 10,
};
const core_outputs = {
  std: 0, vsnet: 1, summary: 2, svg: 3, aavso: 4, message: 5,
  std_name: 6, vsnet_name: 7, svg_name: 8, aavso_name: 9,
};

// Instantiates the core from `wasm_bytes`; `progress(bytes_read)` is called
// every few thousand lines of a run. Returns { convert }.
async function core_open(wasm_bytes, progress) {
  let memory = null;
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
    lumdat_page: { progress_report: progress },
  });
  const core = instance.exports;
  memory = core.memory;
  core._initialize();

  function text_put(field, bytes) {
    const at = core.page_text_room(field, bytes.length) >>> 0;
    new Uint8Array(memory.buffer, at, bytes.length).set(bytes);
  }
  // A view of an output in the core's memory, valid until its next call.
  function output_view(output) {
    const at = core.page_output_data(output) >>> 0;
    return new Uint8Array(memory.buffer, at, core.page_output_size(output) >>> 0);
  }
  function output_text(output) {
    return text_decoder.decode(output_view(output));
  }

  // Converts `input` (bytes) named `file_name` with `values` (the page's
  // texts and choices). Returns { status, message } or, once converted,
  // { status, lines, others, names, texts, views }: the views are valid
  // until `release()` is called.
  function convert(input, file_name, values) {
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
    text_put(core_fields.input, input);
    const status = core.page_run(values.reference_is_comparison ? 1 : 0,
                                 values.aavso ? 1 : 0);
    if (status !== core_status.converted) {
      const message = output_text(core_outputs.message);
      core.page_outputs_free();
      return { status, message };
    }
    const names = {};
    for (const output of ['std', 'vsnet', 'svg', 'aavso'])
      names[output] = output_text(core_outputs[output + '_name']);
    return {
      status,
      lines: core.page_line_count(),
      others: core.page_other_count(),
      names,
      summary: output_text(core_outputs.summary),
      views: {
        std: output_view(core_outputs.std),
        vsnet: output_view(core_outputs.vsnet),
        svg: output_view(core_outputs.svg),
        aavso: values.aavso ? output_view(core_outputs.aavso) : null,
      },
      release() { core.page_outputs_free(); },
    };
  }
  return { convert };
}
