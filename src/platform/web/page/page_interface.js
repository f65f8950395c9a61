// The page as the program sees it: every function the C++ side calls (web_frontend.cpp,
// web_printer.cpp, web_disk.cpp, design_watch.cpp) is here, each with its contract. The page never calls up into
// the sleeping program; it only resolves the wait the program sleeps in.
import { designMade } from './analysis_panel.js';
import * as disk from './disk.js';
import { pageState, setState } from './helpers.js';
import { addReport, saveScreenshot } from './reports.js';
import { showRows } from './reader.js';
import { clearScreen, showPicture } from './screen.js';
import { showAwaiting } from './touch.js';

// Makes the interface, and what the rest of the page uses to reach the program: typed(bytes)
// queues a key text, askScreenshot(fourThree) asks for the picture on show (at 4:3 in square
// pixels when fourThree, else the exact 640 x 200 one), stopped(why) says that the
// program stopped on a fault (its loading failed, or it aborted). {ended} is what the page shows
// once the program has ended or stopped, {restart} its button. Called once.
export function init({ ended, restart }) {
  const keys = [];  // key texts not yet taken by the program, each a Uint8Array of 1 or 2 bytes
  let wake = null;  // resolves the program's wait
  let screenshot = 0;  // asked for and not yet saved: 0 none, 1 the exact picture, 2 at 4:3

  function wakeProgram() {
    if (wake) wake();
    wake = null;
  }

  // The one way the program ends on the page, by menu item 9 (why null) or by a fault: the
  // screen blanked, keys ignored, and the offer to start again.
  function end(why) {
    setState('ended');
    clearScreen();
    if (why !== null) ended.firstElementChild.textContent = 'korvane has stopped: ' + why;
    ended.hidden = false;
    restart.focus();
  }

  const program = {
    // Draws the 640 x 200 bits (a Uint8Array, 80 bytes a row) on the page's canvas. Called only
    // before the program waits; does not keep the array.
    showCanvas: (bits) => showPicture(bits),

    // Mirrors the screen as text for screen readers: rows is the 25 rows, each ended by a line
    // feed, graph the graph's description or ''. Rows that are new since the last call are
    // announced. Called with every picture; never blocks.
    showRows: (rows, graph) => showRows(rows, graph),

    // What the program waits for on the screen just shown: 'key', 'any key' (the title, the
    // graph, a screen that says any key will do), 'line' with row the row (1 to 25) the answer
    // is typed on (else 0), or '' while it is at work or pausing. Called with every picture,
    // after showRows; never blocks.
    showAwaiting: (awaiting, row) => showAwaiting(awaiting, row),

    // How many key texts are queued; never blocks.
    keyCount: () => keys.length,
    // The next queued key text (a Uint8Array of one byte, or NUL and a scan code); only when
    // keyCount() is not 0.
    nextKey: () => keys.shift(),

    // Resolves once a key is queued or a screenshot is asked for. The page shows the state "key"
    // meanwhile. Never rejects.
    awaitKey: async () => {
      setState('key');
      while (keys.length === 0 && !screenshot) await new Promise((resolve) => (wake = resolve));
      setState('busy');
    },

    // Resolves once the milliseconds have passed or a screenshot is asked for; keys typed
    // meanwhile stay queued. State "pause". Never rejects.
    awaitMilliseconds: async (milliseconds) => {
      setState('pause');
      if (!screenshot) {
        await new Promise((resolve) => {
          const timer = setTimeout(resolve, milliseconds);
          wake = () => {
            clearTimeout(timer);
            resolve();
          };
        });
      }
      setState('busy');
    },

    // Once after each request for a screenshot, which was asked for: 1 the exact picture, 2 the
    // one at 4:3; otherwise 0. Never blocks.
    screenshotAsked: () => {
      const asked = screenshot;
      screenshot = 0;
      return asked;
    },
    // Downloads the PNG (a Uint8Array the page keeps) as SCREENnn.PNG, or SCREENnn-4X3.PNG when
    // fourThree (1 for the picture at 4:3, else 0).
    screenshotSaved: (png, fourThree) => saveScreenshot(png, fourThree),

    // Keeps a printed report (a Uint8Array of printer bytes, kept) and lists it as REPORTnn.TXT;
    // never blocks the program.
    addReport: (bytes) => {
      addReport(bytes);
    },

    // The program has computed a new design: its record (a Float64Array, kept) and the driver's
    // name (its bytes, a Uint8Array, kept), for the panel's analysis. Called before the program
    // waits; never blocks.
    designMade: (record, name) => designMade(record, name),

    // The program has ended: the page blanks the screen, ignores keys and offers to start again.
    ended: () => end(null),

    // The driver files, each a record of the page's storage that every tab shares. Each call
    // waits until an earlier version's files are taken over.
    // Resolves with the bytes (a Uint8Array) of the driver file name, or undefined when storage
    // holds none of exactly that name; rejects with the storage's error.
    readDriver: (name) => disk.readDriver(name),
    // Stores bytes (a Uint8Array, kept) as the driver file name in one transaction; resolves
    // once the browser has it on disk, rejects with the storage's error (QuotaExceededError for
    // want of room) having changed nothing. The other tabs' lists follow.
    storeDriver: (name, bytes) => disk.storeDriver(name, bytes),
    // Resolves with the names of every driver file (their contents unread); rejects with the
    // storage's error.
    driverNames: () => disk.driverNames(),
    // Resolves with the free bytes of the driver-file folder: the browser's quota less its usage
    // (the last estimate when the browser cannot tell now). Never rejects.
    freeBytes: () => disk.freeBytes(),
  };

  return {
    program,
    typed(bytes) {
      if (pageState() === 'ended') return;
      keys.push(bytes);
      wakeProgram();
    },
    askScreenshot(fourThree = false) {
      if (pageState() === 'ended') return;
      screenshot = fourThree ? 2 : 1;
      wakeProgram();
    },
    stopped: (why) => end(String(why)),
  };
}
