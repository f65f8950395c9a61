// The driver-file folder of the page: IndexedDB under the program's files, the list beside the
// screen, import and export.
import { button, download, screenElement } from './helpers.js';

export const kFolder = '/drivers';

let FS = null;
let changed = false;  // the folder changed since it was last stored
let storing = Promise.resolve();
let refuseStore = null;  // rejects the store under way
let free = 0;  // bytes the browser leaves to this page, as last estimated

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

export function isStored(path) {
  return path.startsWith(kFolder + '/');
}

// Stores the folder in IndexedDB; one store at a time, in order. Rejects with the storage's error.
export function store() {
  changed = false;
  const done = storing.then(
    () => new Promise((resolve, reject) => {
      refuseStore = reject;
      FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
    }));
  storing = done.catch(() => {}).then(afterStore);
  return done;
}

// IDBFS listens for a transaction's error but not for its abort, which is how IndexedDB ends a
// write it refuses for want of room: without this a save would wait for ever instead of failing.
const openTransaction = IDBDatabase.prototype.transaction;
IDBDatabase.prototype.transaction = function (...args) {
  const transaction = openTransaction.apply(this, args);
  transaction.addEventListener('abort', () => {
    if (refuseStore) refuseStore(transaction.error);
  });
  return transaction;
};

// The free space and the list of files, brought up to date; never fails, so the next store runs.
async function afterStore() {
  await estimateFree();
  try {
    listFiles();
  } catch (error) {
    console.error('korvane: the driver files could not be listed:', error);
  }
}

export async function storeIfChanged() {
  if (!changed) return;
  try {
    await store();
  } catch (error) {
    changed = true;  // tried again at the next wait
    console.error('korvane: the driver files could not be stored:', error);
  }
}

// Marks the folder changed whenever the program renames or removes a file in it (a save ends in
// a rename); its new bytes were stored by the save's fsync already.
function watchFolder() {
  for (const name of ['rename', 'unlink', 'mkdir', 'rmdir']) {
    const original = FS[name];
    FS[name] = function (...args) {
      const result = original.apply(this, args);
      changed = true;
      return result;
    };
  }
}

function driverFiles() {
  return FS.readdir(kFolder)
    .filter((name) => !name.startsWith('.') && FS.isFile(FS.stat(kFolder + '/' + name).mode))
    .sort();
}

function listFiles() {
  const list = document.getElementById('files');
  list.replaceChildren();
  for (const name of driverFiles()) {
    const item = document.createElement('li');
    const label = document.createElement('span');
    label.className = 'name';
    label.textContent = name;
    item.append(label, button('Export', () => {
      download(FS.readFile(kFolder + '/' + name), name, 'application/octet-stream');
    }));
    list.append(item);
  }
}

async function importFiles(files) {
  const present = driverFiles();
  for (const file of files) {
    if (file.name === '' || file.name.startsWith('.') || file.name.includes('/')) continue;
    const replace = () => confirm(file.name + ' is here already. Replace it?');
    if (present.includes(file.name) && !replace()) continue;
    try {
      FS.writeFile(kFolder + '/' + file.name, new Uint8Array(await file.arrayBuffer()));
    } catch (error) {
      alert(file.name + ' could not be imported: ' + error);
    }
  }
  try {
    await store();
  } catch (error) {
    alert('The browser refused to store the imported files: ' + error);
  }
  screenElement().focus();
}

// Loads the stored folder into the program's file system and makes it current; called before the
// program starts, which waits until done() is called.
export function mountFolder(fileSystem, done) {
  FS = fileSystem;
  FS.mkdir(kFolder);
  FS.mount(FS.filesystems.IDBFS, {}, kFolder);
  FS.chdir(kFolder);
  FS.syncfs(true, (error) => {
    if (error) console.error('korvane: the stored driver files could not be read:', error);
    watchFolder();
    afterStore().then(done);
  });
  document.getElementById('import').addEventListener('change', (event) => {
    importFiles(Array.from(event.target.files));
    event.target.value = '';
  });
}
