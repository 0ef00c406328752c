// Whole runs through the native program and the node command side by side:
// every case must give the same standard output bytes, standard error and
// exit status.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { eachAtOnce, makeWorkFolder, native, nodeCommand, npmDir, runProgram } from './support.mjs';

const { root, work } = makeWorkFolder();
const text = fs.readFileSync(path.join(work, 'sample.txt'), 'latin1');
const sentences = 'First a short sentence. Then one that asks? And one that shouts! Semicolons; count too.\n';

// Runs whose bytes depend on the seed, each made with several seeds.
const seeded = [
  [],
  ['/MY3'],
  ['/Fsample.txt'],
  ['/Fsample.txt', '/MY40', '/MX60'],
  ['/Fsample.txt', '/MX1', '/MY8'],
  ['/Fsample.txt', '/MX200', '/MY5'],
  ['/Fsample.txt', '/SP8', '/MY12', '/P2'],
  ['/Fsample.txt', '/P0', '/MY10'],
  ['/Fsample.txt', '/S9', '/MY10'],
  ['/Fsample.txt', '/R', '/MY10'],
  ['/Fnotes/*.txt', '/MY10'],
  ['/Fnotes/?.txt', '/MY6'],
  ['/F*.TXT', '/MY6'],
  ['/Fmixed.txt', '/MY5'],
  ['/FNOTES/DEEP/C.TXT', '/MY4'],
  ['/F../work/notes/a.txt', '/MY4'],
  [`/F${work}/notes/*.txt`, '/MY5'],
  ['/Fcrlf.txt', '/MY6'],
  ['/Fhigh.txt', '/MY6'],
  ['/Fcaf?.txt', '/MY5'],
  ['/Fnotes/empty.txt', '/MY3'],
  ['/A', '/Fsample.txt', '/MY8'],
  ['/A2', '/C2', '/Fsample.txt', '/MY8'],
  ['/A', '/NA', '/Fsample.txt', '/MY5'],
  ['/SCopts.scr'],
  ['/SCnested.scr', '/MY15'],
  ['/SCself.scr'],
  ['/SCcolour.scr'],
  ['/TEST'],
  ['/Fnotes/*.txt', '/TEST'],
  ['/Fsample.txt', '/TEST', '/A2'],
  ['--plain', '/Fsample.txt', '/MY10'],
  ['--plain', '/A', '/Fsample.txt', '/MY6'],
  ['--plain', '/Fnotes/*.txt', '/TEST'],
  ['/Fsample.txt', '/MY30', '/PR5'],
  ['/Fsample.txt', '/MY30', '/PR4', '/A'],
  ['/F*.*', '/Pr2', '/P0', '/a2', '/MY25'],
  ['/MY$20', '/MX$40'],
  ['/Fsample.txt', '/MY2000'],
];

// Runs that read standard input: sentences, scripts and keys at pauses.
const withInput = [
  { args: ['/INPUT', '/MY8'], stdin: sentences },
  { args: ['/INPUT', '/Fsample.txt', '/MY10'], stdin: text },
  { args: ['--plain', '/INPUT', '/MY6'], stdin: sentences },
  { args: ['/SC', '/MY5'], stdin: '/Fsample.txt\n/MX40\n/SP2\n' },
  { args: ['/SC', '/INPUT'], stdin: '/MY4\n' + sentences },
  { args: ['/Fsample.txt', '/PR3', '/MY20'], stdin: '   q' },
  { args: ['/Fsample.txt', '/PR3', '/MY20'], stdin: ' \x1b' },
  { args: ['/Fsample.txt', '/PR2', '/MY12'], stdin: 'xyz' },
  { args: ['/Fsample.txt', '/PR2', '/MY12', '/A'], stdin: 'Q' },
  { args: ['/INPUT', '/PR2', '/MY12'], stdin: sentences },
  { args: ['/Fsample.txt', '/TEST', '/MY5'], stdin: '  \x1b' },
];

// Mistakes: each must be reported as the native program reports it.
const mistakes = [
  ['--seed=abc'],
  ['--seed'],
  ['--seed=4294967296'],
  ['--help'],
  ['--version'],
  ['/Fnowhere.txt'],
  ['/Fnotes/*.none', '/MY3'],
  ['/Fnowhere/*.txt', '/MY3'],
  ['/Fdir.txt', '/MY3'],
  ['/Fsample.txt/x', '/MY3'],
  ['/SCmissing.scr'],
  ['/SCnowhere.scr', '/MY3'],
  ['/MYlots', '/Fsample.txt'],
  ['/QQ', 'word', '/MY3'],
  ['/F', '/MY3'],
  ['/MX0', '/MY3'],
  ['/SP99', '/MY3', '/Fsample.txt'],
  ['/Floop.txt', '/Fdangling.txt', '/Floop.txt/*', '/MY3'],
  ['/Flinked/*.txt', '/MY3'],
];

