// The folder an earlier version of the page kept in a database of emscripten's whole-folder
// store: '/drivers', whose store FILE_DATA holds each file under '/drivers/NAME' as {timestamp,
// mode, contents}. The page takes its files over (storage.js) and then deletes it.
const kEarlier = '/drivers';
const kPrefix = kEarlier + '/';
// A save's temporary file that a crash of the earlier page left behind: never a driver file.
const kLeftover = /^\.korvane-.*\.tmp$/;

function opened(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// The regular files directly in the folder, read in the transaction: a Map of name to
// {bytes, saved}, saved in milliseconds since 1970; resolves when the transaction is complete.
function filesIn(transaction) {
  const files = new Map();
  return new Promise((resolve, reject) => {
    const request = transaction.objectStore('FILE_DATA').openCursor();
    request.onsuccess = () => {
      const cursor = request.result;
      if (!cursor) return;
      const key = String(cursor.key);
      const name = key.slice(kPrefix.length);
      const { timestamp, mode, contents } = cursor.value;
      const regular = (mode & 0o170000) === 0o100000;
      if (key.startsWith(kPrefix) && !name.includes('/') && !kLeftover.test(name) && regular) {
        files.set(name, { bytes: new Uint8Array(contents || []), saved: Number(timestamp) || 0 });
      }
      cursor.continue();
    };
    transaction.oncomplete = () => resolve(files);
    transaction.onabort = () => reject(transaction.error);
  });
}

// The earlier folder as it is now, while a tab of the earlier page may still be saving into it:
// {files, version}, or null when there is no such database.
export async function readEarlierFolder() {
  const names = indexedDB.databases ? await indexedDB.databases() : [];
  if (!names.some((entry) => entry.name === kEarlier)) return null;
  const db = await opened(indexedDB.open(kEarlier));
  try {
    const version = db.version;
    if (!db.objectStoreNames.contains('FILE_DATA')) return { files: new Map(), version };
    return { files: await filesIn(db.transaction('FILE_DATA', 'readonly')), version };
  } finally {
    db.close();
  }
}

// Waits until no tab of the earlier page holds the folder open, raises the database's version
// past the one that page opens, so that none of its tabs can save there any more, and resolves
// with the files as they were left.
export async function shutEarlierFolder(version) {
  const request = indexedDB.open(kEarlier, version + 1);
  let files = new Map();
  request.onupgradeneeded = () => {
    const db = request.result;
    if (db.objectStoreNames.contains('FILE_DATA')) {
      filesIn(request.transaction).then((read) => (files = read));
    }
  };
  const db = await opened(request);
  db.close();
  return files;
}

// Deletes the earlier folder; resolves once it is really deleted.
export function deleteEarlierFolder() {
  return opened(indexedDB.deleteDatabase(kEarlier));
}
