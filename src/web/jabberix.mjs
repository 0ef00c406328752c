// Jabberix as a module: the native program's core in WebAssembly, run on a
// host of the caller's choosing. babble() runs on files in memory;
// nodeHost() (node.mjs) is the real file system, standard input and output.
import createCore from './jabberix-core.mjs';

const isNode = typeof process === 'object' && typeof process.versions === 'object' && !!process.versions.node;
const encoder = new TextEncoder();

async function wasmBytes() {
  const url = new URL('./jabberix.wasm', import.meta.url);
  if (isNode) {
    const fs = await import('node:fs');
    return fs.readFileSync(url);
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`jabberix: cannot load ${url}: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

let bytesLoading = null;
let spare = null;  // a loaded core, kept for the next run

/** Bytes of a string (as UTF-8) or of a typed array or ArrayBuffer. */
export function toBytes(value) {
  if (value === undefined || value === null) return new Uint8Array(0);
  if (typeof value === 'string') return encoder.encode(value);
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  throw new TypeError('jabberix: expected a string or bytes');
}

function failure(code) {
  const e = new Error(code);
  e.code = code;
  return e;
}

/**
 * A host whose files live in memory: files maps a path (relative to the
 * working directory, which is the root) to its text or bytes, as an object
 * or as a Map (whose paths may be bytes, for names that are not UTF-8);
 * folders are made from the paths. stdin is standard input; keys are what a
 * terminal would type once standard input is used up (none: each pause goes
 * on at once). What the run writes is collected in stdout and stderr, as
 * chunks of bytes.
 */
export function memoryHost({ files = {}, stdin, keys } = {}) {
  // Names are kept as strings of their bytes, one character a byte.
  const latin1 = new TextDecoder('latin1');
  const nameOf = (bytes) => latin1.decode(bytes);
  const root = new Map();
  const entries = files instanceof Map ? files : Object.entries(files);
  for (const [path, content] of entries) {
    const parts = nameOf(toBytes(path)).split('/').filter((p) => p !== '' && p !== '.');
    let at = root;
    parts.forEach((part, i) => {
      if (i === parts.length - 1) {
        at.set(part, { bytes: toBytes(content) });
        return;
      }
      if (!at.get(part)?.dir) at.set(part, { dir: new Map() });
      at = at.get(part).dir;
    });
  }
  // The entry a path names, or a thrown errno as Linux gives it.
  function find(pathBytes) {
    const trail = [root];
    let entry = { dir: root };
    for (const part of nameOf(pathBytes).split('/')) {
      if (part === '' || part === '.') continue;
      if (!entry.dir) throw failure('ENOTDIR');
      if (part === '..') {
        if (trail.length > 1) trail.pop();
        entry = { dir: trail[trail.length - 1] };
        continue;
      }
      const next = entry.dir.get(part);
      if (!next) throw failure('ENOENT');
      entry = next;
      if (entry.dir) trail.push(entry.dir);
    }
    return entry;
  }
  const input = toBytes(stdin);
  let inputAt = 0;
  const keyBytes = toBytes(keys);
  let keyAt = 0;
  const open = new Map();
  let nextHandle = 3;
  const out = [];
  const err = [];
  return {
    stdout: out,
    stderr: err,
    write(stream, bytes) { (stream === 1 ? out : err).push(bytes.slice()); },
    readInput(buffer) {
      const n = Math.min(buffer.length, input.length - inputAt);
      buffer.set(input.subarray(inputAt, inputAt + n));
      inputAt += n;
      return n;
    },
    isTerminal: () => false,
    key: () => (keyAt < keyBytes.length ? keyBytes[keyAt++] : -1),
    stat(pathBytes) { return find(pathBytes).dir ? 1 : 0; },
    list(pathBytes) {
      const entry = find(pathBytes);
      if (!entry.dir) throw failure('ENOTDIR');
      return [...entry.dir.keys()].map((name) => Uint8Array.from(name, (c) => c.charCodeAt(0)));
    },
    open(pathBytes) {
      const entry = find(pathBytes);
      const handle = nextHandle++;
      open.set(handle, { entry, at: 0 });
      return handle;
    },
    kind(handle) { return open.get(handle).entry.dir ? 1 : 0; },
    read(handle, buffer) {
      const file = open.get(handle);
      if (file.entry.dir) throw failure('EISDIR');
      const n = Math.min(buffer.length, file.entry.bytes.length - file.at);
      buffer.set(file.entry.bytes.subarray(file.at, file.at + n));
      file.at += n;
      return n;
    },
    close(handle) { open.delete(handle); },
  };
}

function joinChunks(chunks) {
  let total = 0;
  for (const c of chunks) total += c.length;
  const all = new Uint8Array(total);
  let at = 0;
  for (const c of chunks) {
    all.set(c, at);
    at += c.length;
  }
  return all;
}

async function takeCore() {
  if (spare) {
    const core = spare;
    spare = null;
    return core;
  }
  bytesLoading ??= wasmBytes();
  return createCore({ wasmBinary: await bytesLoading, print() {}, printErr() {} });
}

/**
 * Runs the program once on the host given, with the arguments that follow
 * the program's name on a command line (strings, or bytes for arguments
 * that are not UTF-8). Resolves to the exit status.
 */
export async function run(args, host) {
  const core = await takeCore();
  core.host = host;
  const words = args.map(toBytes);
  const pointers = [];
  let status;
  try {
    const argv = core._malloc(4 * (words.length + 2));
    pointers.push(argv);
    const all = [toBytes('jabberix'), ...words];
    all.forEach((word, i) => {
      const p = core._malloc(word.length + 1);
      pointers.push(p);
      core.HEAPU8.set(word, p);
      core.HEAPU8[p + word.length] = 0;
      new Uint32Array(core.HEAPU8.buffer, argv, all.length + 1)[i] = p;
    });
    new Uint32Array(core.HEAPU8.buffer, argv, all.length + 1)[all.length] = 0;
    status = core._jabberix_main(all.length, argv);
  } catch (e) {
    // A core that failed midway is not used again.
    core.host = null;
    throw e;
  }
  for (const p of pointers) core._free(p);
  core.host = null;
  spare = core;
  return status;
}

/**
 * Babbles as the command line `jabberix ...args` would, on files in memory
 * (memoryHost): resolves to { stdout, stderr, status }, stdout as bytes
 * (a Uint8Array) and stderr as text.
 */
export async function babble(args, options = {}) {
  const host = memoryHost(options);
  const status = await run(args, host);
  return {
    stdout: joinChunks(host.stdout),
    stderr: new TextDecoder().decode(joinChunks(host.stderr)),
    status,
  };
}
