// The page as the program sees it: every function the C++ side calls (web_frontend.cpp,
// web_printer.cpp, web_storage.js) is here, each with its contract. The page never calls up into
// the sleeping program; it only resolves the wait the program sleeps in.
import * as files from './files.js';
import { pageState, setState } from './helpers.js';
import { addReport, saveScreenshot } from './reports.js';
import { showRows } from './reader.js';
import { clearScreen, showPicture } from './screen.js';

// Makes the interface, and what the rest of the page uses to reach the program: typed(bytes)
// queues a key text, askScreenshot() asks for the picture on show. No wait of the program ends
// before folderRead (a promise) has resolved: the program starts while its driver files are still
// being read, and a file operation only ever follows a key.
export function pageInterface(folderRead) {
  const keys = [];  // key texts not yet taken by the program, each a Uint8Array of 1 or 2 bytes
  let wake = null;  // resolves the program's wait
  let screenshot = false;  // a screenshot was asked for and not yet saved

  function wakeProgram() {
    if (wake) wake();
    wake = null;
  }

  const program = {
    // Draws the 640 x 200 bits (a Uint8Array, 80 bytes a row) on the page's canvas. Called only
    // before the program waits; does not keep the array.
    showCanvas: (bits) => showPicture(bits),

    // Mirrors the screen as text for screen readers: rows is the 25 rows, each ended by a line
    // feed, graph the graph's description or ''. Rows that are new since the last call are
    // announced. Called with every picture; never blocks.
    showRows: (rows, graph) => showRows(rows, graph),

    // How many key texts are queued; never blocks.
    keyCount: () => keys.length,
    // The next queued key text (a Uint8Array of one byte, or NUL and a scan code); only when
    // keyCount() is not 0.
    nextKey: () => keys.shift(),

    // Resolves once a key is queued or a screenshot is asked for, and not before the driver
    // files are read. The page shows the state "key" meanwhile. Never rejects.
    awaitKey: async () => {
      await folderRead;
      setState('key');
      while (keys.length === 0 && !screenshot) await new Promise((resolve) => (wake = resolve));
      setState('busy');
    },

    // Resolves once the milliseconds have passed or a screenshot is asked for; keys typed
    // meanwhile stay queued. State "pause". Never rejects.
    awaitMilliseconds: async (milliseconds) => {
      await folderRead;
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

    // True once after each request for a screenshot; never blocks.
    screenshotAsked: () => {
      const asked = screenshot;
      screenshot = false;
      return asked;
    },
    // Downloads the PNG (a Uint8Array the page keeps) as SCREENnn.PNG.
    screenshotSaved: (png) => saveScreenshot(png),

    // Keeps a printed report (a Uint8Array of printer bytes, kept) and lists it as REPORTnn.TXT;
    // never blocks the program.
    addReport: (bytes) => {
      addReport(bytes);
    },

    // The program has ended: the page blanks the screen, ignores keys and offers to start again.
    ended: () => {
      setState('ended');
      clearScreen();
      document.getElementById('ended').hidden = false;
      document.getElementById('restart').focus();
    },

    // The path of the driver-file folder in the program's memory, whose files are stored.
    folder: files.kFolder,
    // Brings the folder in memory (name '') or its file of that name up to what storage holds
    // now; resolves once done, rejects with the storage's error. Called before the program
    // lists the folder or opens a file to read.
    refresh: (name) => files.refresh(name),
    // Stores bytes (a Uint8Array) as the driver file name, in one transaction that also removes
    // the record of renamedFrom (null for none); resolves once the browser has it on disk,
    // rejects with the storage's error (QuotaExceededError for want of room) having changed
    // nothing. The last step of a save: its rename.
    storeFile: (name, bytes, renamedFrom) => files.storeFile(name, bytes, renamedFrom),
    // Removes the driver file name from storage; resolves once removed, rejects as storeFile.
    removeFile: (name) => files.removeFile(name),
    // The free bytes of the driver-file folder: the browser's quota less its usage, as last
    // estimated. Never blocks.
    freeBytes: () => files.freeBytes(),
  };

  return {
    program,
    typed(bytes) {
      if (pageState() === 'ended') return;
      keys.push(bytes);
      wakeProgram();
    },
    askScreenshot() {
      if (pageState() === 'ended') return;
      screenshot = true;
      wakeProgram();
    },
  };
}
