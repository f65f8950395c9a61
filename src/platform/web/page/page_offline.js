// Keeps the page working without network once visited: registers the service worker (sw.js)
// after the page has loaded, and when a newer build has been fetched in the background says
// "A new version is ready." with a button that reloads into it; until then the old one runs on.
'use strict';

(function () {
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

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      register().catch((error) => console.warn('korvane: no offline copy:', error));
    });
  }
})();
