// Whole runs through the native program and the node command side by side:
// every case must give the same standard output bytes, standard error and
// exit status.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { filesInMemory, inMemoryCases, tableCases } from './cases.mjs';
import { eachAtOnce, makeWorkFolder, native, nodeCommand, npmDir, runProgram } from './support.mjs';

const { root, work } = makeWorkFolder();
const cases = tableCases(work);

// The one place the C library's words differ: the text of a system error.
const wordings = [['Symbolic link loop', 'Too many levels of symbolic links']];
function inNativeWords(bytes) {
  let text = bytes.toString('latin1');
  for (const [theirs, ours] of wordings) text = text.replaceAll(theirs, ours);
  return text;
}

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

// The module's babble() on the same files held in memory: the same bytes
// again, for every case that needs nothing of a real file system.
test('babble() on files in memory gives the native bytes', async () => {
  const { babble } = await import(path.join(npmDir, 'jabberix.mjs'));
  const files = filesInMemory(work);
  const inMemory = inMemoryCases(cases);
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
