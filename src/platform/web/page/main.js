// The page around the program: hands each module the page's elements it works on, wires the
// keyboard and the buttons, and starts the program with the page's interface. The one module
// that does anything when loaded. Nothing here runs between keys: every wait is a promise that a
// key, a timer or a button resolves.
import createKorvane from './korvane.js';
import * as analysisPanel from './analysis_panel.js';
import * as disk from './disk.js';
import * as fileList from './file_list.js';
import * as keys from './keys.js';
import * as offline from './offline.js';
import * as pageInterface from './page_interface.js';
import * as reader from './reader.js';
import * as reports from './reports.js';
import * as screen from './screen.js';
import * as storage from './storage.js';
import * as tabs from './tabs.js';
import * as touch from './touch.js';

const byId = (id) => document.getElementById(id);
const canvas = byId('screen');
screen.init({ canvas, stage: byId('stage') });
reader.init({ rows: byId('screen-text'), graph: byId('screen-graph'), news: byId('screen-news') });
const page = pageInterface.init({ ended: byId('ended'), restart: byId('restart') });

// The driver files: the list follows every change of the folder, in this tab or another, and
// storage cleared under the page; it is first drawn once an earlier version's files are taken
// over.
tabs.init(fileList.listFiles);
storage.whenLost(fileList.listFiles);
fileList.init({ list: byId('files'), importer: byId('import'), screen: canvas });
disk.init().then(fileList.listFiles);
reports.init({ list: byId('reports'), view: byId('report-view'), printArea: byId('print-area'),
               deleteAll: byId('delete-reports'), screen: canvas });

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

const keyboard = keys.init({ screen: canvas }, {
  typed: page.typed,
  screenshot: page.askScreenshot,
  fullScreen: toggleFullScreen,
});
touch.init({ strip: byId('touch-keys'), toggle: byId('touch-toggle'),
             deviceKeyboard: byId('device-keyboard'), typing: byId('typing'), body: document.body,
             screen: canvas }, keyboard.press);

byId('fullscreen').addEventListener('click', toggleFullScreen);
byId('save-screen').addEventListener('click', () => {
  page.askScreenshot();
  canvas.focus();
});
byId('restart').addEventListener('click', () => location.reload());
byId('help').addEventListener('toggle', () => canvas.focus());

analysisPanel.init({ section: byId('analysis'), design: byId('analysis-design'),
                     units: byId('analysis-units'), form: byId('analysis-inputs'),
                     port: byId('analysis-port'), problem: byId('analysis-problem'),
                     figures: byId('analysis-figures'), plots: byId('analysis-plots'),
                     pin: byId('analysis-pin'), pins: byId('analysis-pins'),
                     exports: byId('analysis-exports'), screen: canvas });

offline.init({ update: byId('update'), reload: byId('update-reload') });
createKorvane({ korvanePage: page.program, onAbort: page.stopped }).then((program) => {
  keyboard.connect(program);
  analysisPanel.connect(program);
  canvas.focus();
}, page.stopped);
canvas.focus();
