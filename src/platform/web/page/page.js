// The page around the program: draws its canvas, hands it keys and starts it; its driver files
// are in page_files.js, its reports and screenshots in page_reports.js. Nothing here runs between
// keys: every wait is a promise that a key, a timer or a button resolves.
'use strict';

const kFolder = '/drivers';
const kWidth = 640;
const kHeight = 200;

const page = {
  keys: [],          // key texts not yet taken by the program, each a Uint8Array of 1 or 2 bytes
  wakeKey: null,     // resolves the program's wait for a key
  changed: false,    // the driver-file folder changed since it was last stored
  storing: Promise.resolve(),
  refuseStore: null, // rejects the store under way
  free: 0,           // bytes the browser leaves to this page, as last estimated
  reports: 0,
  screens: 0,
  titleShown: false,
  ready: false,      // the program's functions can be called
};

const canvas = document.getElementById('screen');
const source = document.createElement('canvas');  // the 640 x 200 picture itself
source.width = kWidth;
source.height = kHeight;
const middle = document.createElement('canvas');  // the picture at whole multiples of its pixels
const picture = new ImageData(kWidth, kHeight);
const pixels = new Uint32Array(picture.data.buffer);

function setState(state) {
  document.body.dataset.state = state;
}

// --- the canvas ------------------------------------------------------------------------------

// Each canvas row becomes the same whole number of device pixels; the 4:3 width is reached by a
// whole-number prescale and one smooth step.
function paint() {
  const stage = document.getElementById('stage');
  const ratio = window.devicePixelRatio || 1;
  const roomWidth = stage.clientWidth * ratio;
  const roomHeight = stage.clientHeight * ratio;
  const fit = Math.min(roomHeight / kHeight, (roomWidth * 3) / (4 * kHeight));
  const scale = Math.max(1, Math.floor(fit));
  const height = kHeight * scale;
  const width = Math.round((height * 4) / 3);
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
  }
  const across = Math.ceil(width / kWidth);
  if (middle.width !== kWidth * across || middle.height !== height) {
    middle.width = kWidth * across;
    middle.height = height;
  }
  const step = middle.getContext('2d');
  step.imageSmoothingEnabled = false;
  step.drawImage(source, 0, 0, middle.width, height);
  const context = canvas.getContext('2d');
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'high';
  context.drawImage(middle, 0, 0, width, height);
}

page.showCanvas = function (bits) {
  for (let i = 0; i < bits.length; ++i) {
    const byte = bits[i];
    for (let bit = 0; bit < 8; ++bit) {
      pixels[i * 8 + bit] = byte & (0x80 >> bit) ? 0xffffffff : 0xff000000;
    }
  }
  source.getContext('2d').putImageData(picture, 0, 0);
  paint();
  if (!page.titleShown) {
    page.titleShown = true;
    performance.mark('korvane-title');
  }
};

new ResizeObserver(paint).observe(document.getElementById('stage'));

// --- keys ------------------------------------------------------------------------------------

const kExtended = {
  Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79, ArrowDown: 80,
  PageDown: 81, Insert: 82, Delete: 83,
};
const kControl = { Enter: 13, NumpadEnter: 13, Backspace: 8, Escape: 27, Tab: 9 };

// The key text a key press types, or null for a key the program does not know (left to the
// browser). Printable characters come from `key`, so every keyboard layout types what it shows;
// the other keys are found by `code`, where they are on the keyboard.
function keyText(event) {
  const altGraph = event.getModifierState && event.getModifierState('AltGraph');
  const alt = event.altKey && !altGraph;
  const ctrl = event.ctrlKey && !altGraph;
  const letter = /^Key([A-Z])$/.exec(event.code);
  if (alt && !ctrl && letter) {
    return page.ready ? [0, Module._korvane_alt_scan(letter[1].charCodeAt(0))] : [];
  }
  if (alt || ctrl || event.metaKey) return null;
  if (event.code in kControl) return [kControl[event.code]];
  const digit = /^Numpad([0-9])$/.exec(event.code);
  if (digit) return [digit[1].charCodeAt(0)];
  const f = /^F([0-9]+)$/.exec(event.code);
  if (f && f[1] >= 1 && f[1] <= 10) return [0, 58 + Number(f[1])];
  if (f) return null;
  if (event.code in kExtended) return [0, kExtended[event.code]];
  if (event.key.length === 1) {
    const c = event.key.charCodeAt(0);
    return c >= 32 && c <= 126 ? [c] : [];  // the font knows printable ASCII only
  }
  return null;
}

