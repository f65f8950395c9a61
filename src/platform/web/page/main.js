// The page around the program: hands each module the page's elements it works on, wires the
// keyboard and the buttons, and starts the program with the page's interface. The one module
// that does anything when loaded. What the title needs comes first; the panel's parts (files,
// reports, analysis, updates) are set going once the title is on show, so that the page's thread
// is the program's until then, and the panel shows nothing before that anyway (page.css).
// Nothing here runs between keys: every wait is a promise that a key, a timer or a button
// resolves.
import createKorvane from './korvane.js';
import * as analysisPanel from './analysis_panel.js';
import * as disk from './disk.js';
import * as fileList from './file_list.js';
import * as keys from './keys.js';
import * as news from './news.js';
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
screen.init({ canvas, stage: byId('stage'), fill: byId('fill') });
reader.init({ rows: byId('screen-text'), graph: byId('screen-graph'), news: byId('screen-news') });
const page = pageInterface.init({ ended: byId('ended'), restart: byId('restart') });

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
      canvas.focus();  // full screen hides the panel, its button with it
    }, () => {});
  }
}

const keyboard = keys.init({ screen: canvas }, {
  typed: page.typed,
  screenshot: page.askScreenshot,
  fullScreen: toggleFullScreen,
});
// Before the first picture: the strip shown or not decides the room the picture has.
touch.init({ strip: byId('touch-keys'), toggle: byId('touch-toggle'),
             deviceKeyboard: byId('device-keyboard'), typing: byId('typing'), body: document.body,
             screen: canvas }, keyboard.press);

// The panel, once the title is on show or the program failed to start; program is null then.
function startPanel(program) {
  byId('fullscreen').addEventListener('click', toggleFullScreen);
  byId('save-screen').addEventListener('click', () => page.askScreenshot());
  byId('save-picture').addEventListener('click', () => page.askScreenshot(true));
  byId('restart').addEventListener('click', () => location.reload());
  news.init({ news: byId('panel-news') });

  // The driver files: the list follows every change of the folder, in this tab or another, and
  // storage cleared under the page; it is first drawn once an earlier version's files are taken
  // over.
  tabs.init(fileList.listFiles);
  storage.whenLost(fileList.listFiles);
  fileList.init({ list: byId('files'), importer: byId('import') });
  disk.init().then(fileList.listFiles);
  reports.init({ list: byId('reports'), view: byId('report-view'), printArea: byId('print-area'),
                 deleteAll: byId('delete-reports') });

  // Where the panel is below the picture, the focus coming into it from the screen brings its top
  // into view, as its link does, unless that would hide the control focused.
  const panel = byId('panel');
  panel.addEventListener('focusin', (event) => {
    if (panel.contains(event.relatedTarget)) return;
    const top = panel.getBoundingClientRect().top;
    if (top > 0 && event.target.getBoundingClientRect().bottom - top <= innerHeight) {
      scrollBy(0, top);
    }
  });

  analysisPanel.init({ section: byId('analysis'), design: byId('analysis-design'),
                       units: byId('analysis-units'), form: byId('analysis-inputs'),
                       port: byId('analysis-port'), problem: byId('analysis-problem'),
                       figures: byId('analysis-figures'), plots: byId('analysis-plots'),
                       pin: byId('analysis-pin'), pins: byId('analysis-pins'),
                       exports: byId('analysis-exports') });
  if (program) analysisPanel.connect(program);
  offline.init({ update: byId('update'), reload: byId('update-reload') });
}

function failed(why) {
  startPanel(null);
  page.stopped(why);
}
// The program's code was being compiled since the page was read (guard.js); once it is made,
// the page connects to it and only then starts it, so its first picture is painted at once.
createKorvane({
  korvanePage: page.program,
  onAbort: page.stopped,
  instantiateWasm(imports, receive) {
    window.korvaneCompiled.then((code) => WebAssembly.instantiate(code, imports))
        .then((instance) => receive(instance, null), failed);
    return {};
  },
}).then((program) => {
  screen.connect(program);
  keyboard.connect(program);
  try {
    program.callMain();  // runs until the title waits for a key
  } finally {
    startPanel(program);  // also where the program stopped on a fault (onAbort)
  }
}, failed);
canvas.focus();
