// Keeps the page working without network once visited: the service worker (sw.js) holds every
// file of the build. When a newer build has been fetched in the background the page says "A new
// version is ready." with a button that reloads into it; until then the old one runs on.

let notice = null;  // the notice of a newer build
let offered = null;  // the worker of the newer build the notice offers

function offerUpdate(worker) {
  if (!navigator.serviceWorker.controller) return;  // the first visit: nothing older runs
  offered = worker;
  notice.hidden = false;
}

function takeUpdate() {
  // Taken already from another tab: this one runs on its own build until it reloads.
  if (offered.state !== 'installed') {
    location.reload();
    return;
  }
  navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
  offered.postMessage('take-over');
}

function watchInstall(worker) {
  worker.addEventListener('statechange', () => {
    if (worker.state === 'installed') offerUpdate(worker);
  });
}

async function register(reload) {
  const registration = await navigator.serviceWorker.register('sw.js');
  reload.addEventListener('click', takeUpdate);
  // A newer build may already be waiting, or installing since before this page registered.
  if (registration.waiting) offerUpdate(registration.waiting);
  if (registration.installing) watchInstall(registration.installing);
  registration.addEventListener('updatefound', () => watchInstall(registration.installing));
}

// Registers the service worker once the page has loaded, so its copying never slows the start;
// {update} is the notice of a newer build, {reload} its button. Where the browser has no service
// worker (or refuses it) the page simply needs its server. Called once.
export function init({ update, reload }) {
  if (!('serviceWorker' in navigator)) return;
  notice = update;
  const start = () => {
    register(reload).catch((error) => console.warn('korvane: no offline copy:', error));
  };
  // The page may have loaded already: the panel, and this with it, starts after the title.
  if (document.readyState === 'complete') start();
  else window.addEventListener('load', start);
}
