// Runs babbles off the page's thread, so that a long one never freezes it.
// A run gets the keys for its pauses up front; at a pause with no key left
// it stops, and the page runs it again from the start with one key more:
// with its seed, the run makes the same bytes up to there every time.
import { memoryHost, run } from './jabberix.mjs';

class Paused extends Error {}
class Capped extends Error {}

self.onmessage = async ({ data: { id, args, files, keys, cap } }) => {
  const host = memoryHost({ files });
  const pending = [...keys];
  let written = 0;
  host.key = () => {
    if (pending.length === 0) throw new Paused();
    return pending.shift();
  };
  const write = host.write;
  host.write = (stream, bytes) => {
    if (stream === 1) {
      written += bytes.length;
      if (written > cap) throw new Capped();
      self.postMessage({ id, chunk: bytes.slice() });
    } else {
      write(stream, bytes);
    }
  };
  let status = null;
  let ended = 'done';
  try {
    status = await run(args, host);
  } catch (e) {
    if (e instanceof Paused) ended = 'paused';
    else if (e instanceof Capped) ended = 'capped';
    else ended = `failed: ${e.message}`;
  }
  const stderr = new TextDecoder().decode(new Uint8Array(host.stderr.flatMap((c) => [...c])));
  self.postMessage({ id, ended, status, stderr });
};
