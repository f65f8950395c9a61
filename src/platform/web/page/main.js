// The page around the program: starts it with the page's interface, with the driver-file folder
// mounted, and wires the keyboard and the buttons to it. Nothing here runs between keys: every
// wait is a promise that a key, a timer or a button resolves.
import createKorvane from './korvane.js';
import { mountFolder } from './files.js';
import { screenElement, setState } from './helpers.js';
import { listenToKeys } from './keys.js';
import { keepOfflineCopy } from './offline.js';
import { listenToTouchKeys } from './touch.js';
import { pageInterface } from './page_interface.js';
import { listReports } from './reports.js';

const canvas = screenElement();
let folderLoaded = null;
const folderRead = new Promise((resolve) => (folderLoaded = resolve));
const page = pageInterface(folderRead);
listReports();

// In full screen Esc stays the program's key (it erases an answer) where the browser lets the page
// keep it; holding it down, or Alt+Enter, leaves full screen.
function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else {
    document.documentElement.requestFullscreen().then(() => {
      if (navigator.keyboard && navigator.keyboard.lock) {
        navigator.keyboard.lock(['Escape']).catch(() => {});
      }
    }, () => {});
  }
  canvas.focus();
}

const keyboard = listenToKeys({
  typed: page.typed,
  screenshot: page.askScreenshot,
  fullScreen: toggleFullScreen,
});

listenToTouchKeys(keyboard.press, canvas);

document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);
document.getElementById('save-screen').addEventListener('click', () => {
  page.askScreenshot();
  canvas.focus();
});
document.getElementById('restart').addEventListener('click', () => location.reload());
document.getElementById('help').addEventListener('toggle', () => canvas.focus());

function stopped(what) {
  setState('ended');
  document.getElementById('ended').firstElementChild.textContent = 'korvane has stopped: ' + what;
  document.getElementById('ended').hidden = false;
}

const settings = {
  korvanePage: page.program,
  // The driver-file folder is made current before the program starts and filled from storage
  // while the WebAssembly compiles (preInit, not preRun, which waits for it) and the title is
  // drawn: the program's first wait holds until it is filled (pageInterface). The settings
  // are the program's module object itself, so FS is on them by then.
  preInit: [() => mountFolder(settings.FS, folderLoaded)],
  onAbort: stopped,
};
keepOfflineCopy();
createKorvane(settings).then((program) => {
  keyboard.connect(program);
  canvas.focus();
}, (error) => stopped(String(error)));
canvas.focus();
