// The page's own IndexedDB database: one record a driver file (its name the key, its bytes the
// value) and one a printed report. Every change is one transaction, and a promise that settles
// when the browser has the change on disk, or rejects with the storage's error (a
// QuotaExceededError for want of room); a refused transaction changes nothing.
const kDatabase = 'korvane';
const kDrivers = 'drivers';
const kReports = 'reports';  // {number, bytes}, keys counting up
const kCounters = 'counters';  // the number of the last report, so numbering goes on

let opening = null;

// The database, opened once; a refusal (no room even to make it) is tried again next time.
function database() {
  if (opening === null) {
    opening = new Promise((resolve, reject) => {
      const request = indexedDB.open(kDatabase, 1);
      request.onupgradeneeded = () => {
        const made = request.result;
        made.createObjectStore(kDrivers);
        made.createObjectStore(kReports, { autoIncrement: true });
        made.createObjectStore(kCounters);
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('the page is open in an older version'));
    });
    opening.catch(() => (opening = null));
  }
  return opening;
}

// Runs work(stores) in one transaction on the named stores; resolves with what work returned
// once the transaction is complete, rejects with its error when it aborts.
async function inTransaction(names, mode, work) {
  const db = await database();
  return new Promise((resolve, reject) => {
    const transaction = db.transaction(names, mode, { durability: 'strict' });
    const stores = names.map((name) => transaction.objectStore(name));
    let result;
    transaction.oncomplete = () => resolve(result);
    transaction.onabort = () => reject(transaction.error || new Error('the store was aborted'));
    try {
      result = work(...stores);
    } catch (error) {
      transaction.abort();
      reject(error);
    }
  });
}

// What a request reads, once the transaction is complete.
function reading(request) {
  const value = {};
  request.onsuccess = () => (value.result = request.result);
  return value;
}

// Every driver file in storage: a Map of name to bytes.
export async function readDrivers() {
  const [keys, values] = await inTransaction([kDrivers], 'readonly', (store) => [
    reading(store.getAllKeys()), reading(store.getAll())]);
  return new Map(keys.result.map((name, i) => [name, values.result[i]]));
}

// One driver file's bytes, or undefined when storage has none of that name.
export async function readDriver(name) {
  const value = await inTransaction([kDrivers], 'readonly', (store) => reading(store.get(name)));
  return value.result;
}

// Stores the bytes under name and removes the record named removing (when given), together.
export function writeDriver(name, bytes, removing) {
  return inTransaction([kDrivers], 'readwrite', (store) => {
    store.put(bytes, name);
    if (removing) store.delete(removing);
  });
}

// Removes the driver files of these names.
export function removeDrivers(names) {
  return inTransaction([kDrivers], 'readwrite', (store) => {
    for (const name of names) store.delete(name);
  });
}

// Every stored report, newest first: {key, number, bytes}.
export async function readReports() {
  const [keys, values] = await inTransaction([kReports], 'readonly', (store) => [
    reading(store.getAllKeys()), reading(store.getAll())]);
  return keys.result.map((key, i) => ({ key, ...values.result[i] })).reverse();
}

// Stores a report under the next number; resolves with {key, number, bytes}.
export async function addReport(bytes) {
  const added = await inTransaction([kReports, kCounters], 'readwrite', (reports, counters) => {
    const entry = { bytes };
    const last = counters.get('report');
    last.onsuccess = () => {
      entry.number = (last.result || 0) + 1;
      counters.put(entry.number, 'report');
      reports.add({ number: entry.number, bytes }).onsuccess = (event) => {
        entry.key = event.target.result;
      };
    };
    return entry;
  });
  return added;
}

// Removes the reports of these keys; all of them when keys is null.
export function removeReports(keys) {
  return inTransaction([kReports], 'readwrite', (store) => {
    if (keys === null) store.clear();
    else for (const key of keys) store.delete(key);
  });
}

// The folder an earlier version of the page kept in a database of emscripten's IDBFS: its files,
// a Map of name to bytes, or null when there is no such database.
const kEarlierDatabase = '/drivers';

export async function readEarlierFolder() {
  const files = new Map();
  const names = indexedDB.databases ? await indexedDB.databases() : [];
  if (!names.some((entry) => entry.name === kEarlierDatabase)) return null;
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open(kEarlierDatabase);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  try {
    if (!db.objectStoreNames.contains('FILE_DATA')) return files;
    await new Promise((resolve, reject) => {
      const transaction = db.transaction('FILE_DATA', 'readonly');
      const request = transaction.objectStore('FILE_DATA').openCursor();
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) return;
        const { mode, contents } = cursor.value;
        const name = String(cursor.key).slice(kEarlierDatabase.length + 1);
        const regular = (mode & 0o170000) === 0o100000;
        if (String(cursor.key).startsWith(kEarlierDatabase + '/') && regular && contents) {
          files.set(name, new Uint8Array(contents));
        }
        cursor.continue();
      };
      transaction.oncomplete = resolve;
      transaction.onabort = () => reject(transaction.error);
    });
  } finally {
    db.close();
  }
  return files;
}

// Removes the earlier version's database, once its files are stored here. Resolves also when a
// tab of that version still holds it open: the browser removes it when that tab closes.
export function removeEarlierFolder() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.deleteDatabase(kEarlierDatabase);
    request.onsuccess = () => resolve();
    request.onblocked = () => resolve();
    request.onerror = () => reject(request.error);
  });
}
