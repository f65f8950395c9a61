// The driver files of the page: what the program's disk asks of storage (storage.js), the list
// beside the screen with export and delete, and import. Every tab of the page shares the one
// folder in storage; a tab that changes it tells the others on a BroadcastChannel, and their
// lists follow. Nothing of the folder is kept here: every list, load and export reads storage.
import { button, download, screenElement } from './helpers.js';
import * as earlier from './earlier_folder.js';
import * as storage from './storage.js';

let channel = null;
let ready = Promise.resolve();  // the earlier version's files taken over as they were at start
let free = 0;  // bytes the browser leaves to this page, as last estimated

// The reason a name is refused for import, or null for a name the program could save and list:
// printable ASCII, no '/' or '\', 1 to 255 bytes. (Printable ASCII leaves out control and
// bidirectional characters.)
export function nameProblem(name) {
  if (name.length === 0 || name.length > 255) return 'it must be 1 to 255 characters long';
  if (!/^[\x20-\x7e]+$/.test(name)) return 'it may hold printable ASCII characters only';
  if (/[/\\]/.test(name)) return 'it may not hold "/" or "\\"';
  return null;
}

// A name as a quoted string whose every character outside printable ASCII is escaped, so that a
// control or bidirectional character can neither hide nor turn the message around it.
function quoted(name) {
  return JSON.stringify(name).replace(
    /[^\x20-\x7e]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
}

// The program's disk (web_disk.cpp), through the page's interface. Each waits until the files of
// an earlier version of the page are taken over, so the first listing shows them.

// The bytes of the driver file name, or undefined when storage has none.
export async function readDriver(name) {
  await ready;
  return storage.readDriver(name);
}

// Stores the bytes as the driver file name; resolves once the browser has them on disk.
export async function storeDriver(name, bytes) {
  await ready;
  await storage.writeDriver(name, bytes);
  changed();
}

// The names of every driver file.
export async function driverNames() {
  await ready;
  return storage.driverNames();
}

// What the browser leaves to this page now; the last figure when it cannot tell.
export async function freeBytes() {
  if (navigator.storage && navigator.storage.estimate) {
    try {
      const estimate = await navigator.storage.estimate();
      free = Math.max(0, (estimate.quota || 0) - (estimate.usage || 0));
    } catch (error) {
      // The last figure stands.
    }
  }
  return free;
}

// After a change of the stored folder: the list here, and the other tabs told.
function changed() {
  channel.postMessage('changed');
  listFiles();
}

// Lists what storage holds now.
async function listFiles() {
  let names;
  try {
    names = await storage.driverNames();
  } catch (error) {
    console.error('korvane: the driver files could not be listed:', error);
    return;
  }
  const list = document.getElementById('files');
  list.replaceChildren(...names.sort().map((name) => {
    const item = document.createElement('li');
    const label = document.createElement('span');
    label.className = 'name';
    label.textContent = name;
    item.append(label, button('Export', () => exportFile(name)),
                button('Delete', () => deleteFile(name)));
    return item;
  }));
}

async function exportFile(name) {
  try {
    const bytes = await storage.readDriver(name);
    if (bytes === undefined) {
      alert(name + ' is no longer stored in this browser.');
      listFiles();
      return;
    }
    download(bytes, name, 'application/octet-stream');
  } catch (error) {
    alert(name + ' could not be read: ' + error);
  }
}

async function deleteFile(name) {
  if (!confirm('Delete ' + name + ' from this browser?')) return;
  try {
    await storage.removeDriver(name);
  } catch (error) {
    alert(name + ' could not be deleted: ' + error);
  }
  changed();
}

async function importFiles(files) {
  const stored = new Set(await storage.driverNames().catch(() => []));
  for (const file of files) {
    const problem = nameProblem(file.name);
    if (problem !== null) {
      alert(quoted(file.name) + ' is not imported: ' + problem + '.');
      continue;
    }
    if (stored.has(file.name) && !confirm(file.name + ' is here already. Replace it?')) continue;
    try {
      await storage.writeDriver(file.name, new Uint8Array(await file.arrayBuffer()));
    } catch (error) {
      alert(file.name + ' could not be imported: ' + error);
    }
  }
  changed();
  screenElement().focus();
}

// Takes over the files of the earlier version's folder as they are now (each one storage does
// not hold, or holds from before), so the program lists them from its first listing; resolves
// with the folder's version, or null when there is none.
async function takeOverEarlierFolder() {
  const folder = await earlier.readEarlierFolder();
  if (folder === null) return null;
  await storage.takeOver(folder.files);
  return folder.version;
}

// Then, in the background: once no tab of the earlier version holds its folder open any more,
// what they saved meanwhile is taken over too and the folder deleted. Tried again at every start
// while the folder is there.
async function finishTakingOver(version) {
  const files = await earlier.shutEarlierFolder(version);
  if ((await storage.takeOver(files)).length > 0) changed();
  await earlier.deleteEarlierFolder();
}

// Lists the stored files and wires the list, import and the other tabs; starts taking over an
// earlier version's files, which the program's disk waits for. Called once, before the program
// starts.
export function init() {
  channel = new BroadcastChannel('korvane-drivers');
  channel.onmessage = listFiles;
  // Storage cleared under the page: the list shows what it holds now.
  storage.whenLost(listFiles);
  const version = takeOverEarlierFolder();
  ready = version.then(() => {}, (error) => {
    console.error('korvane: the earlier driver files could not be taken over:', error);
  });
  ready.then(listFiles);
  version.then((found) => found !== null && finishTakingOver(found)).catch((error) => {
    console.error('korvane: the earlier driver folder could not be removed:', error);
  });
  document.getElementById('import').addEventListener('change', (event) => {
    importFiles(Array.from(event.target.files));
    event.target.value = '';
  });
}