function onKeyDown(event) {
  if (event.code === 'PrintScreen') {
    event.preventDefault();
    saveScreen();
    return;
  }
  if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
    event.preventDefault();
    toggleFullScreen();
    return;
  }
  const text = keyText(event);
  if (text === null) return;
  event.preventDefault();
  if (text.length === 0 || document.body.dataset.state === 'ended') return;
  page.keys.push(Uint8Array.from(text));
  if (page.wakeKey) page.wakeKey();
}

canvas.addEventListener('keydown', onKeyDown);
// Before the canvas is clicked, or after a button was, keys typed on the page still reach it.
document.addEventListener('keydown', (event) => {
  if (event.target === document.body) {
    canvas.focus();
    onKeyDown(event);
  }
});
// Some systems deliver PrtSc only as a key release.
document.addEventListener('keyup', (event) => {
  if (event.code === 'PrintScreen' && !event.defaultPrevented) saveScreen();
});

page.keyCount = () => page.keys.length;
page.nextKey = () => page.keys.shift();

page.awaitKey = async function () {
  await storeIfChanged();
  setState('key');
  while (page.keys.length === 0) await new Promise((resolve) => (page.wakeKey = resolve));
  page.wakeKey = null;
  setState('busy');
};

page.awaitSeconds = async function (seconds) {
  await storeIfChanged();
  setState('pause');
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  setState('busy');
};

// The program has put its plain text screen back, blank, and ended.
page.ended = function () {
  setState('ended');
  canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
  document.getElementById('ended').hidden = false;
  document.getElementById('restart').focus();
};

// --- helpers of the page ---------------------------------------------------------------------

function download(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

function button(text, action) {
  const element = document.createElement('button');
  element.type = 'button';
  element.textContent = text;
  element.addEventListener('click', () => {
    action();
    canvas.focus();  // the next key goes to the program again
  });
  return element;
}

function twoDigits(n) {
  return String(n).padStart(2, '0');
}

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

// --- start-up --------------------------------------------------------------------------------

document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);
document.getElementById('save-screen').addEventListener('click', () => {
  saveScreen();
  canvas.focus();
});
document.getElementById('restart').addEventListener('click', () => location.reload());
document.getElementById('help').addEventListener('toggle', () => canvas.focus());

var Module = {
  korvanePage: page,
  // The driver-file folder is loaded from IndexedDB and made current before the program starts;
  // begun before the WebAssembly is compiled (preInit, not preRun), so the two overlap.
  preInit: [function () {
    const FS = Module.FS;
    FS.mkdir(kFolder);
    FS.mount(FS.filesystems.IDBFS, {}, kFolder);
    FS.chdir(kFolder);
    Module.addRunDependency('korvane-drivers');
    FS.syncfs(true, (error) => {
      if (error) console.error('korvane: the stored driver files could not be read:', error);
      watchFolder(FS);
      afterStore().then(() => Module.removeRunDependency('korvane-drivers'));
    });
  }],
  onRuntimeInitialized: () => {
    page.ready = true;
    canvas.focus();
  },
  onAbort: (what) => {
    setState('ended');
    document.getElementById('ended').firstElementChild.textContent = 'korvane has stopped: ' + what;
    document.getElementById('ended').hidden = false;
  },
};
canvas.focus();
