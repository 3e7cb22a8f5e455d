// The conversion core compiled to WebAssembly, with the few WASI calls it
// makes, for the page's worker: a file in, read a piece at a time, and its
// reports out as Blobs, each written out of the core's memory as it comes.
'use strict';

// The numbers of the core's texts and outputs (web/page_run.cpp).
const core_fields = {
  file_name: 0, reference_magnitude: 1, star_name: 2, colour_code: 3,
  observer_code: 4, aavso_star_name: 5, aavso_observer_code: 6,
  comparison_label: 7, check_label: 8, chart: 9, right_ascension: 10,
  declination: 11, utc_offset: 12, minimum_from: 13, minimum_to: 14,
  minimum_noise: 15, minimum_type: 16, light_elements: 17, site: 18,
  minima_table_name: 19, minima_table: 20, language: 21,
};
const core_outputs = {
  std: 0, vsnet: 1, svg: 2, aavso: 3, summary: 4, message: 5,
  std_name: 6, vsnet_name: 7, svg_name: 8, aavso_name: 9, error_2: 10, error_3: 11,
  minima_table: 12, minimum: 13, minimum_refusals: 14, oc_svg: 15, oc_fit: 16,
  oc_refusal: 17, oc_svg_name: 18, svg_shown: 19, oc_svg_shown: 20, table_left_out: 21,
};
// The marks MERR is written as, from the check star (aavso_error_mark_2
// and _3 in night/aavso_report.hpp), by the decimals of their lines.
const error_marks = { 2: 0x02, 3: 0x03 };
// svg_shown: the picture in the page's language, when it is not English
// (the svg downloaded is a report, in English).
const report_outputs = ['std', 'vsnet', 'svg', 'aavso', 'minima_table', 'svg_shown'];
const report_types = { std: 'text/plain', vsnet: 'text/plain', svg: 'image/svg+xml', aavso: 'text/plain',
                       minima_table: 'text/plain', svg_shown: 'image/svg+xml' };

// The most the core's memory grows to, as it was linked: all that wasm32
// addresses, unless a test page says less. A browser may give less.
const core_memory_most = 4 * 2 ** 30;

// Whether the core can wait for the browser in the middle of a run
// (JavaScript Promise Integration): it then reads a file through the
// file's stream; elsewhere it reads pieces of it with FileReaderSync.
const core_can_wait = typeof WebAssembly.Suspending === 'function' &&
                      typeof WebAssembly.promising === 'function';

// Every converted file's reports, out of the core's memory: each report a
// list of parts, pieces of 1 MiB (ArrayBuffers, reused) while the pieces
// held stay within report_memory_most, else Blobs. A Blob is made of a
// report only when it is asked for (a download, the picture shown), or of
// the oldest pieces when more are needed: on some machines a Blob costs
// 20 ms a MiB to make, far more than converting, and a piece reused costs
// nothing. The store outlives the core, so that a core started afresh
// after a fault loses nothing converted.
const report_memory_most = 256 << 20;
const piece_size = 1 << 20;

