// Writes the one-file page: the HTML with its CSS, its scripts, the worker's
// script and the core's WebAssembly (base64) put in place.
// Usage: node web/page_assemble.mjs CORE.wasm OUT.html [DEPFILE]
//   DEPFILE  where to list, for the build, the files the page was made of
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [wasm_path, out_path, depfile_path] = process.argv.slice(2);
const sources = [fileURLToPath(import.meta.url)];
const read = (name) => {
  sources.push(join(here, name));
  return readFileSync(join(here, name), 'utf8');
};
const scripts = (...names) => names.map(read).join('\n');
const pieces = {
  'page.css': read('page.css'),
  'lumdat2std.wasm': readFileSync(wasm_path).toString('base64'),
  worker: scripts('core_status.js', 'core_module.js', 'zip_write.js', 'worker.js'),
  page: scripts('core_status.js', 'zip_write.js', 'texts.js', 'page.js'),
};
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
