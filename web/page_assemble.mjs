// Writes the one-file page: the HTML with its CSS, its scripts, the worker's
// script, the core's WebAssembly (base64), the version and the licences of
// the libraries inside the core put in place.
// Usage: node web/page_assemble.mjs [--report-memory=BYTES] [--memory-most=BYTES]
//                                   CORE.wasm OUT.html DEPFILE VERSION [LICENCE...]
//   --report-memory  the most the worker holds of reports before it makes
//                    Blobs of them (a test page's, lower than the default)
//   --memory-most    the most the core's memory grows to, as it was linked
//                    (default 4 GiB, all that wasm32 addresses)
//   DEPFILE  where to list, for the build, the files the page was made of
//   VERSION  lumdat2std's version, as the command line's --version shows it
//   LICENCE  a library's licence text (ERFA's), shown in the page's about part
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const options = process.argv.slice(2).filter((argument) => argument.startsWith('--'));
const [wasm_path, out_path, depfile_path, version, ...licence_paths] =
  process.argv.slice(2).filter((argument) => !argument.startsWith('--'));
const option = (name) => /^--[a-z-]+=(\d+)$/.exec(options.find((o) => o.startsWith(`--${name}=`)) ?? '')?.[1];
const sources = [fileURLToPath(import.meta.url), ...licence_paths];
const html_escape = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);
const read = (name) => {
  sources.push(join(here, name));
  return readFileSync(join(here, name), 'utf8');
};
const scripts = (...names) => names.map(read).join('\n');
const pieces = {
  'page.css': read('page.css'),
  'lumdat2std.wasm': readFileSync(wasm_path).toString('base64'),
  worker: scripts('core_status.js', 'core_module.js', 'zip_write.js', 'worker.js'),
  page: scripts('core_status.js', 'texts.js', 'page.js'),
  version: html_escape(version),
  licences: licence_paths.map((path) => html_escape(readFileSync(path, 'utf8').trim())).join('\n\n'),
};
// A test page's limits, lower than the worker's own.
for (const [name, line, constant] of [
  ['report-memory', 'const report_memory_most = 256 << 20;', 'report_memory_most'],
  ['memory-most', 'const core_memory_most = 4 * 2 ** 30;', 'core_memory_most']]) {
  if (option(name) === undefined) continue;
  if (!pieces.worker.includes(line)) throw new Error(`no "${line}" in the worker`);
  pieces.worker = pieces.worker.replace(line, `const ${constant} = ${option(name)};`);
}
let html = read('lumdat2std.html');
for (const [name, text] of Object.entries(pieces)) {
  if (/<\/script/i.test(text)) throw new Error(`${name} holds "</script"`);
  const marker = `/*@${name}@*/`;
  if (!html.includes(marker)) throw new Error(`no ${marker} in the page`);
  html = html.replace(marker, () => text);
}
writeFileSync(out_path, html);
if (depfile_path) {
  const escape = (path) => path.replace(/[ #$]/g, (c) => (c === '$' ? '$$' : `\\${c}`));
  writeFileSync(depfile_path, `${escape(out_path)}: ${[...new Set(sources)].map(escape).join(' ')}\n`);
}