class report_store {
  constructor() {
    this.free = [];          // pieces not in use
    this.pieces_made = 0;
    this.tail_bytes = 0;     // held in the exact copies that end reports
    this.reports = new Map();  // key -> { parts, size, type }, oldest first
  }
  held_bytes() { return this.pieces_made * piece_size + this.tail_bytes; }
  // Returns a piece to fill, turning the oldest pieces held into Blobs
  // when no more may be made.
  piece_take() {
    while (this.free.length === 0 && this.held_bytes() + piece_size > report_memory_most &&
           this.oldest_spill()) { /* until a piece is free */ }
    if (this.free.length > 0) return this.free.pop();
    this.pieces_made++;
    return new Uint8Array(piece_size);
  }
  // Gives `part` (a piece or a tail) back.
  part_release(part) {
    if (part.length === piece_size) this.free.push(part);
    else this.tail_bytes -= part.length;
  }
  // Makes a Blob of the parts of the oldest report that holds any, whole
  // or so far; returns false when none does.
  oldest_spill() {
    for (const report of this.reports.values())
      if (report.parts.some((part) => !(part instanceof Blob))) {
        report_spill(this, report);
        return true;
      }
    return false;
  }
  // Adds report `key` of `type`, its parts to come; returns it.
  report_add(key, type) {
    const report = { parts: [], size: 0, type };
    this.reports.set(key, report);
    return report;
  }
  // Returns report `key` as one Blob, now kept as that.
  blob_get(key) {
    const report = this.reports.get(key);
    report_spill(this, report);
    if (report.parts.length !== 1 || !(report.parts[0] instanceof Blob)) {
      const blob = new Blob(report.parts, { type: report.type });
      report.parts = [blob];
    }
    return report.parts[0];
  }
  // Returns the parts of report `key` (pieces and Blobs).
  parts_get(key) { return this.reports.get(key).parts; }
  // Writes report `key` again with each mark byte in it replaced by its
  // text (`texts`, bytes by mark byte), letting go of its parts as it goes.
  marks_fill(key, texts) {
    const old = this.reports.get(key);
    this.reports.delete(key);
    const writer = new report_writer(this, key, old.type);
    const fill = (bytes) => {
      // Where the next mark of each kind is, -1 for none left.
      const next = new Map([...texts.keys()].map((mark) => [mark, bytes.indexOf(mark)]));
      let from = 0;
      for (;;) {
        let at = -1;
        for (const place of next.values()) if (place >= 0 && (at < 0 || place < at)) at = place;
        if (at < 0) break;
        writer.take(bytes.subarray(from, at));
        writer.take(texts.get(bytes[at]));
        from = at + 1;
        next.set(bytes[at], bytes.indexOf(bytes[at], from));
      }
      writer.take(bytes.subarray(from));
    };
    const reader = new FileReaderSync();
    for (const part of old.parts) {
      if (!(part instanceof Blob)) {
        fill(part);
        this.part_release(part);
        continue;
      }
      for (let at = 0; at < part.size; at += 8 << 20)
        fill(new Uint8Array(reader.readAsArrayBuffer(part.slice(at, at + (8 << 20)))));
    }
    writer.finish();
    return writer.report.size;
  }
  // Lets go of report `key`.
  report_free(key) {
    const report = this.reports.get(key);
    if (!report) return;
    for (const part of report.parts) if (!(part instanceof Blob)) this.part_release(part);
    this.reports.delete(key);
  }
}

// Turns the pieces of `report` into one Blob, its parts then that.
function report_spill(store, report) {
  const pieces = report.parts.filter((part) => !(part instanceof Blob));
  if (pieces.length === 0) return;
  const blob = new Blob(report.parts, { type: report.type });
  for (const piece of pieces) store.part_release(piece);
  report.parts = [blob];
}

// Writes one report into `store` as the core hands its bytes over.
class report_writer {
  constructor(store, key, type) {
    this.store = store;
    this.report = store.report_add(key, type);
    this.piece = null;
    this.used = 0;
    this.head = null;  // the first bytes, for the first lines shown
  }
  take(bytes) {
    if (this.head === null) this.head = bytes.slice(0, 2048);
    let from = 0;
    while (from < bytes.length) {
      if (this.piece === null) {
        this.piece = this.store.piece_take();
        this.used = 0;
      }
      const count = Math.min(bytes.length - from, piece_size - this.used);
      this.piece.set(bytes.subarray(from, from + count), this.used);
      this.used += count;
      from += count;
      this.report.size += count;
      if (this.used === piece_size) {
        this.report.parts.push(this.piece);
        this.piece = null;
      }
    }
  }
  // Ends the report: its last bytes are copied out of the piece, which
  // goes back to the store. Returns its first bytes.
  finish() {
    if (this.piece !== null) {
      if (this.used > 0) {
        this.report.parts.push(this.piece.slice(0, this.used));
        this.store.tail_bytes += this.used;
      }
      this.store.free.push(this.piece);
      this.piece = null;
    }
    return this.head ?? new Uint8Array(0);
  }
}

// The key of report `output` of run `run` in a report_store.
function report_key(run, output) {
  return `${run}:${output}`;
}

