// The page: gathers the values and the input files, hands each file to the
// worker and shows what comes back. Nothing here converts.
'use strict';

const { language, texts } = page_texts_choose(navigator.languages || [navigator.language || 'en']);
const values_key = 'lumdat2std.values';
const positions_key = 'lumdat2std.positions';
const value_names = ['reference_magnitude', 'star_name', 'colour_code', 'observer_code',
                     'utc_offset', 'right_ascension', 'declination', 'light_elements', 'site',
                     'aavso_observer_code', 'aavso_star_name', 'comparison_label',
                     'check_label', 'chart', 'minimum_from', 'minimum_to', 'minimum_noise',
                     'minimum_type'];
// The values kept with their star name, not with the others.
const star_value_names = ['right_ascension', 'declination', 'light_elements', 'site'];

const form = document.getElementById('values_form');
const input_files = document.getElementById('input_files');
const drop_zone = document.getElementById('drop_zone');
const result_list = document.getElementById('result_list');
const again_button = document.getElementById('again_button');
const zip_link = document.getElementById('zip_link');
const zip_status = document.getElementById('zip_status');
const zip_progress = document.getElementById('zip_progress');
const count_format = new Intl.NumberFormat(language);
const minima_table_file = document.getElementById('minima_table_file');
const minima_table_shown = document.getElementById('minima_table_shown');
const minima_table_link = document.getElementById('minima_table_link');
const oc_button = document.getElementById('oc_button');

function texts_apply() {
  document.documentElement.lang = language;
  for (const element of document.querySelectorAll('[data-text]'))
    element.textContent = texts[element.dataset.text];
  for (const element of document.querySelectorAll('[data-placeholder]'))
    element.placeholder = texts[element.dataset.placeholder];
  for (const element of document.querySelectorAll('[data-label]'))
    element.setAttribute('aria-label', texts[element.dataset.label]);
}

// The values as the form holds them.
function values_read() {
  const values = {
    reference_is_comparison: document.getElementById('comparison_radio').checked,
    aavso: document.getElementById('aavso_check').checked,
    aavso_date: document.getElementById('aavso_hjd_radio').checked ? 'hjd' : 'jd',
    aavso_merr: document.getElementById('aavso_merr_check_radio').checked ? 'check' : 'na',
    minimum: document.getElementById('minimum_check').checked,
    minima_table: document.getElementById('minima_table_check').checked,
    // The core words the summary, the minimum, the messages and the pictures
    // shown in it.
    language,
  };
  for (const name of value_names) values[name] = form.elements[name].value;
  return values;
}

function values_show(values) {
  document.getElementById(values.reference_is_comparison === false ? 'check_radio' : 'comparison_radio').checked = true;
  document.getElementById('aavso_check').checked = values.aavso === true;
  document.getElementById(values.aavso_date === 'hjd' ? 'aavso_hjd_radio' : 'aavso_jd_radio').checked = true;
  document.getElementById(values.aavso_merr === 'check' ? 'aavso_merr_check_radio' : 'aavso_merr_na_radio').checked = true;
  document.getElementById('minimum_check').checked = values.minimum === true;
  document.getElementById('minima_table_check').checked = values.minima_table === true;
  for (const name of value_names)
    if (typeof values[name] === 'string') form.elements[name].value = values[name];
}

function stored_read(key) {
  try { return JSON.parse(localStorage.getItem(key)) ?? {}; } catch { return {}; }
}

function stored_write(key, value) {
  try { localStorage.setItem(key, JSON.stringify(value)); } catch { /* private mode */ }
}

// The star's position, light elements and site are remembered for its
// star name: another name shows its own, or none, never the last star's.
function star_values_remember() {
  const values = values_read();
  const positions = stored_read(positions_key);
  if (star_value_names.every((name) => values[name] === '')) delete positions[values.star_name];
  else positions[values.star_name] = Object.fromEntries(star_value_names.map((name) => [name, values[name]]));
  stored_write(positions_key, positions);
}

function star_values_recall() {
  const kept = stored_read(positions_key)[form.elements.star_name.value];
  for (const name of star_value_names) form.elements[name].value = kept?.[name] ?? '';
}

function values_remember() {
  const values = values_read();
  for (const name of star_value_names) delete values[name];
  stored_write(values_key, values);
}

function values_recall() {
  values_show(stored_read(values_key));
  star_values_recall();
}

// The worker, started from its source inlined in the page.
const worker = new Worker(URL.createObjectURL(new Blob(
  [document.getElementById('worker_source').textContent], { type: 'text/javascript' })));
worker.postMessage({ kind: 'start', wasm: document.getElementById('core_module').textContent.trim() });

