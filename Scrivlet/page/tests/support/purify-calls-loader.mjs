// The tests run the sanitiser the page runs: DOMPurify with the change the
// page's build makes to it (see purify-calls.mjs).
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { PURIFY_MODULE, directPurifyCalls } from '../../purify-calls.mjs';

export async function load(url, context, nextLoad) {
  if (url.startsWith('file:') && PURIFY_MODULE.test(fileURLToPath(url))) {
    const source = await readFile(fileURLToPath(url), 'utf8');
    return { format: 'module', source: directPurifyCalls(source), shortCircuit: true };
  }
  return nextLoad(url, context);
}
