// The names of emscripten's runtime that the page's modules and the program's own JavaScript (the
// EM_JS code of src/platform/web, and the node runner's node_disk.js) rely on, each looked up by
// name in the built program, so that an emscripten which drops or renames one fails here by name.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import test from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { kBuild, kModules, startProgram, waitingPage } from './page_modules.mjs';

const kSource = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'src', 'platform', 'web');
const isFunction = (value) => typeof value === 'function';

// Names the page's modules take from the program that createKorvane resolves with.
const kOnTheProgram = {
  HEAPU8: (value) => value instanceof Uint8Array,  // keys.js reads the key text there
  _malloc: isFunction,  // keys.js keeps room for a key event
  stringToUTF8: isFunction,  // keys.js writes a key event's key and code
  _korvane_translate_key: isFunction,  // the program's key translation
  HEAPF64: (value) => value instanceof Float64Array,  // analysis_panel.js hands a design over
  _free: isFunction,  // analysis_panel.js gives that room back
  _korvane_analyse: isFunction,  // the program's analysis of a design
  _korvane_paint_scaled: isFunction,  // screen.js has the program paint its picture
  callMain: isFunction,  // main.js starts the program once connected to it
};

// Names the EM_JS code uses, which emscripten puts inside korvane.js, where it sees the names of
// the runtime's own scope.
const kInside = {
  Module: (value, page) => value.korvanePage === page,  // every call of the page
  HEAPU8: (value) => value instanceof Uint8Array,  // bytes to and from the page
  HEAPU32: (value) => value instanceof Uint32Array,  // where web_disk.cpp finds what storage read
  HEAPF64: (value) => value instanceof Float64Array,  // a design's record for the page
  _malloc: isFunction,  // room for what storage read
  UTF8ToString: isFunction,  // names, screen rows
  Asyncify: (value) => isFunction(value.handleAsync),  // the sleep of every EM_ASYNC_JS call
};

// A copy of korvane.js that answers what a name means inside it, by name, and is undefined where
// there is no such name; the test's own, beside the original's WebAssembly.
function lookingInside(folder) {
  const factoryEnd = '  return createKorvane.ready\n';
  const text = readFileSync(join(kModules, 'korvane.js'), 'utf8');
  assert.ok(text.includes(factoryEnd),
            'korvane.js no longer ends its factory as this test knows it: ' + factoryEnd);
  const lookup = "  createKorvane.inside = (name) => eval(`typeof ${name} === 'undefined' ? " +
      'undefined : ${name}`);\n';
  writeFileSync(join(folder, 'korvane.js'), text.replace(factoryEnd, lookup + factoryEnd));
  return pathToFileURL(join(folder, 'korvane.js')).href;
}

// The runtime's names the sources use: in the EM_JS code of the web piece's C++, and on the
// program in the page's modules.
function namesUsed() {
  const runtimeName = /\b(?:HEAP[A-Z0-9]+|_[a-z]\w*|UTF(?:8|16)\w*|stringTo\w+|Asyncify|Module)\b/g;
  const inside = new Set();
  for (const file of readdirSync(kSource).filter((name) => name.endsWith('.cpp'))) {
    const text = readFileSync(join(kSource, file), 'utf8');
    for (const [, body] of text.matchAll(/EM_(?:ASYNC_)?JS\([^{]*\{([\s\S]*?)\}\);/g)) {
      for (const [name] of body.matchAll(runtimeName)) inside.add(name);
    }
  }
  const onProgram = new Set();
  const page = join(kSource, 'page');
  for (const file of readdirSync(page).filter((name) => name.endsWith('.js'))) {
    const text = readFileSync(join(page, file), 'utf8');
    for (const [, name] of text.matchAll(/\bprogram\.(\w+)/g)) onProgram.add(name);
  }
  return { inside, onProgram };
}

test('every runtime name the sources use is one this test looks for', () => {
  const { inside, onProgram } = namesUsed();
  assert.ok(inside.has('Module') && onProgram.has('HEAPU8'), 'the sources were not read');
  assert.deepEqual([...inside].filter((name) => !(name in kInside)), []);
  assert.deepEqual([...onProgram].filter((name) => !(name in kOnTheProgram)), []);
});

test('the program has each name the page and its EM_JS code use, and sleeps', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'korvane-names-'));
  try {
    const { page, calls, waiting } = waitingPage();
    const program = await startProgram({ korvanePage: page }, lookingInside(folder));
    for (const [name, holds] of Object.entries(kOnTheProgram)) {
      assert.ok(holds(program[name]), `the program has no ${name}: ${program[name]}`);
    }
    for (const [name, holds] of Object.entries(kInside)) {
      const value = program.inside(name);
      assert.ok(value !== undefined && holds(value, page), `korvane.js has no ${name}: ${value}`);
    }
    await waiting;  // the title shown, the program asleep in EM_ASYNC_JS until a key comes
    assert.deepEqual(calls.slice(0, 2), ['showCanvas', 'showRows']);
  } finally {
    rmSync(folder, { recursive: true });
  }
});

test("the page's settings are ones emscripten reads: onAbort, instantiateWasm", () => {
  const text = readFileSync(join(kModules, 'korvane.js'), 'utf8');
  for (const setting of ['onAbort', 'instantiateWasm']) {
    assert.ok(text.includes(`Module["${setting}"]`), `korvane.js reads no ${setting}`);
  }
});

test("the node runner's free space is the machine's: its statfs is node_disk.js's", () => {
  const text = readFileSync(join(kBuild, 'app', 'korvane-replay.js'), 'utf8');
  const statfs = text.match(/function ___syscall_statfs64\([^)]*\)\{[^}]*/);
  assert.ok(statfs, 'korvane-replay.js has no ___syscall_statfs64');
  assert.match(statfs[0], /statfsSync/, "korvane-replay.js's statfs is emscripten's own");
});
