// What the web tests share: the programs under test, named by the
// environment (ctest sets it), a working folder of files, and runs of a
// program collected as bytes.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const native = process.env.JABBERIX_NATIVE;
export const npmDir = process.env.JABBERIX_NPM;
export const sourceDir = process.env.JABBERIX_SOURCE_DIR;
export const nodeCommand = npmDir && path.join(npmDir, 'bin', 'jabberix.mjs');

export function tempDir(prefix) { return fs.mkdtempSync(path.join(os.tmpdir(), prefix)); }

/**
 * Runs a program in a session of its own (so without a controlling
 * terminal: a pause at the end of standard input goes on at once), with
 * stdin as its standard input; resolves to { stdout, stderr, status } with
 * stdout as a Buffer and stderr as text.
 */
export function runProgram(program, args, { cwd, stdin = '', env = process.env } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, args, { cwd, env, detached: true, stdio: ['pipe', 'pipe', 'pipe'] });
    const out = [];
    const err = [];
    child.stdout.on('data', (c) => out.push(c));
    child.stderr.on('data', (c) => err.push(c));
    child.on('error', reject);
    child.on('close', (status, signal) =>
      resolve({ stdout: Buffer.concat(out), stderr: Buffer.concat(err).toString('latin1'), status: signal ?? status }));
    child.stdin.on('error', () => {});  // a run that reads no input
    child.stdin.end(stdin);
  });
}

/** Runs fn on each item, a few at a time; resolves to the results in order. */
export async function eachAtOnce(items, limit, fn) {
  const results = new Array(items.length);
  let next = 0;
  async function worker() {
    while (next < items.length) {
      const i = next++;
      results[i] = await fn(items[i], i);
    }
  }
  await Promise.all(Array.from({ length: Math.min(limit, items.length) }, worker));
  return results;
}

/**
 * A working folder of source files, scripts and folders for whole runs:
 * names in letter cases, a name that is not UTF-8, an empty file, a folder
 * where a file is asked for.
 */
export function makeWorkFolder() {
  const root = tempDir('jabberix-web-');
  const work = path.join(root, 'sources');
  const sample = fs.readFileSync(path.join(sourceDir, 'examples', 'sample.txt'));
  const put = (name, content) => {
    const full = Buffer.isBuffer(name) ? Buffer.concat([Buffer.from(work + '/'), name]) : path.join(work, name);
    fs.mkdirSync(path.dirname(full.toString()), { recursive: true });
    fs.writeFileSync(full, content);
  };
  put('sample.txt', sample);
  put('notes/a.txt', 'The lamp was lit at dusk. Nobody came to the door; the wind kept knocking.\n');
  put('notes/B.TXT', 'Rain on the roof! A kettle sang in the kitchen, and the cat slept on.\r\n');
  put('notes/deep/c.txt', 'Far below, the river went on with its own long story?\n');
  put('notes/empty.txt', '');
  put('Mixed.Txt', 'Letters, in any case, find a file: MIXED or mixed, it is the same.\n');
  put('dir.txt/inside.txt', 'A folder that is named like a file.\n');
  put('crlf.txt', 'One line ends in CR LF.\r\nAnother in CR alone.\rAnd one in LF.\nCtrl-Z ends it\x1aall here.\n');
  put(Buffer.from('caf\xe9.txt', 'latin1'), 'Latin-1 names still load: cafe au lait, with sugar.\n');
  put('high.txt', Buffer.from('Bytes above 127: \xe9t\xe9, na\xefve, \xff\xfe. Still words.\n', 'latin1'));
  put('opts.scr', '/Fsample.txt\n/MY12\n/MX50\n# a note\n/SP3\n');
  put('nested.scr', '/SCopts.scr\n/P2\n/Fnotes/*.txt\n');
  put('self.scr', '/MY4\n/SCself.scr\n');
  put('colour.scr', '/A\n/C2\n/Fnotes/a.txt\n/MY6\n');
  put('missing.scr', '/Fnowhere.txt\n/MY3\n');
  // UTF-8 for --utf8: wide characters, marks that take no column, letters
  // whose upper case the Unicode mapping gives.
  put('utf8/cjk.txt', '東京の 夜は 静かだった。 雨が 降っていた、 猫は 眠った。 ' +
      '长长的一句话没有空格一直写下去直到超过一行的长度为止这样就必须在字符之间切开。\n한국어 문장도 있다.\n');
  put('utf8/emoji.txt', 'The party 🎉 was loud 😀 and the cake 🍰 was gone. 👍🏽 fine, said the family 👨\u200d👩\u200d👧. ' +
      '🇫🇷 flags ✈️ fly ⌚ on time!\n');
  put('utf8/marks.txt', 'e\u0301te\u0301 came, and the cafe\u0301 was nai\u0308ve. ' +
      'a\u0308\u0304 stacked marks, n\u0303 o\u0302\u0323 and a\u20dd enclosed? ' +
      'zero\u200bwidth space\u00adhyphen.\n');
  put('utf8/latin.txt', 'élodie était là. ça va, Ærø? ßtraße und œuvre. ǆungla, ŉ and ﬁne. ' +
      'αλφα βήτα γάμμα. жил-был кот! Ich ging über Straßen\u3000und Plätze.\n');
  fs.symlinkSync('loop.txt', path.join(work, 'loop.txt'));
  fs.symlinkSync('nowhere', path.join(work, 'dangling.txt'));
  fs.symlinkSync('notes', path.join(work, 'linked'));
  return { root, work };
}