let next_id = 1;
const waiting = new Map();  // id -> what handles the worker's answer
worker.onmessage = (event) => {
  const message = event.data;
  if (message.kind === 'start_failed') {
    result_list.before(element('p', { class: 'error', role: 'alert', text: `${texts.cannot_start} ${message.message}` }));
    throw new Error(`the converter cannot start: ${message.message}`);
  }
  const handler = waiting.get(message.id);
  if (!handler) return;
  if (message.kind !== 'progress') waiting.delete(message.id);
  handler(message);
};
function worker_ask(message, handler) {
  const id = next_id++;
  waiting.set(id, handler);
  worker.postMessage({ ...message, id });
}

// Where each refused value is told: its box's message, or the AAVSO
// section's for the AAVSO report's values.
const refusal_places = {
  [core_values.reference_magnitude]: 'reference_magnitude',
  [core_values.right_ascension]: 'right_ascension',
  [core_values.declination]: 'declination',
  [core_values.utc_offset]: 'utc_offset',
  [core_values.light_elements]: 'light_elements',
  [core_values.site]: 'site',
  [core_values.minimum_from]: 'minimum_from',
  [core_values.minimum_to]: 'minimum_to',
  [core_values.minimum_noise]: 'minimum_noise',
  [core_values.minimum_type]: 'minimum_type',
  [core_values.minima_table]: 'minima_table',
};

// Marks every box the core refused with its words, and clears the others.
function refusals_show(refusals) {
  const messages = new Map();
  for (const { value, message } of refusals) {
    const place = refusal_places[value] ?? 'aavso';
    messages.set(place, [...(messages.get(place) ?? []), message]);
  }
  for (const place of [...new Set(Object.values(refusal_places)), 'aavso']) {
    const shown = document.getElementById(`${place}_message`);
    const words = messages.get(place);
    shown.hidden = !words;
    shown.textContent = words ? words.join('\n') : '';
    const edit = document.getElementById(`${place}_edit`);
    if (edit) edit.setAttribute('aria-invalid', String(Boolean(words)));
  }
}

// Has the worker check the values as they are now, and marks their boxes
// with its answer. The worker answers in the order it was asked, so the
// last answer shown is that for the values last typed.
function values_check() {
  worker_ask({ kind: 'check', values: values_read() }, (answer) => refusals_show(answer.refusals));
}

function element(tag, attributes = {}, children = []) {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (name === 'text') made.textContent = value;
    else made.setAttribute(name, value);
  }
  for (const child of children) made.append(child);
  return made;
}

// Space presses a link shown as a button, as it presses a button.
function space_presses(link) {
  link.addEventListener('keydown', (event) => {
    if (event.key !== ' ') return;
    event.preventDefault();
    link.click();
  });
}

const inputs = [];       // the files picked or dropped, in order
let downloads = [];      // { input, run, output, name } of every report offered
const object_urls = [];  // the Blob URLs of the results shown

function object_url(blob) {
  const url = URL.createObjectURL(blob);
  object_urls.push(url);
  return url;
}

// Makes `link` fetch its Blob from the worker with `ask` when first
// clicked, then download it: the reports leave the worker only for the
// downloads asked for. `busy(true)` and `busy(false)` are told while it
// waits, `progress(fraction)` how far the worker is.
function download_on_click(link, ask, busy = () => {}, progress = () => {}) {
  link.href = '#';
  link.addEventListener('click', (event) => {
    if (link.dataset.ready === 'true') return;  // the browser downloads it
    event.preventDefault();
    if (link.getAttribute('aria-busy') === 'true') return;
    link.setAttribute('aria-busy', 'true');
    busy(true);
    const asked_in = batch;
    worker_ask(ask(), (answer) => {
      if (answer.kind === 'progress') { progress(answer.fraction); return; }
      link.removeAttribute('aria-busy');
      busy(false);
      if (asked_in !== batch || !answer.blob) return;
      link.href = object_url(answer.blob);
      link.dataset.ready = 'true';
      link.click();
    });
  });
  space_presses(link);
}

// Offers every report of every input as one zip once there are several
// inputs; the zip is made when clicked, of the reports offered then.
function zip_offer() {
  const inputs_converted = new Set(downloads.map((d) => d.input)).size;
  zip_link.hidden = inputs_converted < 2;
  zip_link.download = 'lumdat2std-reports.zip';
  zip_link.href = '#';
  zip_link.dataset.ready = 'false';
  zip_link.removeAttribute('aria-busy');
  zip_status.hidden = true;
}

