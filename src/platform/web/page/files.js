// The driver-file folder of the page: the folder of the program's memory kept equal to the
// page's storage (storage.js) one file at a time, the list beside the screen with export and
// delete, and import. Every tab of the page shares the one folder in storage; a tab that changes
// it tells the others on a BroadcastChannel, and their lists and folders follow.
import { button, download, screenElement } from './helpers.js';
import * as storage from './storage.js';

export const kFolder = '/drivers';

let FS = null;
let free = 0;  // bytes the browser leaves to this page, as last estimated
const channel = new BroadcastChannel('korvane-drivers');

// The reason a name is refused for import, or null for a name the program could save and list:
// printable ASCII, not starting with '.', no '/' or '\', 1 to 255 bytes. (Printable ASCII leaves
// out control and bidirectional characters.)
export function nameProblem(name) {
  if (name.length === 0 || name.length > 255) return 'it must be 1 to 255 characters long';
  if (!/^[\x20-\x7e]+$/.test(name)) return 'it may hold printable ASCII characters only';
  if (name.startsWith('.')) return 'it may not start with "."';
  if (/[/\\]/.test(name)) return 'it may not hold "/" or "\\"';
  return null;
}

// A name as a quoted string whose every character outside printable ASCII is escaped, so that a
// control or bidirectional character can neither hide nor turn the message around it.
function quoted(name) {
  return JSON.stringify(name).replace(
    /[^\x20-\x7e]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
}

async function estimateFree() {
  if (!navigator.storage || !navigator.storage.estimate) return;
  try {
    const estimate = await navigator.storage.estimate();
    free = Math.max(0, (estimate.quota || 0) - (estimate.usage || 0));
  } catch (error) {
    // The last figure stands.
  }
}

export function freeBytes() {
  return free;
}

function pathOf(name) {
  return kFolder + '/' + name;
}

// The names of the folder in memory that storage knows of: every one but a save's temporary file.
function memoryNames() {
  return FS.readdir(kFolder).filter((name) => !name.startsWith('.') &&
                                             FS.isFile(FS.stat(pathOf(name)).mode));
}

// Puts one file of storage into memory: its bytes, or its absence.
function mirror(name, bytes) {
  const there = FS.analyzePath(pathOf(name)).exists;
  if (bytes === undefined) {
    if (there) FS.unlink(pathOf(name));
  } else {
    FS.writeFile(pathOf(name), bytes);
  }
}

// Brings the folder in memory (name '') or one file of it up to what storage holds now. Resolves
// once done; rejects with the storage's error.
export async function refresh(name) {
  if (name !== '') {
    if (!name.startsWith('.')) mirror(name, await storage.readDriver(name));
    return;
  }
  const stored = await storage.readDrivers();
  for (const present of memoryNames()) {
    if (!stored.has(present)) mirror(present, undefined);
  }
  for (const [storedName, bytes] of stored) mirror(storedName, bytes);
}

// After a change of the stored folder: the free space and the list here, and the other tabs told.
async function changed(names) {
  channel.postMessage(names);
  await afterChange();
}

async function afterChange() {
  await estimateFree();
  try {
    listFiles(memoryNames().sort());
  } catch (error) {
    console.error('korvane: the driver files could not be listed:', error);
  }
}

// Stores bytes under name, removing the record of the file renamed (a save's temporary file,
// which storage does not hold, or a file renamed away); resolves once stored.
export async function storeFile(name, bytes, renamedFrom) {
  await storage.writeDriver(name, bytes, renamedFrom);
  changed([name]);
}

// Removes the file from storage; resolves once removed.
export async function removeFile(name) {
  await storage.removeDrivers([name]);
  changed([name]);
}

function listFiles(names) {
  const list = document.getElementById('files');
  list.replaceChildren();
  for (const name of names) {
    const item = document.createElement('li');
    const label = document.createElement('span');
    label.className = 'name';
    label.textContent = name;
    item.append(
      label,
      button('Export', () => download(FS.readFile(pathOf(name)), name, 'application/octet-stream')),
      button('Delete', () => deleteFile(name)));
    list.append(item);
  }
}

async function deleteFile(name) {
  if (!confirm('Delete ' + name + ' from this browser?')) return;
  try {
    await removeFile(name);
    mirror(name, undefined);
  } catch (error) {
    alert(name + ' could not be deleted: ' + error);
  }
  await afterChange();
}

async function importFiles(files) {
  const stored = await storage.readDrivers().catch(() => new Map());
  for (const file of files) {
    const problem = nameProblem(file.name);
    if (problem !== null) {
      alert(quoted(file.name) + ' is not imported: ' + problem + '.');
      continue;
    }
    if (stored.has(file.name) && !confirm(file.name + ' is here already. Replace it?')) continue;
    const bytes = new Uint8Array(await file.arrayBuffer());
    try {
      await storage.writeDriver(file.name, bytes);
      mirror(file.name, bytes);
      channel.postMessage([file.name]);
    } catch (error) {
      alert(file.name + ' could not be imported: ' + error);
    }
  }
  await afterChange();
  screenElement().focus();
}

// Moves the files an earlier version of the page kept (in emscripten's whole-folder store) into
// storage, each under a name the program could save and not yet taken, then drops that store.
async function takeOverEarlierFolder(stored) {
  const earlier = await storage.readEarlierFolder();
  if (earlier === null) return;
  for (const [name, bytes] of earlier) {
    if (nameProblem(name) === null && !stored.has(name)) await storage.writeDriver(name, bytes);
  }
  await storage.removeEarlierFolder();
}

// The table of a folder's names in memory. Emscripten keeps them as keys of a plain object, where
// "__proto__" would replace its prototype and vanish; here they are keys of an object with no
// prototype, so every name is a name like any other. The folder code asks the table only its
// hasOwnProperty, which is given here whatever the names are.
function namesTable() {
  const names = Object.create(null);
  const own = (key) => Object.prototype.hasOwnProperty.call(names, key);
  return new Proxy(names, { get: (target, key) => (key === 'hasOwnProperty' ? own : target[key]) });
}

// Makes the driver-file folder in the program's memory, current, filled from storage (a save's
// temporary file left by a crash removed), and listed; calls done() then, also when storage
// cannot be read (it is tried again at each listing). Called before the program starts.
export function mountFolder(fileSystem, done) {
  FS = fileSystem;
  FS.mkdir(kFolder);
  FS.lookupPath(kFolder).node.contents = namesTable();
  FS.chdir(kFolder);
  const start = async () => {
    const stored = await storage.readDrivers();
    const leftovers = [...stored.keys()].filter((name) => name.startsWith('.'));
    if (leftovers.length > 0) await storage.removeDrivers(leftovers);
    await takeOverEarlierFolder(stored);
    await refresh('');
  };
  start().catch((error) => console.error('korvane: the stored driver files could not be read:',
                                         error)).then(afterChange).then(done);
  channel.onmessage = async (event) => {
    for (const name of event.data) await refresh(name).catch(() => {});
    await afterChange();
  };
  document.getElementById('import').addEventListener('change', (event) => {
    importFiles(Array.from(event.target.files));
    event.target.value = '';
  });
}
