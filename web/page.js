// The page: gathers the values and the input files, hands each file to the
// worker and shows what comes back. Nothing here converts.
'use strict';

const { language, texts } = page_texts_choose(navigator.languages || [navigator.language || 'en']);
const values_key = 'lumdat2std.values';
const value_names = ['reference_magnitude', 'star_name', 'colour_code', 'observer_code',
                     'aavso_observer_code', 'aavso_star_name', 'comparison_label',
                     'check_label', 'chart'];

const form = document.getElementById('values_form');
const reference_edit = document.getElementById('reference_magnitude_edit');
const reference_message = document.getElementById('reference_magnitude_message');
const aavso_message = document.getElementById('aavso_message');
const input_files = document.getElementById('input_files');
const drop_zone = document.getElementById('drop_zone');
const result_list = document.getElementById('result_list');
const again_button = document.getElementById('again_button');
const zip_link = document.getElementById('zip_link');

function texts_apply() {
  document.documentElement.lang = language;
  for (const element of document.querySelectorAll('[data-text]'))
    element.textContent = texts[element.dataset.text];
  for (const element of document.querySelectorAll('[data-placeholder]'))
    element.placeholder = texts[element.dataset.placeholder];
}

// The values as the form holds them.
function values_read() {
  const values = {
    reference_is_comparison: document.getElementById('comparison_radio').checked,
    aavso: document.getElementById('aavso_check').checked,
  };
  for (const name of value_names) values[name] = form.elements[name].value;
  return values;
}

function values_show(values) {
  document.getElementById(values.reference_is_comparison === false ? 'check_radio' : 'comparison_radio').checked = true;
  document.getElementById('aavso_check').checked = values.aavso === true;
  for (const name of value_names)
    if (typeof values[name] === 'string') form.elements[name].value = values[name];
}

function values_remember() {
  try { localStorage.setItem(values_key, JSON.stringify(values_read())); } catch { /* private mode */ }
}

function values_recall() {
  try {
    const stored = localStorage.getItem(values_key);
    if (stored) values_show(JSON.parse(stored));
  } catch { /* nothing remembered */ }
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
  if (message.lost) reports_lost();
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

// Marks the reference magnitude box, or the AAVSO section, with the core's
// refusal, or clears both.
function refusals_show(status, message) {
  const reference_refused = status === core_status.reference_refused;
  reference_edit.setAttribute('aria-invalid', String(reference_refused));
  reference_message.hidden = !reference_refused;
  reference_message.textContent = reference_refused ? message : '';
  const aavso_refused = status === core_status.aavso_refused;
  aavso_message.hidden = !aavso_refused;
  aavso_message.textContent = aavso_refused ? message : '';
}

// Has the worker check the values as they are now, and marks their boxes
// with its answer. The worker answers in the order it was asked, so the
// last answer shown is that for the values last typed.
function values_check() {
  worker_ask({ kind: 'check', values: values_read() },
             (answer) => refusals_show(answer.status, answer.message));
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

// The largest picture shown at once, in bytes of SVG (some 8,000 points).
const curve_shown_size = 400_000;

const inputs = [];       // the files picked or dropped, in order
let downloads = [];      // { input, run, output, name } of every report offered
const object_urls = [];  // the Blob URLs of the results shown

// Makes `link` fetch its Blob from the worker with `ask` when first
// clicked, then download it: a long night's reports are copied out of the
// core only for the downloads asked for.
function download_on_click(link, ask) {
  link.href = '#';
  link.addEventListener('click', (event) => {
    if (link.dataset.ready === 'true') return;  // the browser downloads it
    event.preventDefault();
    if (link.getAttribute('aria-busy') === 'true') return;
    link.setAttribute('aria-busy', 'true');
    worker_ask(ask(), (answer) => {
      link.removeAttribute('aria-busy');
      if (!answer.blob) return;  // the worker started afresh: the reports are gone
      const url = URL.createObjectURL(answer.blob);
      object_urls.push(url);
      link.href = url;
      link.dataset.ready = 'true';
      link.click();
    });
  });
}

// Offers every report of every input as one zip once there are several
// inputs; the zip is made when clicked, of the reports offered then.
function zip_offer() {
  const inputs_converted = new Set(downloads.map((d) => d.input)).size;
  zip_link.hidden = inputs_converted < 2;
  zip_link.download = 'lumdat2std-reports.zip';
  zip_link.dataset.ready = 'false';
}
download_on_click(zip_link, () => ({
  kind: 'zip', entries: downloads.map(({ run, output, name }) => ({ run, output, name })),
}));

function download_link(name, run, output) {
  const link = element('a', { class: 'button', download: name,
                              'aria-label': texts.download(name), text: name });
  download_on_click(link, () => ({ kind: 'blob', run, output }));
  return link;
}

function converted_show(item, answer, input_number) {
  const body = [element('p', { class: 'lines', text: texts.lines_converted(answer.lines, answer.others) })];
  const reports = element('div', { class: 'reports' }, [
    element('section', {}, [element('h4', { text: texts.std_first }),
                             element('pre', { class: 'std_first', text: answer.first.std })]),
    element('section', {}, [element('h4', { text: texts.vsnet_first }),
                             element('pre', { class: 'vsnet_first', text: answer.first.vsnet })]),
  ]);
  body.push(reports);
  body.push(element('h4', { text: texts.summary }), element('pre', { class: 'summary', text: answer.summary }));
  const svg_url = URL.createObjectURL(answer.svg);
  object_urls.push(svg_url);
  const curve = () => element('img', { class: 'curve', src: svg_url, width: '800', height: '500',
                                       alt: texts.light_curve_of(item.dataset.name) });
  body.push(element('h4', { text: texts.light_curve }));
  if (answer.svg.size <= curve_shown_size) {
    body.push(curve());
  } else {
    // Drawing tens of thousands of points takes the page's thread for a
    // second: only when asked.
    const show = element('button', { type: 'button', class: 'curve_show',
                                      text: texts.curve_show(Math.round(answer.svg.size / 1000)) });
    show.addEventListener('click', () => show.replaceWith(curve()));
    body.push(show);
  }
  const files = [['std', answer.names.std], ['vsnet', answer.names.vsnet],
                 ['svg', answer.names.svg], ['aavso', answer.names.aavso]];
  const links = element('div', { class: 'buttons downloads' });
  for (const [output, name] of files) {
    if (answer.sizes[output] === undefined) continue;
    links.append(download_link(name, answer.id, output));
    downloads.push({ input: input_number, run: answer.id, output, name });
  }
  body.push(links);
  item.querySelector('.status').replaceWith(...body);
}

function failed_show(item, answer) {
  let message = answer.message;
  if (answer.status === core_status.reference_refused) message = texts.reference_refused;
  if (answer.status === core_status.aavso_refused) message = texts.aavso_refused;
  if (answer.status !== core_status.failed) refusals_show(answer.status, answer.message);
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

// The worker started afresh after a fault and holds no report: nothing
// converted before is offered any more.
function reports_lost() {
  for (const links of result_list.querySelectorAll('.downloads'))
    links.replaceWith(element('p', { class: 'error', role: 'alert', text: texts.reports_lost }));
  downloads = [];
  zip_offer();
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
values_check();
form.addEventListener('input', () => { values_remember(); values_check(); });
form.addEventListener('submit', (event) => event.preventDefault());
input_files.addEventListener('change', () => { inputs_add(input_files.files); input_files.value = ''; });
again_button.addEventListener('click', () => { results_clear(); inputs_convert(inputs); });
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