download_on_click(zip_link, () => ({
  kind: 'zip', entries: downloads.map(({ run, output, name }) => ({ run, output, name })),
}), (busy) => {
  zip_progress.value = 0;
  zip_status.hidden = !busy;
}, (fraction) => { zip_progress.value = fraction; });

function download_link(name, run, output) {
  const link = element('a', { class: 'button', role: 'button', download: name,
                              'aria-label': texts.download(name), text: name });
  download_on_click(link, () => ({ kind: 'blob', run, output }));
  return link;
}

function converted_show(item, answer, input_number) {
  const body = [element('p', { class: 'lines',
                               text: texts.lines_converted(answer.lines, answer.others, count_format) })];
  const reports = element('div', { class: 'reports' }, [
    element('section', {}, [element('h4', { text: texts.std_first }),
                             element('pre', { class: 'std_first', text: answer.first.std })]),
    element('section', {}, [element('h4', { text: texts.vsnet_first }),
                             element('pre', { class: 'vsnet_first', text: answer.first.vsnet })]),
  ]);
  body.push(reports);
  body.push(element('h4', { text: texts.summary }), element('pre', { class: 'summary', text: answer.summary }));
  if (answer.minimum)
    body.push(element('h4', { text: texts.minimum_found }), element('pre', { class: 'minimum', text: answer.minimum }));
  // A dip that gives no minimum is told; the reports stand.
  for (const line of answer.minimum_refusals.split('\n').filter((line) => line))
    body.push(element('p', { class: 'note minimum_refusal', text: line }));
  // Minima of one cycle that the table left out, all but the one it keeps.
  for (const line of answer.table_left_out.split('\n').filter((line) => line))
    body.push(element('p', { class: 'note table_left_out', text: line }));
  if (answer.table) minima_table_offer(answer.table);
  const curve = (svg) => element('img', { class: 'curve', src: object_url(svg), width: '800', height: '500',
                                          alt: texts.light_curve_of(item.dataset.name) });
  body.push(element('h4', { text: texts.light_curve }));
  if (answer.svg) {
    body.push(curve(answer.svg));
  } else {
    // Drawing tens of thousands of points takes the page's thread for a
    // second: only when asked.
    const show = element('button', { type: 'button', class: 'curve_show',
                                      text: texts.curve_show(count_format.format(Math.round(answer.sizes.svg / 1000))) });
    show.addEventListener('click', () => {
      show.disabled = true;
      worker_ask({ kind: 'blob', run: answer.id, output: answer.sizes.svg_shown === undefined ? 'svg' : 'svg_shown' },
                 (reply) => {
        if (reply.blob) show.replaceWith(curve(reply.blob));
      });
    });
    body.push(show);
  }
  const links = element('div', { class: 'buttons downloads' });
  for (const output of ['std', 'vsnet', 'svg', 'aavso']) {
    if (answer.sizes[output] === undefined) continue;
    const name = answer.names[output];
    links.append(download_link(name, answer.id, output));
    downloads.push({ input: input_number, run: answer.id, output, name });
  }
  body.push(links);
  item.querySelector('.status').replaceWith(...body);
}

function failed_show(item, answer) {
  let message = answer.message;
  if (answer.status === core_status.refused || answer.status === core_status.table_refused) {
    message = answer.status === core_status.refused ? texts.values_refused : texts.table_refused;
    refusals_show(answer.refusals);
  }
  if (answer.status === core_status.out_of_memory)
    message = texts.out_of_memory(item.dataset.name, answer, count_format);
  item.querySelector('.status').replaceWith(
    element('p', { class: 'error', role: 'alert' }, [texts.not_converted + ' ', element('span', { class: 'message', text: message })]));
}

// Counts the times the results were cleared: an answer for a conversion
// asked before is let go.
let batch = 0;

function inputs_convert(files) {
  values_remember();
  const values = values_read();
  const asked_in = batch;
  for (const file of files) {
    const input_number = inputs.indexOf(file);
    const progress = element('progress', { max: '1', value: '0', 'aria-label': texts.converting });
    const item = element('li', { 'data-name': file.name }, [
      element('h3', { text: file.name }),
      element('div', { class: 'status' }, [progress]),
    ]);
    result_list.append(item);
    worker_ask({ kind: 'convert', file, values }, (answer) => {
      if (asked_in !== batch) {
        if (answer.kind === 'converted') worker.postMessage({ kind: 'free', runs: [answer.id] });
        return;
      }
      if (answer.kind === 'progress') { progress.value = answer.fraction; return; }
      if (answer.kind === 'converted') {
        converted_show(item, answer, input_number);
        zip_offer();
      } else {
        failed_show(item, answer);
      }
    });
  }
}

