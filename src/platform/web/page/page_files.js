// The driver-file folder of the page: IndexedDB under the program's files, the list beside the
// screen, import and export.
'use strict';

async function estimateFree() {
  if (!navigator.storage || !navigator.storage.estimate) return;
  try {
    const estimate = await navigator.storage.estimate();
    page.free = Math.max(0, (estimate.quota || 0) - (estimate.usage || 0));
  } catch (error) {
    // The last figure stands.
  }
}

page.freeBytes = () => page.free;
page.isStored = (path) => path.startsWith(kFolder + '/');

// Stores the folder in IndexedDB; one store at a time, in order. Rejects with the storage's error.
page.store = function () {
  page.changed = false;
  const done = page.storing.then(
    () => new Promise((resolve, reject) => {
      page.refuseStore = reject;
      Module.FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
    }));
  page.storing = done.catch(() => {}).then(afterStore);
  return done;
};

// IDBFS listens for a transaction's error but not for its abort, which is how IndexedDB ends a
// write it refuses for want of room: without this a save would wait for ever instead of failing.
const openTransaction = IDBDatabase.prototype.transaction;
IDBDatabase.prototype.transaction = function (...args) {
  const transaction = openTransaction.apply(this, args);
  transaction.addEventListener('abort', () => {
    if (page.refuseStore) page.refuseStore(transaction.error);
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

async function storeIfChanged() {
  if (!page.changed) return;
  try {
    await page.store();
  } catch (error) {
    page.changed = true;  // tried again at the next wait
    console.error('korvane: the driver files could not be stored:', error);
  }
}

// Marks the folder changed whenever the program renames or removes a file in it (a save ends in
// a rename); its new bytes were stored by the save's fsync already.
function watchFolder(FS) {
  for (const name of ['rename', 'unlink', 'mkdir', 'rmdir']) {
    const original = FS[name];
    FS[name] = function (...args) {
      const result = original.apply(this, args);
      page.changed = true;
      return result;
    };
  }
}

function driverFiles() {
  const FS = Module.FS;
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
      download(Module.FS.readFile(kFolder + '/' + name), name, 'application/octet-stream');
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
      Module.FS.writeFile(kFolder + '/' + file.name, new Uint8Array(await file.arrayBuffer()));
    } catch (error) {
      alert(file.name + ' could not be imported: ' + error);
    }
  }
  try {
    await page.store();
  } catch (error) {
    alert('The browser refused to store the imported files: ' + error);
  }
  canvas.focus();
}

document.getElementById('import').addEventListener('change', (event) => {
  importFiles(Array.from(event.target.files));
  event.target.value = '';
});
