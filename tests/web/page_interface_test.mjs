// The page's interface (page_interface.js) against the program's side of it, the EM_JS code of
// src/platform/web: every call the program makes of the page is one the interface has, and the
// interface has none the program never makes.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';

import { pageModule } from './page_modules.mjs';

const kSource = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'src', 'platform', 'web');

test('the program calls exactly the functions of the page\'s interface', async () => {
  const called = new Set();
  for (const file of readdirSync(kSource).filter((name) => name.endsWith('.cpp'))) {
    const text = readFileSync(join(kSource, file), 'utf8');
    for (const [, name] of text.matchAll(/\bModule\.korvanePage\.(\w+)\(/g)) called.add(name);
  }
  const { init } = await pageModule('page_interface.js');
  const { program } = init({ ended: null, restart: null });
  assert.deepEqual([...called].sort(), Object.keys(program).sort());
  for (const [name, call] of Object.entries(program)) assert.equal(typeof call, 'function', name);
});
