// The page's own IndexedDB database: one record a driver file (its name the key, its bytes the
// value), one a printed report, and small records beside them. Every change is one transaction,
// and a promise that settles when the browser has the change on disk, or rejects with the
// storage's error (a QuotaExceededError for want of room); a refused transaction changes nothing.
// A connection the browser closes (site data cleared) or another tab needs closed (an upgrade)
// is given up, and the next operation opens a new one.
const kDatabase = 'korvane';
const kDrivers = 'drivers';
const kReports = 'reports';  // {number, bytes}, keys counting up
// Named for its first record: the number of the last report ('report') and of the last
// screenshot ('screen'), so numbering goes on, and when each driver file was last stored
// (['saved', name]: milliseconds since 1970).
const kCounters = 'counters';

let opening = null;  // the promise of the connection in use
let connection = null;  // that connection, once open
let lost = () => {};

// Calls callback (no arguments) whenever the connection is lost under the page: what storage
// holds may then differ from what the page last read.
export function whenLost(callback) {
  lost = callback;
}

// The open connection, opened on first use and again after it was lost; a refusal (no room even
// to make it) is tried again next time.
function database() {
  if (opening !== null) return opening;
  const attempt = new Promise((resolve, reject) => {
    const request = indexedDB.open(kDatabase, 1);
    request.onupgradeneeded = () => {
      const made = request.result;
      made.createObjectStore(kDrivers);
      made.createObjectStore(kReports, { autoIncrement: true });
      made.createObjectStore(kCounters);
    };
    request.onsuccess = () => {
      const db = request.result;
      connection = db;
      const giveUp = () => {
        forget(db);
        lost();
      };
      db.onversionchange = () => {
        db.close();
        giveUp();
      };
      db.onclose = giveUp;
      resolve(db);
    };
    request.onerror = () => reject(request.error);
  });
  opening = attempt;
  attempt.catch(() => {
    if (opening === attempt) opening = null;
  });
  return attempt;
}

// The next operation opens a new connection instead of db.
function forget(db) {
  if (connection === db) {
    connection = null;
    opening = null;
  }
}

// Runs work(stores) in one transaction on the named stores; resolves with what work returned
// once the transaction is complete, rejects with its error when it aborts. A transaction whose
// connection the browser closed under it or while it opened (site data cleared meanwhile, or
// before the page heard of it) changed nothing and is run again on a new connection, a few
// times at most.
async function inTransaction(names, mode, work) {
  for (let attempt = 1; ; ++attempt) {
    let db = null;
    try {
      db = await database();
      return await runTransaction(db, names, mode, work);
    } catch (error) {
      const closed = error.name === 'AbortError' || error.name === 'InvalidStateError';
      if (!closed || attempt === 3) throw error;
      forget(db);
    }
  }
}

function runTransaction(db, names, mode, work) {
  const made = db.transaction(names, mode, { durability: 'strict' });
  return new Promise((resolve, reject) => {
    const stores = names.map((name) => made.objectStore(name));
    let result;
    made.oncomplete = () => resolve(result);
    made.onabort = () => reject(made.error || new Error('the store was aborted'));
    try {
      result = work(...stores);
    } catch (error) {
      made.abort();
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

function savedKey(name) {
  return ['saved', name];
}

// The names of every driver file in storage, in the order of their keys; their bytes unread.
export async function driverNames() {
  const keys = await inTransaction([kDrivers], 'readonly', (store) => reading(store.getAllKeys()));
  return keys.result;
}

// One driver file's bytes (a Uint8Array), or undefined when storage has none of that name.
export async function readDriver(name) {
  const value = await inTransaction([kDrivers], 'readonly', (store) => reading(store.get(name)));
  return value.result;
}

// Stores the bytes under name, and when.
export function writeDriver(name, bytes) {
  return inTransaction([kDrivers, kCounters], 'readwrite', (drivers, counters) => {
    drivers.put(bytes, name);
    counters.put(Date.now(), savedKey(name));
  });
}

// Removes the driver file of that name.
export function removeDriver(name) {
  return inTransaction([kDrivers, kCounters], 'readwrite', (drivers, counters) => {
    drivers.delete(name);
    counters.delete(savedKey(name));
  });
}

// Stores each of files (a Map of name to {bytes, saved}, saved in milliseconds since 1970)
// that storage does not hold, or holds from before it was saved, in one transaction; resolves
// with the names stored. A file stored without a time counts as older than any.
export function takeOver(files) {
  return inTransaction([kDrivers, kCounters], 'readwrite', (drivers, counters) => {
    const taken = [];
    for (const [name, { bytes, saved }] of files) {
      const held = drivers.getKey(name);
      const heldSaved = counters.get(savedKey(name));
      heldSaved.onsuccess = () => {
        if (held.result !== undefined && (heldSaved.result || 0) >= saved) return;
        drivers.put(bytes, name);
        counters.put(saved, savedKey(name));
        taken.push(name);
      };
    }
    return taken;
  });
}

// Every stored report, newest first: {key, number, bytes}.
export async function readReports() {
  const [keys, values] = await inTransaction([kReports], 'readonly', (store) => [
    reading(store.getAllKeys()), reading(store.getAll())]);
  return keys.result.map((key, i) => ({ key, ...values.result[i] })).reverse();
}

// The number after the last one counted under counter, which is stored as the last.
function nextNumber(counters, counter, then) {
  const last = counters.get(counter);
  last.onsuccess = () => {
    const number = (last.result || 0) + 1;
    counters.put(number, counter);
    then(number);
  };
}

// Stores a report under the next number; resolves with {key, number, bytes}.
export async function addReport(bytes) {
  return inTransaction([kReports, kCounters], 'readwrite', (reports, counters) => {
    const entry = { bytes };
    nextNumber(counters, 'report', (number) => {
      entry.number = number;
      reports.add({ number, bytes }).onsuccess = (event) => (entry.key = event.target.result);
    });
    return entry;
  });
}

// Counts one more screenshot; resolves with its number.
export async function nextScreenNumber() {
  const counted = await inTransaction([kCounters], 'readwrite', (counters) => {
    const entry = {};
    nextNumber(counters, 'screen', (number) => (entry.number = number));
    return entry;
  });
  return counted.number;
}

// Removes the reports of these keys; all of them when keys is null.
export function removeReports(keys) {
  return inTransaction([kReports], 'readwrite', (store) => {
    if (keys === null) store.clear();
    else for (const key of keys) store.delete(key);
  });
}
