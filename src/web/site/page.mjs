// The page: one seeded babble from the sample text, shown as text.
import { babble } from './jabberix.mjs';

const source = await (await fetch('sample.txt')).text();
const result = await babble(['--seed=1', '--plain', '/Fsource.txt', '/MY20'], { files: { 'source.txt': source } });
document.getElementById('output').textContent = new TextDecoder().decode(result.stdout);
