// The page's offline copy (served as sw.js): every file of one build, each checked against the
// digest the build stamped here, cached under that build's version; each page is answered from
// the build it started on. A newer build's worker waits until the page asks it to take over.
'use strict';

const kVersion = '@VERSION@';  // stamped by the build: a digest of every file and of this code
const kFiles = @FILES@;  // each file of the site and the hex SHA-256 of its bytes
const kCache = 'korvane-' + kVersion;
// Which build a page runs is kept in that build's cache, under an address no file has.
const kPagePrefix = new URL('korvane-page/', self.registration.scope).href;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// One file as this build has it, or an error. A redirect is followed (a host may send
// /index.html to its folder) and the final body stored as a fresh answer, since a redirected
// answer cannot answer a navigation. Past the browser's HTTP cache, so the files are the host's.
async function fetchChecked(name) {
  const response = await fetch(new Request(name, { cache: 'no-cache', redirect: 'follow' }));
  if (response.status !== 200 || response.type !== 'basic') {
    throw new Error(`${name}: answered ${response.status} (${response.type})`);
  }
  const body = await response.arrayBuffer();
  if (await sha256(body) !== kFiles[name]) throw new Error(`${name} is not this build's`);
  const headers = new Headers(response.headers);
  // The body is stored decoded: the headers of its transfer no longer describe it.
  for (const header of ['Content-Encoding', 'Content-Length', 'Vary']) headers.delete(header);
  return new Response(body, { status: 200, headers });
}

// All files or none: a host caught halfway through a deploy (or a file lost) fails the install,
// the running build stays, and the browser tries again at its next update check.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const names = Object.keys(kFiles);
    const answers = await Promise.all(names.map(fetchChecked));
    const cache = await caches.open(kCache);
    try {
      await Promise.all(names.map((name, index) => cache.put(name, answers[index])));
    } catch (error) {
      await caches.delete(kCache);
      throw error;
    }
  })());
});

// Deletes what no page needs any more: the records of closed pages and the caches of older
// builds that no open page runs. A cache with no record at all is left alone unless this worker
// has just taken over: it may be a newer build's, waiting.
async function prune(activating) {
  const open = new Set((await self.clients.matchAll({ includeUncontrolled: true, type: 'all' }))
    .map((client) => client.id));
  for (const name of await caches.keys()) {
    if (!name.startsWith('korvane-')) continue;
    const cache = await caches.open(name);
    const records = (await cache.keys()).filter((request) => request.url.startsWith(kPagePrefix));
    const closed = records.filter((request) => !open.has(request.url.slice(kPagePrefix.length)));
    const unused = closed.length === records.length && (activating || records.length > 0);
    if (name !== kCache && unused) {
      await caches.delete(name);
    } else {
      for (const request of closed) await cache.delete(request);
    }
  }
}

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    await prune(true);
    await self.clients.claim();
  })());
});

// The page says "take over" once the user chose to reload into this version.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

// A page started by this worker runs this build to its end. Once it exists (the page it replaced
// has gone by then), what no page needs any more goes.
async function recordPage(id) {
  if (!id || !(await self.clients.get(id))) return;
  const cache = await caches.open(kCache);
  await cache.put(kPagePrefix + id, new Response(kCache));
  await prune(false);
}

// The build a page runs: the one it started on, or this one for a page no worker started.
async function buildOf(id) {
  const record = id && await caches.match(kPagePrefix + id);
  return record ? record.text() : kCache;
}

async function fromCache(event, url) {
  // A folder's address is its index.html, as a web server answers it.
  const name = url.pathname.endsWith('/') ? new URL('index.html', url).href : url.href;
  let build = kCache;
  if (event.request.mode === 'navigate') {
    event.waitUntil(recordPage(event.resultingClientId));
  } else {
    build = await buildOf(event.clientId);
  }
  return caches.match(name, { cacheName: build, ignoreSearch: true });
}

// What the cache cannot answer, or a failure on the way, goes to the network: a page this
// worker cannot serve is never left without one.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    try {
      const cached = await fromCache(event, url);
      if (cached) return cached;
    } catch (error) {
      console.warn('korvane: answered from the network:', error);
    }
    return fetch(event.request);
  })());
});
