// The page: a babble from the source box and the fields (or from the words
// of ?args=), run in a worker, its output shown with its colours, its
// pauses as a control that Space passes and Esc or Q ends.

const $ = (id) => document.getElementById(id);
const outputCap = 4 << 20;  // bytes of output shown; a longer run is cut there
const prompt = '[Pause- Space=Continue, Q=Quit]';
const added = new Map();  // the files added beside source.txt: name -> bytes

// --- Words: split at spaces, a word holding a space written in quotes.

export function splitWords(line) {
  const words = [];
  let word = null;
  let quoted = false;
  for (const c of line) {
    if (c === '"') {
      quoted = !quoted;
      word ??= '';
    } else if (c === ' ' && !quoted) {
      if (word !== null) words.push(word);
      word = null;
    } else {
      word = (word ?? '') + c;
    }
  }
  if (word !== null) words.push(word);
  return words;
}

export function joinWords(words) {
  return words.map((w) => (w === '' || w.includes(' ') ? `"${w}"` : w)).join(' ');
}

function hasSeed(words) { return words.some((w) => w === '--seed' || w.startsWith('--seed=')); }

function drawnSeed() { return crypto.getRandomValues(new Uint32Array(1))[0]; }

function wordsFromFields() {
  const words = [];
  const field = (id, option) => {
    const value = $(id).value.trim();
    if (value !== '') words.push(option + value);
  };
  field('seed', '--seed=');
  if ($('plain').checked) words.push('--plain');
  if ($('utf8').checked) words.push('--utf8');
  // A budget of words, sentences or paragraphs in place of the lines.
  if ($('budget').value) field('budget-count', $('budget').value);
  words.push('/Fsource.txt');
  for (const name of added.keys()) words.push('/F' + name);
  field('width', '/MX');
  field('lines', '/MY');
  field('indent', '/SP');
  field('paragraphs', '/P');
  field('pause', '/PR');
  if ($('colour').value) words.push($('colour').value);
  if ($('scheme').value) words.push($('scheme').value);
  if ($('listing').checked) words.push('/TEST');
  words.push(...splitWords($('extra').value.trim()));
  return words;
}

/** Sets the fields from the words of a permalink, as far as they say. */
function fieldsFromWords(words) {
  const extra = [];
  for (const id of ['seed', 'lines', 'width', 'indent', 'paragraphs', 'pause', 'budget-count']) $(id).value = '';
  $('plain').checked = false;
  $('utf8').checked = false;
  $('budget').value = '';
  const budgets = ['--words', '--sentences', '--paragraphs'];
  $('listing').checked = false;
  $('colour').value = '';
  $('scheme').value = '';
  const numbered = [['/MX', 'width'], ['/MY', 'lines'], ['/SP', 'indent'], ['/PR', 'pause'], ['/P', 'paragraphs']];
  for (let i = 0; i < words.length; i++) {
    const word = words[i];
    const upper = word.toUpperCase();
    if (word === '--seed') {
      i++;  // and its number
      continue;
    }
    const budget = budgets.find((b) => word === b || word.startsWith(b + '='));
    if (budget) {
      $('budget').value = budget + '=';
      $('budget-count').value = word === budget ? (words[++i] ?? '') : word.slice(budget.length + 1);
      continue;
    }
    const field = numbered.find(([option]) => upper.startsWith(option) && /^[0-9]+$/.test(word.slice(option.length)));
    if (field) $(field[1]).value = word.slice(field[0].length);
    else if (word === '--plain') $('plain').checked = true;
    else if (word === '--utf8') $('utf8').checked = true;
    else if (upper === '/TEST') $('listing').checked = true;
    else if (upper === '/A' || upper === '/A1') $('colour').value = '/A';
    else if (upper === '/A2') $('colour').value = '/A2';
    else if (upper === '/C2') $('scheme').value = '/C2';
    else if (upper !== '/FSOURCE.TXT' && !word.startsWith('--seed')) extra.push(word);
  }
  $('extra').value = joinWords(extra);
}

// --- Output: UTF-8 text, CR LF as LF, colour codes as styles, the pause
// prompt and its erasure taken out.