function inputs_add(files) {
  const added = [...files];
  if (added.length === 0) return;
  inputs.push(...added);
  again_button.disabled = false;
  inputs_convert(added);
}

// The table of minima picked ({ name, bytes }), or a new one (bytes null);
// whether the worker's table has a text, from the pick or a night added.
let minima_table_picked = { name: 'minima.txt', bytes: null };
let minima_table_has_text = false;

// Has the worker start again from the table picked, and says which.
function minima_table_start() {
  worker.postMessage({ kind: 'table', table: minima_table_picked });
  minima_table_has_text = minima_table_picked.bytes !== null;
  minima_table_shown.textContent = minima_table_picked.bytes === null
    ? texts.minima_table_made(minima_table_picked.name) : texts.minima_table_picked(minima_table_picked.name);
  minima_table_link.hidden = true;
  oc_button.disabled = !minima_table_has_text;
  values_check();
}

// Offers the table as the last night converted left it.
function minima_table_offer({ name, blob }) {
  minima_table_has_text = true;
  oc_button.disabled = false;
  minima_table_shown.textContent = texts.minima_table_added(name);
  minima_table_link.href = object_url(blob);
  minima_table_link.download = name;
  minima_table_link.textContent = name;
  minima_table_link.setAttribute('aria-label', texts.download(name));
  minima_table_link.hidden = false;
}

async function minima_table_pick(file) {
  minima_table_picked = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
  minima_table_start();
}

function oc_draw() {
  const section = document.getElementById('oc_section');
  worker_ask({ kind: 'oc', values: values_read() }, (answer) => {
    if (answer.status !== core_status.converted) {
      section.hidden = true;
      refusals_show(answer.refusals ??
                    [{ value: core_values.minima_table, message: answer.message }]);
      return;
    }
    refusals_show([]);
    const url = object_url(answer.svg);
    const picture = document.getElementById('oc_picture');
    picture.src = answer.svg_shown ? object_url(answer.svg_shown) : url;
    picture.alt = texts.oc_diagram_of(minima_table_picked.name);
    document.getElementById('oc_fit').textContent = answer.fit;
    document.getElementById('oc_fit').hidden = !answer.fit;
    document.getElementById('oc_refusal').textContent = answer.refusal;
    document.getElementById('oc_refusal').hidden = !answer.refusal;
    const link = document.getElementById('oc_link');
    link.href = url;
    link.download = answer.name;
    link.textContent = answer.name;
    link.setAttribute('aria-label', texts.download(answer.name));
    link.hidden = false;
    section.hidden = false;
  });
}

function results_clear() {
  batch++;
  for (const url of object_urls) URL.revokeObjectURL(url);
  object_urls.length = 0;
  worker.postMessage({ kind: 'free', runs: [...new Set(downloads.map((d) => d.run))] });
  downloads = [];
  zip_offer();
  result_list.replaceChildren();
}

texts_apply();
values_recall();
minima_table_start();
form.addEventListener('input', (event) => {
  if (event.target === minima_table_file) return;
  if (event.target === form.elements.star_name) star_values_recall();
  else if (star_value_names.includes(event.target.name)) star_values_remember();
  values_remember();
});
// A box is checked when it is left (and every value when a file converts),
// not as it is typed nor when a choice is ticked: nothing is refused before
// it could be typed.
form.addEventListener('focusout', (event) => {
  if (event.target === minima_table_file || event.target.type === 'checkbox' ||
      event.target.type === 'radio') return;
  values_check();
});
form.addEventListener('submit', (event) => event.preventDefault());
input_files.addEventListener('change', () => { inputs_add(input_files.files); input_files.value = ''; });
// Converted again, the nights add to the table as it was picked.
again_button.addEventListener('click', () => { results_clear(); minima_table_start(); inputs_convert(inputs); });
minima_table_file.addEventListener('change', () => {
  const [file] = minima_table_file.files;
  minima_table_file.value = '';
  if (file) minima_table_pick(file);
});
document.getElementById('minima_table_new_button').addEventListener('click', () => {
  minima_table_picked = { name: 'minima.txt', bytes: null };
  minima_table_start();
});
oc_button.addEventListener('click', oc_draw);
space_presses(minima_table_link);
for (const name of ['dragenter', 'dragover'])
  document.addEventListener(name, (event) => { event.preventDefault(); drop_zone.classList.add('dragging'); });
document.addEventListener('dragleave', (event) => {
  if (event.relatedTarget === null) drop_zone.classList.remove('dragging');
});
document.addEventListener('drop', (event) => {
  event.preventDefault();
  drop_zone.classList.remove('dragging');
  inputs_add(event.dataTransfer.files);
});
