// The npm package as a user gets it: packed, installed into an empty folder
// without the network, and run through npx; the examples of its README run
// there as they are written.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { native, npmDir, runProgram, tempDir } from './support.mjs';

const root = tempDir('jabberix-npm-');
const env = { ...process.env, npm_config_cache: path.join(root, 'cache'), npm_config_update_notifier: 'false',
              npm_config_fund: 'false', npm_config_audit: 'false' };
const app = path.join(root, 'app');

test('npm pack gives a package that installs without the network', () => {
  const packed = path.join(root, 'packed');
  fs.mkdirSync(packed);
  const name = execFileSync('npm', ['pack', '--silent', '--pack-destination', packed, npmDir], { env }).toString().trim();
  fs.mkdirSync(app);
  execFileSync('npm', ['install', '--offline', '--silent', path.join(packed, name)], { cwd: app, env, stdio: 'ignore' });
  const installed = path.join(app, 'node_modules', 'jabberix');
  for (const file of ['package.json', 'jabberix.mjs', 'jabberix-core.mjs', 'jabberix.wasm', 'node.mjs', 'README.md', 'bin/jabberix.mjs']) {
    assert.ok(fs.existsSync(path.join(installed, file)), file);
  }
});

test('npx jabberix gives the native bytes', async () => {
  fs.copyFileSync(path.join(process.env.JABBERIX_SOURCE_DIR, 'examples', 'sample.txt'), path.join(app, 'sample.txt'));
  for (const [args, stdin] of [[['--seed=5', '/Fsample.txt', '/MY12', '/A'], ''],
                               [['--seed', '9', '--plain', '/INPUT', '/MY4'], 'One thing. Another thing! A third?'],
                               [['--seed=2', '/Fnowhere.txt'], ''], [['--version'], '']]) {
    const want = await runProgram(native, args, { cwd: app, stdin });
    const got = await runProgram('npx', ['--offline', 'jabberix', ...args], { cwd: app, stdin, env });
    assert.deepEqual(got, want, args.join(' '));
  }
});

test("the README's examples run as written", async () => {
  const readme = fs.readFileSync(path.join(app, 'node_modules', 'jabberix', 'README.md'), 'utf8');
  const blocks = [...readme.matchAll(/```js\n([\s\S]*?)```/g)].map((m) => m[1]);
  assert.equal(blocks.length, 2);

  // The first babbles from a text in memory: the same bytes as the native
  // program on a file of that text.
  fs.writeFileSync(path.join(app, 'example1.mjs'), blocks[0]);
  const story = blocks[0].match(/const text = '([^']*)'/)[1];
  const args = JSON.parse(blocks[0].match(/babble\((\[[^\]]*\])/)[1].replaceAll("'", '"'));
  const work = path.join(root, 'story');
  fs.mkdirSync(work);
  fs.writeFileSync(path.join(work, 'story.txt'), story);
  const want = await runProgram(native, args, { cwd: work });
  const got = await runProgram(process.execPath, ['example1.mjs'], { cwd: app });
  assert.equal(got.stdout.toString('latin1'), want.stdout.toString('latin1') + `status ${want.status}\n`);
  assert.equal(got.stderr, '');

  // The second runs on the real file system and standard output.
  fs.writeFileSync(path.join(app, 'example2.mjs'), blocks[1]);
  const nodeArgs = JSON.parse(blocks[1].match(/run\((\[[^\]]*\])/)[1].replaceAll("'", '"'));
  assert.deepEqual(await runProgram(process.execPath, ['example2.mjs'], { cwd: app }),
                   await runProgram(native, nodeArgs, { cwd: app }));
});

test.after(() => fs.rmSync(root, { recursive: true, force: true }));