const ansiColours = { 30: 'fg0', 31: 'fg1', 32: 'fg2', 33: 'fg3', 34: 'fg4', 35: 'fg5', 36: 'fg6', 37: 'fg7' };
// The roles of the two-byte pairs (the byte 3 and a digit), as the ANSI codes
// of the same roles style them.
const pairRoles = ['0;37', '0;1;36', '0;1;33', '0;35', '0;1;37', '0;32', '1;5;31', '0;1;4'];
const codes = /\x1b\[([0-9;]*)m|\x03([0-9])/g;
const codeRun = '(?:\\x1b\\[[0-9;]*m|\\x03[0-9])*';
const erasedPrompt = new RegExp(`${escape(prompt)}(${codeRun})(?:\\x08 \\x08){31}`, 'g');
const waitingPrompt = new RegExp(`${escape(prompt)}(${codeRun})$`);

function escape(text) { return text.replace(/[[\]\\^$.|?*+()]/g, '\\$&'); }

function applyCodes(style, params) {
  for (const p of params.split(';')) {
    const n = Number(p || '0');
    if (n === 0) style = { bold: false, underline: false, blink: false, colour: null };
    else if (n === 1) style = { ...style, bold: true };
    else if (n === 4) style = { ...style, underline: true };
    else if (n === 5) style = { ...style, blink: true };
    else if (ansiColours[n]) style = { ...style, colour: ansiColours[n] };
  }
  return style;
}

export function render(text, into) {
  text = text.replace(erasedPrompt, '$1').replace(waitingPrompt, '$1').replace(/\r\n/g, '\n');
  into.replaceChildren();
  let style = { bold: false, underline: false, blink: false, colour: null };
  let at = 0;
  const put = (piece) => {
    if (piece === '') return;
    const classes = [style.bold && 'bold', style.underline && 'underline', style.blink && 'blink', style.colour]
      .filter(Boolean);
    if (classes.length === 0) {
      into.append(piece);
      return;
    }
    const span = document.createElement('span');
    span.className = classes.join(' ');
    span.textContent = piece;
    into.append(span);
  };
  for (const m of text.matchAll(codes)) {
    put(text.slice(at, m.index));
    style = applyCodes(style, m[1] ?? pairRoles[Number(m[2])] ?? '0');
    at = m.index + m[0].length;
  }
  put(text.slice(at));
}

// --- Runs, in a worker.

let worker = null;
let current = null;  // { id, args, files, keys, bytes }
let nextId = 1;

function startWorker() {
  worker = new Worker(new URL('./worker.mjs', import.meta.url), { type: 'module' });
  worker.onmessage = ({ data }) => {
    if (!current || data.id !== current.id) return;
    if (data.chunk) {
      current.chunks.push(data.chunk);
      return;
    }
    finish(data);
  };
}

function files() {
  const all = { 'source.txt': $('source').value };
  for (const [name, bytes] of added) all[name] = bytes;
  return all;
}

function launch() {
  current.id = nextId++;
  current.chunks = [];
  $('stop').disabled = false;
  document.body.dataset.state = 'running';
  worker.postMessage({ id: current.id, args: current.args, files: current.files, keys: current.keys, cap: outputCap });
}

function babble(words) {
  if (!hasSeed(words)) words = [`--seed=${drawnSeed()}`, ...words];
  const seedWord = words.findIndex((w) => w === '--seed' || w.startsWith('--seed='));
  $('seed').value = words[seedWord] === '--seed' ? (words[seedWord + 1] ?? '') : words[seedWord].slice(7);
  const line = joinWords(words);
  $('command').textContent = 'jabberix ' + line;
  const link = `${location.pathname}?args=${encodeURIComponent(line)}`;
  $('permalink').href = link;
  history.replaceState(null, '', link);
  $('pause-control').hidden = true;
  $('note').hidden = true;
  $('errors').hidden = true;
  $('status').textContent = 'Babbling...';
  current = { args: words, files: files(), keys: [] };
  launch();
}

function finish({ ended, status, stderr }) {
  const bytes = new Uint8Array(current.chunks.reduce((n, c) => n + c.length, 0));
  let at = 0;
  for (const c of current.chunks) {
    bytes.set(c, at);
    at += c.length;
  }
  render(new TextDecoder().decode(bytes), $('output'));
  $('errors').textContent = stderr;
  $('errors').hidden = stderr === '';
  $('stop').disabled = true;
  document.body.dataset.state = ended;
  if (ended === 'paused') {
    $('status').textContent = 'Paused: Space goes on, Esc or Q ends.';
    $('pause-control').hidden = false;
    $('pause-control').focus();
    return;
  }
  if (ended === 'capped') {
    $('note').textContent = `The output was cut at ${outputCap >> 20} MB: a page holds no more.`;
    $('note').hidden = false;
    $('status').textContent = 'Cut short.';
    return;
  }
  $('status').textContent = ended === 'done' ? `Exit status ${status}.` : `The run failed (${ended}).`;
}

function press(key) {
  if (!current || document.body.dataset.state !== 'paused') return;
  $('pause-control').hidden = true;
  current.keys.push(key);
  launch();
}

document.addEventListener('keydown', (e) => {
  if (document.body.dataset.state !== 'paused') return;
  let key = null;
  if (e.key === 'Escape') key = 27;
  else if (e.key === 'Enter') key = 13;
  else if (e.key.length === 1 && e.key.charCodeAt(0) < 256) key = e.key.charCodeAt(0);
  if (key === null) return;
  e.preventDefault();
  press(key);
});
$('pause-control').addEventListener('click', () => press(32));

$('stop').addEventListener('click', () => {
  worker.terminate();
  startWorker();
  current = null;
  $('stop').disabled = true;
  document.body.dataset.state = 'stopped';
  $('status').textContent = 'Stopped.';
});

$('form').addEventListener('submit', (e) => {
  e.preventDefault();
  babble(wordsFromFields());
});

async function addFiles(list) {
  for (const file of list) added.set(file.name, new Uint8Array(await file.arrayBuffer()));
  $('file-list').textContent = [...added.keys()].join(', ');
}
$('files').addEventListener('change', (e) => addFiles(e.target.files));
$('source').addEventListener('dragover', (e) => e.preventDefault());
$('source').addEventListener('drop', (e) => {
  if (e.dataTransfer.files.length === 0) return;
  e.preventDefault();
  addFiles(e.dataTransfer.files);
});

startWorker();
const response = await fetch('sample.txt');
$('source').value = response.ok ? await response.text() : '';
const given = new URLSearchParams(location.search).get('args');
document.body.dataset.state = 'ready';
if (given !== null) {
  const words = splitWords(given);
  fieldsFromWords(words);
  babble(words);
}
