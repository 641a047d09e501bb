// Golden fixtures of the pure render path: tests/fixtures/NAME.md is rendered
// with the page configuration in NAME.json (when there is one) and must give
// NAME.html exactly. A NAME.json whose "$input" names another fixture's
// Markdown renders that text with its own configuration. Every output must
// also be inert. UPDATE_GOLDEN=1 rewrites the expected files; read each
// changed one before keeping it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { renderDocument } from './support/render.mjs';
import { inertnessProblems } from './support/inert.mjs';

const fixtures = path.join(path.dirname(fileURLToPath(import.meta.url)), 'fixtures');
const update = process.env.UPDATE_GOLDEN === '1';

const names = [...new Set(readdirSync(fixtures).filter((f) => /\.(md|json)$/.test(f)).map((f) => f.replace(/\.(md|json)$/, '')))].sort();

for (const name of names) {
  test(`fixture ${name}`, () => {
    const configFile = path.join(fixtures, `${name}.json`);
    const { $input: input = `${name}.md`, ...config } = existsSync(configFile) ? JSON.parse(readFileSync(configFile, 'utf8')) : {};
    const markdown = readFileSync(path.join(fixtures, input), 'utf8');
    const { html } = renderDocument(markdown, config);

    assert.deepEqual(inertnessProblems(html), [], `${name} renders something live`);

    const expectedFile = path.join(fixtures, `${name}.html`);
    if (update) {
      writeFileSync(expectedFile, html);
      return;
    }
    assert.ok(existsSync(expectedFile), `${name}.html is missing; run with UPDATE_GOLDEN=1 and review it`);
    assert.equal(html, readFileSync(expectedFile, 'utf8'));
  });
}
