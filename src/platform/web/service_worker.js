// The page's offline copy (served as sw.js): every file of one build, cached under that build's
// version when the worker installs, and requests answered from it. A newer build's worker waits
// until the page asks it to take over, so a running program is never swapped underneath.
'use strict';

const kVersion = '@VERSION@';  // stamped by the build: a digest of every file of the site
const kFiles = @FILES@;
const kCache = 'korvane-' + kVersion;

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache, so the files are this build's.
  const requests = kFiles.map((name) => new Request(name, { cache: 'no-cache' }));
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(requests)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('korvane-') && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page says "take over" once the user chose to reload into this version.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  // A folder's address is its index.html, as a web server answers it.
  const name = url.pathname.endsWith('/') ? new URL('index.html', url).href : url.href;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    return (await cache.match(name, { ignoreSearch: true })) || fetch(event.request);
  })());
});