// The one place the C library's words differ: the text of a system error.
const wordings = [['Symbolic link loop', 'Too many levels of symbolic links']];
function inNativeWords(bytes) {
  let text = bytes.toString('latin1');
  for (const [theirs, ours] of wordings) text = text.replaceAll(theirs, ours);
  return text;
}

const seeds = ['--seed=1', '--seed=42', '--seed=8639992', '--seed=4294967295', '--seed', '123456789'];
const cases = [];
for (const args of seeded) {
  for (let i = 0; i < 5; i++) {
    const seed = i < 4 ? [seeds[i]] : [seeds[4], seeds[5]];
    cases.push({ args: [...seed, ...args], stdin: '' });
  }
}
for (const c of withInput) for (const s of seeds.slice(0, 3)) cases.push({ args: [s, ...c.args], stdin: c.stdin });
for (const args of mistakes) cases.push({ args: ['--seed=7', ...args], stdin: '' });

test(`the node command gives the native bytes (${cases.length} cases)`, async () => {
  assert.ok(native && nodeCommand, 'JABBERIX_NATIVE and JABBERIX_NPM name the programs');
  assert.ok(cases.length >= 200);
  const differences = [];
  await eachAtOnce(cases, 8, async (c) => {
    const [want, got] = await Promise.all([
      runProgram(native, c.args, { cwd: work, stdin: c.stdin }),
      runProgram(nodeCommand, c.args, { cwd: work, stdin: c.stdin }),
    ]);
    const what = [];
    if (want.stdout.toString('latin1') !== inNativeWords(got.stdout)) what.push('standard output');
    if (want.stderr !== inNativeWords(Buffer.from(got.stderr, 'latin1'))) what.push(`standard error (${JSON.stringify(got.stderr)} for ${JSON.stringify(want.stderr)})`);
    if (want.status !== got.status) what.push(`status ${got.status} for ${want.status}`);
    if (what.length) differences.push(`${JSON.stringify(c.args)}: ${what.join(', ')}`);
  });
  assert.deepEqual(differences, []);
});

// The working folder's files, as babble() takes them: paths as bytes.
function filesInMemory(folder, prefix = Buffer.alloc(0), files = new Map()) {
  for (const name of fs.readdirSync(folder, { encoding: 'buffer' })) {
    const full = Buffer.concat([Buffer.from(folder + '/'), name]);
    const relative = prefix.length ? Buffer.concat([prefix, Buffer.from('/'), name]) : name;
    const st = fs.lstatSync(full);
    if (st.isDirectory()) filesInMemory(full.toString('latin1'), relative, files);
    else if (st.isFile()) files.set(relative, fs.readFileSync(full));
  }
  return files;
}

// The module's babble() on the same files held in memory: the same bytes
// again, for every case that needs nothing of a real file system: no links
// (nor a pattern over the top folder, which holds them), and neither the
// folder's absolute path nor its parent.
test('babble() on files in memory gives the native bytes', async () => {
  const { babble } = await import(path.join(npmDir, 'jabberix.mjs'));
  const files = filesInMemory(work);
  const inMemory = cases.filter((c) => !c.args.some((a) => /linked|loop|dangling|\.\.\/|^\/F[/*]/.test(a)));
  assert.ok(inMemory.length >= 200);
  const differences = [];
  await eachAtOnce(inMemory, 8, async (c) => {
    const [want, got] = await Promise.all([runProgram(native, c.args, { cwd: work, stdin: c.stdin }),
                                           babble(c.args, { files, stdin: c.stdin })]);
    const what = [];
    if (!want.stdout.equals(Buffer.from(got.stdout))) what.push('standard output');
    if (new TextDecoder().decode(Buffer.from(want.stderr, 'latin1')) !== got.stderr) what.push(`standard error (${JSON.stringify(got.stderr)})`);
    if (want.status !== got.status) what.push(`status ${got.status} for ${want.status}`);
    if (what.length) differences.push(`${JSON.stringify(c.args)}: ${what.join(', ')}`);
  });
  assert.deepEqual(differences, []);
});

// Arguments that are not UTF-8, as a shell passes them: the bytes reach the
// program as they are, and name the file whose name has them.
test('arguments that are not UTF-8', async () => {
  const line = 'exec "$0" --seed=3 "$(printf "/Fcaf\\351.txt")" "$(printf "/F\\377*")" /MY5';
  const [want, got] = await Promise.all([
    runProgram('sh', ['-c', line, native], { cwd: work }),
    runProgram('sh', ['-c', line, nodeCommand], { cwd: work }),
  ]);
  assert.ok(want.stdout.includes('Latin-1 names'), 'the native program loads the file');
  assert.deepEqual(got, want);
});

test.after(() => fs.rmSync(root, { recursive: true, force: true }));
