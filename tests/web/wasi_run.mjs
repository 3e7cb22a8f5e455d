// Runs a WASI program (wasm32-wasi) under Node and exits with its status.
// Usage: node tests/web/wasi_run.mjs PROGRAM.wasm
import { readFileSync } from 'node:fs';
import { WASI } from 'node:wasi';

const wasi = new WASI({ version: 'preview1', args: [process.argv[2]] });
const { instance } = await WebAssembly.instantiate(readFileSync(process.argv[2]),
                                                   wasi.getImportObject());
process.exitCode = wasi.start(instance);
