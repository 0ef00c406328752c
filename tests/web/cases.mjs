// The table of whole runs that the web tests hold to the native program:
// options, scripts, standard input, files and patterns, --plain, /TEST,
// pauses with keys, and mistakes, each with a seed.
import fs from 'node:fs';
import path from 'node:path';

/** The cases, for a working folder made by makeWorkFolder(). */
export function tableCases(work) {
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
    ['/F../sources/notes/a.txt', '/MY4'],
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
    ['--utf8', '/Fsample.txt', '/MY8', '/MX30'],
    ['--sentences=3', '/Fsample.txt'],
    ['--plain', '--paragraphs', '2', '/P2', '/Fsample.txt'],
    ['--words=40', '--utf8', '/R', '/Fsample.txt'],
    ['--utf8', '/Futf8/*.txt', '/MY12', '/MX30'],
    ['--utf8', '--plain', '/Futf8/cjk.txt', '/MX9', '/MY10'],
    ['--utf8', '--plain', '/Futf8/emoji.txt', '/MX7', '/MY10'],
    ['--utf8', '/Futf8/marks.txt', '/Futf8/latin.txt', '/MX20', '/MY10', '/SP3'],
    ['--utf8', '/R', '/Futf8/*.txt', '/MY10', '/MX25'],
    ['--utf8', '/A2', '/Futf8/*.txt', '/Fsample.txt', '/MY8'],
    ['--utf8', '--sentences=6', '/S9', '/Futf8/*.txt'],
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
    { args: ['--utf8', '/INPUT', '/MY8', '/MX16'], stdin: '中文的句子。 Ünïcödé wörds 😀 here. ñandú, ǆ! 日本語 テキスト?\n' },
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
  return cases;
}

/** The cases that need nothing of a real file system: no links (nor a
 * pattern over the top folder, which holds them), and neither the folder's
 * absolute path nor its parent. */
export function inMemoryCases(cases) {
  return cases.filter((c) => !c.args.some((a) => /linked|loop|dangling|\.\.\/|^\/F[/*]/.test(a)));
}

// The working folder's files, as babble() takes them: paths as bytes.
export function filesInMemory(folder, prefix = Buffer.alloc(0), files = new Map()) {
  for (const name of fs.readdirSync(folder, { encoding: 'buffer' })) {
    const full = Buffer.concat([Buffer.from(folder + '/'), name]);
    const relative = prefix.length ? Buffer.concat([prefix, Buffer.from('/'), name]) : name;
    const st = fs.lstatSync(full);
    if (st.isDirectory()) filesInMemory(full.toString('latin1'), relative, files);
    else if (st.isFile()) files.set(relative, fs.readFileSync(full));
  }
  return files;
}

