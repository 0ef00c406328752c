// The host of the node command: the real file system (paths as bytes, so
// names that are not UTF-8 work), standard input read as the run asks for
// it, standard output and error written as they come, and the terminal for
// keys.
import fs from 'node:fs';
import tty from 'node:tty';

const pause = new Int32Array(new SharedArrayBuffer(4));

/** Waits a moment: for a descriptor that is not ready yet. */
function nap() { Atomics.wait(pause, 0, 0, 2); }

/** fn(), again while the descriptor would block or the call was interrupted. */
function retrying(fn) {
  for (;;) {
    try {
      return fn();
    } catch (e) {
      if (e.code === 'EAGAIN' || e.code === 'EWOULDBLOCK') nap();
      else if (e.code !== 'EINTR') throw e;
    }
  }
}

function writeAll(fd, bytes) {
  let at = 0;
  while (at < bytes.length) at += retrying(() => fs.writeSync(fd, bytes, at, bytes.length - at));
}

/** One key from a terminal in raw mode, with the prompt shown meanwhile. */
function terminalKey(fd, prompt, show) {
  const stream = new tty.ReadStream(fd);
  const byte = new Uint8Array(1);
  try {
    stream.setRawMode(true);
    if (show) writeAll(fd, prompt);
    const got = retrying(() => fs.readSync(fd, byte, 0, 1, null));
    if (show) writeAll(fd, Buffer.from('\b \b'.repeat(prompt.length)));
    return got === 1 ? byte[0] : -1;
  } finally {
    stream.setRawMode(false);
    stream.pause();
  }
}

/** The arguments as the bytes they were given in (node decodes its own as UTF-8). */
export function argumentBytes() {
  const count = process.argv.length - 2;
  try {
    const line = fs.readFileSync('/proc/self/cmdline');
    const words = [];
    let start = 0;
    for (let i = 0; i < line.length; i++) {
      if (line[i] === 0) {
        words.push(line.subarray(start, i));
        start = i + 1;
      }
    }
    if (words.length >= count + 2) return words.slice(words.length - count);
  } catch {
    // no such file here: node's own decoding
  }
  return process.argv.slice(2);
}

function kindOf(st) { return st.isFile() ? 0 : st.isDirectory() ? 1 : 2; }

export function nodeHost() {
  return {
    write(stream, bytes) { writeAll(stream, bytes); },
    readInput(buffer) {
      try {
        return retrying(() => fs.readSync(0, buffer, 0, buffer.length, null));
      } catch (e) {
        if (e.code === 'EOF') return 0;
        throw e;
      }
    },
    isTerminal: (stream) => tty.isatty(stream),
    key(prompt, show, fromInput) {
      if (fromInput) return terminalKey(0, prompt, show);
      let fd;
      try {
        fd = fs.openSync('/dev/tty', 'r+');
      } catch {
        return -1;
      }
      try {
        return terminalKey(fd, prompt, show);
      } catch {
        return -1;
      } finally {
        fs.closeSync(fd);
      }
    },
    stat(path, follow) {
      const name = path.length === 0 ? '.' : Buffer.from(path);
      return kindOf(follow ? fs.statSync(name) : fs.lstatSync(name));
    },
    list(path) {
      return fs.readdirSync(path.length === 0 ? '.' : Buffer.from(path), { encoding: 'buffer' });
    },
    open(path) { return fs.openSync(Buffer.from(path), fs.constants.O_RDONLY | fs.constants.O_NONBLOCK); },
    kind(handle) { return kindOf(fs.fstatSync(handle)); },
    read(handle, buffer) { return retrying(() => fs.readSync(handle, buffer, 0, buffer.length, null)); },
    close(handle) { fs.closeSync(handle); },
  };
}
