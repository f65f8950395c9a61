// What the program's disk (web_disk.cpp) asks of the page's storage, through the page's interface.
// Each call waits until the files of an earlier version of the page are taken over
// (earlier_folder.js), so the program's first listing shows them.
import * as earlier from './earlier_folder.js';
import { announce } from './news.js';
import * as storage from './storage.js';
import { folderChanged } from './tabs.js';

// The earlier version's files taken over as they were at start; a call before init waits for it.
let started = null;
let ready = new Promise((resolve) => (started = resolve));
let free = 0;  // bytes the browser leaves to this page, as last estimated

// The bytes of the driver file name, or undefined when storage has none.
export async function readDriver(name) {
  await ready;
  return storage.readDriver(name);
}

// Stores the bytes as the driver file name; resolves once the browser has them on disk.
export async function storeDriver(name, bytes) {
  await ready;
  await storage.writeDriver(name, bytes);
  folderChanged();
  announce(name + ' saved');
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

// Takes over the files of the earlier version's folder as they are now (each one storage does
// not hold, or holds from before); resolves with the folder's version, or null when there is none.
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
  if ((await storage.takeOver(files)).length > 0) folderChanged();
  await earlier.deleteEarlierFolder();
}

// Starts taking over an earlier version's files, which every call above waits for; returns a
// promise that resolves (never rejects) once they are. Called once, after the tabs' channel is
// open.
export function init() {
  const version = takeOverEarlierFolder();
  ready = version.then(() => {}, (error) => {
    console.error('korvane: the earlier driver files could not be taken over:', error);
  });
  started(ready);
  version.then((found) => found !== null && finishTakingOver(found)).catch((error) => {
    console.error('korvane: the earlier driver folder could not be removed:', error);
  });
  return ready;
}