// Instantiates the core from `wasm_bytes`; `progress(bytes_read)` is called
// every few thousand lines of a run, and the reports go into `store`.
// Returns { convert }.
async function core_open(wasm_bytes, progress, store) {
  let memory = null;
  // Fills a view of the core's memory with the next bytes of the running
  // conversion's input; returns how many (0 at the end), or a promise of
  // that when the core can wait.
  let input_read = () => 0;
  const input_import = (at, room) => input_read(new Uint8Array(memory.buffer, at >>> 0, room >>> 0));
  let writers = [];  // the running conversion's, by output number
  const output_write = (output, at, size) =>
    writers[output].take(new Uint8Array(memory.buffer, at >>> 0, size >>> 0));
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
      output_write,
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
  function output_bytes(output) {
    const at = core.page_output_data(output) >>> 0;
    return new Uint8Array(memory.buffer, at, core.page_output_size(output) >>> 0);
  }
  function output_text(output) {
    return text_decoder.decode(output_bytes(output));
  }
  // Hands the core `values`' texts, and the table of minima `table`
  // ({ name, bytes }, bytes null for a new table) when given.
  function texts_put(file_name, values, table) {
    const texts = {
      file_name, reference_magnitude: values.reference_magnitude,
      star_name: values.star_name, colour_code: values.colour_code,
      observer_code: values.observer_code,
      aavso_star_name: values.aavso_star_name,
      aavso_observer_code: values.aavso_observer_code,
      comparison_label: values.comparison_label,
      check_label: values.check_label, chart: values.chart,
      right_ascension: values.right_ascension, declination: values.declination,
      utc_offset: values.utc_offset, minimum_from: values.minimum_from ?? '',
      minimum_to: values.minimum_to ?? '', minimum_noise: values.minimum_noise ?? '',
      minimum_type: values.minimum_type ?? '', light_elements: values.light_elements ?? '',
      site: values.site ?? '', minima_table_name: table?.name ?? '',
      language: values.language === 'ja' ? 'ja' : '',
    };
    for (const [name, text] of Object.entries(texts))
      text_put(core_fields[name], text_encoder.encode(text));
    text_put(core_fields.minima_table, table?.bytes ?? new Uint8Array(0));
  }
  // The refusals of a run refused: each { value, message }, value a
  // run_value number; a table of minima refused is told as its value.
  function refusals_read(status) {
    if (status === core_status.table_refused)
      return [{ value: core_values.minima_table, message: output_text(core_outputs.message) }];
    return output_text(core_outputs.message).split('\n').filter((line) => line)
      .map((line) => {
        const tab = line.indexOf('\t');
        return { value: Number(line.slice(0, tab)), message: line.slice(tab + 1) };
      });
  }

  // Converts `input` (a Blob, or bytes), which the core reads a piece at a
  // time, named `file_name` with `values` (the page's texts and choices),
  // as run `run`, adding its minima to the table of minima `table` ({ name,
  // bytes }, bytes null for a new one) when values.minima_table. Returns
  // { status, message }, with status refused or table_refused { status,
  // refusals } (each { value, message }, value a run_value number), with
  // status out_of_memory { status, memory, most, wanted } (bytes: now, at
  // most, and what it needed more), or once converted { status, lines,
  // others, names, summary, minimum, minimum_refusals, table_left_out,
  // sizes, heads }: its reports are in the store (report_key(run, output)),
  // each head their first bytes.
  async function convert(run, input, file_name, values, table = null) {
    const table_wanted = Boolean(values.minimum && values.minima_table && table);
    texts_put(file_name, values, table_wanted ? table : null);
    const is_blob = input instanceof Blob;
    input_read = !is_blob ? bytes_reader(input)
      : core_can_wait ? blob_stream_reader(input) : blob_slice_reader(input);
    writers = [];
    for (const output of report_outputs)
      writers[core_outputs[output]] = new report_writer(store, report_key(run, output), report_types[output]);
    let status;
    try {
      status = await page_run(values.reference_is_comparison ? 1 : 0, values.aavso ? 1 : 0,
                              values.aavso_date === 'hjd' ? 1 : 0, values.aavso_merr === 'check' ? 1 : 0,
                              values.minimum ? 1 : 0, values.minima_table ? 1 : 0,
                              table_wanted && table.bytes ? 1 : 0, is_blob ? input.size : input.length);
    } finally {
      input_read = () => 0;
      for (const writer of writers) writer?.finish();
      if (status !== core_status.converted)
        for (const output of report_outputs) store.report_free(report_key(run, output));
    }
    if (status === core_status.refused || status === core_status.table_refused)
      return { status, refusals: refusals_read(status) };
    if (status === core_status.out_of_memory)
      return { status, memory: memory.buffer.byteLength, most: core_memory_most, wanted: core.page_memory_wanted() };
    if (status !== core_status.converted) return { status, message: output_text(core_outputs.message) };
    const names = {}, sizes = {}, heads = {};
    for (const output of report_outputs) {
      const key = report_key(run, output);
      if ((output === 'aavso' && !values.aavso) || (output === 'minima_table' && !table_wanted) ||
          (output === 'svg_shown' && values.language !== 'ja')) {
        store.report_free(key);
        continue;
      }
      if (output === 'svg_shown') {
        sizes[output] = store.reports.get(key).size;
        continue;
      }
      names[output] = output === 'minima_table' ? table.name : output_text(core_outputs[output + '_name']);
      sizes[output] = store.reports.get(key).size;
      if (output === 'aavso' && values.aavso_merr === 'check') {
        const texts = new Map();
        for (const [decimals, mark] of Object.entries(error_marks))
          texts.set(mark, text_encoder.encode(output_text(core_outputs[`error_${decimals}`])));
        sizes[output] = store.marks_fill(key, texts);
      }
      heads[output] = writers[core_outputs[output]].head ?? new Uint8Array(0);
    }
    writers = [];
    return {
      status, names, sizes, heads,
      lines: core.page_line_count(),
      others: core.page_other_count(),
      summary: output_text(core_outputs.summary),
      minimum: output_text(core_outputs.minimum),
      minimum_refusals: output_text(core_outputs.minimum_refusals),
      table_left_out: output_text(core_outputs.table_left_out),
    };
  }

  // Draws the O-C diagram of the table of minima `table` ({ name, bytes })
  // against `values`' light elements and star's position. Returns { status,
  // refusals } or { status, message } as convert does, or when drawn
  // { status, svg, name, fit, refusal }: the picture as a Blob, its name,
  // the fitted elements' lines and why none were fitted (each empty when
  // not).
  function oc_draw(values, table) {
    texts_put('', values, table);
    const status = core.page_oc_run();
    if (status === core_status.refused || status === core_status.table_refused)
      return { status, refusals: refusals_read(status) };
    if (status !== core_status.converted) return { status, message: output_text(core_outputs.message) };
    const shown = output_bytes(core_outputs.oc_svg_shown);
    return {
      status,
      svg: new Blob([output_bytes(core_outputs.oc_svg)], { type: 'image/svg+xml' }),
      // The picture in the page's language; the one downloaded is in English.
      svg_shown: shown.length ? new Blob([shown], { type: 'image/svg+xml' }) : null,
      name: output_text(core_outputs.oc_svg_name),
      fit: output_text(core_outputs.oc_fit),
      refusal: output_text(core_outputs.oc_refusal),
    };
  }
  return { convert, oc_draw };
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
function blob_stream_reader(blob) {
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

// Returns a reader of `blob` for a core that cannot wait: each call fills
// `into` with the next bytes and returns how many, read in pieces of 1 MiB
// with FileReaderSync, which only a worker has.
function blob_slice_reader(blob) {
  const file_reader = new FileReaderSync();
  const piece_size = 1 << 20;
  let at = 0;
  let piece = new Uint8Array(0);
  let used = 0;
  return (into) => {
    if (used === piece.length) {
      if (at >= blob.size) return 0;
      try {
        piece = new Uint8Array(file_reader.readAsArrayBuffer(blob.slice(at, at + piece_size)));
      } catch {
        return input_unreadable;
      }
      // A file that shrank since it was picked.
      if (piece.length === 0) return input_unreadable;
      at += piece.length;
      used = 0;
    }
    const count = Math.min(into.length, piece.length - used);
    into.set(piece.subarray(used, used + count));
    used += count;
    return count;
  };
}
