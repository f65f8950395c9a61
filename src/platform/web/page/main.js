// The page around the program: starts it with the page's interface and its driver files, and
// wires the keyboard and the buttons to it. Nothing here runs between keys: every wait is a
// promise that a key, a timer or a button resolves.
import createKorvane from './korvane.js';
import * as files from './files.js';
import { screenElement, setState } from './helpers.js';
import { listenToKeys } from './keys.js';
import { keepOfflineCopy } from './offline.js';
import { listenToTouchKeys } from './touch.js';
import { pageInterface } from './page_interface.js';
import { listReports } from './reports.js';

const canvas = screenElement();
const page = pageInterface();
files.init();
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
  onAbort: stopped,
};
keepOfflineCopy();
createKorvane(settings).then((program) => {
  keyboard.connect(program);
  canvas.focus();
}, (error) => stopped(String(error)));
canvas.focus();
