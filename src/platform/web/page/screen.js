// The program's 640 x 200 one-bit picture on the page's canvas, scaled by the window's own rule
// (the program's own code paints it) to the 4:3 shape of the screen it was made for, or, with
// "Fill" chosen, to the whole room.
const kCanvasBytes = 640 * 200 / 8;
const kFillSetting = 'korvane-fill';  // the device's choice, kept in localStorage

let canvas = null;  // the page's, as large as the room allows
let stage = null;  // the room it has
let program = null;  // what paints the picture
let bitsAt = 0;  // the 640 x 200 picture on show, in the program's memory to paint again
let shown = false;  // a picture is on show there
let fill = false;  // the picture takes the whole room, its pixels no longer 4:3
let titleShown = false;

// The largest 4:3 picture that fits a room of this many device pixels: {width, height}; with
// fill, the whole room.
export function fitPicture(roomWidth, roomHeight, fillRoom = false) {
  if (fillRoom) return { width: roomWidth, height: roomHeight };
  if (roomWidth * 3 > roomHeight * 4) {
    return { width: Math.min(roomWidth, Math.floor((roomHeight * 4 + 1) / 3)), height: roomHeight };
  }
  return { width: roomWidth, height: Math.min(roomHeight, Math.floor((roomWidth * 3 + 2) / 4)) };
}

// As the window draws it: each device pixel mixes the picture's pixels its span covers, so every
// row of the picture is equally thick at any size.
function paint() {
  if (!shown) return;
  const ratio = window.devicePixelRatio || 1;
  const room = fitPicture(Math.floor(stage.clientWidth * ratio),
                          Math.floor(stage.clientHeight * ratio), fill);
  const width = Math.max(1, room.width);
  const height = Math.max(1, room.height);
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
  }
  const at = program._korvane_paint_scaled(bitsAt, width, height);
  if (at === 0) return;  // no memory for so large a picture: the last one stays
  // A view of the program's memory, which putImageData copies: as it is now, after any growth.
  const pixels = new Uint8ClampedArray(program.HEAPU8.buffer, at, width * height * 4);
  canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
}

// Draws the picture: its 640 x 200 bits, a row of 80 bytes after another, lit pixels set (a view
// of the program's memory, copied at once). Only after connect(). The first picture marks the moment the title is on show (performance mark korvane-title).
export function showPicture(bits) {
  program.HEAPU8.set(bits, bitsAt);
  shown = true;
  paint();
  if (!titleShown) {
    titleShown = true;
    performance.mark('korvane-title');
  }
}

// Blanks the screen once the program has ended.
export function clearScreen() {
  shown = false;
  canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
}

// The device's choice of fill, where the browser keeps settings for the page.
function storedFill() {
  try {
    return localStorage.getItem(kFillSetting) === 'on';
  } catch {
    return false;
  }
}

function chooseFill(on, toggle) {
  fill = on;
  toggle.setAttribute('aria-pressed', String(on));
  try {
    localStorage.setItem(kFillSetting, on ? 'on' : 'off');
  } catch {
    // A browser that keeps nothing for the page still fills for this visit.
  }
  paint();
}

// Draws on {canvas} within {stage}, the room it has, and again whenever that room changes size;
// {fill} switches between the 4:3 picture and the whole room, as last chosen on this device.
// Called once, before connect().
export function init(elements) {
  ({ canvas, stage } = elements);
  fill = storedFill();
  elements.fill.setAttribute('aria-pressed', String(fill));
  elements.fill.addEventListener('click', () => chooseFill(!fill, elements.fill));
  new ResizeObserver(paint).observe(stage);
}

// The program paints the pictures from now on (its _korvane_paint_scaled). Called once, before
// the first picture.
export function connect(connected) {
  program = connected;
  bitsAt = program._malloc(kCanvasBytes);
}
