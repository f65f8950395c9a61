// Keeps the page working without network once visited: the service worker (sw.js) holds every
// file of the build. When a newer build has been fetched in the background the page says "A new
// version is ready." with a button that reloads into it; until then the old one runs on.

function offerUpdate(worker) {
  if (!navigator.serviceWorker.controller) return;  // the first visit: nothing older runs
  document.getElementById('update').hidden = false;
  document.getElementById('update-reload').addEventListener('click', () => {
    navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
    worker.postMessage('take-over');
  });
}

async function register() {
  const registration = await navigator.serviceWorker.register('sw.js');
  if (registration.waiting) offerUpdate(registration.waiting);
  registration.addEventListener('updatefound', () => {
    const worker = registration.installing;
    worker.addEventListener('statechange', () => {
      if (worker.state === 'installed') offerUpdate(worker);
    });
  });
}

// Registers the service worker once the page has loaded, so its copying never slows the start.
// Where the browser has none (or refuses it) the page simply needs its server.
export function keepOfflineCopy() {
  if (!('serviceWorker' in navigator)) return;
  window.addEventListener('load', () => {
    register().catch((error) => console.warn('korvane: no offline copy:', error));
  });
}
