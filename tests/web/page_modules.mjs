// What the node tests of the page share: its modules as the browser build (build-web/cmake, or the
// folder KORVANE_WEB_BUILD names) stages them beside the program in its folder page/, and the
// program started there with a page of the test's own.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const kRoot = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const kBuild = process.env.KORVANE_WEB_BUILD || join(kRoot, 'build-web', 'cmake');
export const kModules = join(kBuild, 'page');

function moduleUrl(name) {
  return pathToFileURL(join(kModules, name)).href;
}

// The page's module of that name, imported.
export function pageModule(name) {
  return import(moduleUrl(name));
}

// A page for the program that holds no keys and never ends a wait: the program shows its title
// and then waits for a key for good. waiting resolves once it does; calls names each call of
// the page, in order.
export function waitingPage() {
  const calls = [];
  let waited;
  const waiting = new Promise((resolve) => (waited = resolve));
  const answers = {
    keyCount: () => 0,
    awaitKey: () => {
      waited();
      return new Promise(() => {});
    },
  };
  const page = new Proxy({}, {
    get: (_, name) => (...args) => {
      calls.push(name);
      return answers[name] && answers[name](...args);
    },
  });
  return { page, calls, waiting };
}

// Starts the program with the settings the page gives it, from korvane.js beside the modules or
// from the copy of it at url; resolves with the program once it runs.
export async function startProgram(settings, url = moduleUrl('korvane.js')) {
  const { default: createKorvane } = await import(url);
  const wasmBinary = readFileSync(join(kModules, 'korvane.wasm'));
  const program = await createKorvane({ ...settings, wasmBinary });
  program.callMain();  // as the page does once it is connected
  return program;
}
