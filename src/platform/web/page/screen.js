// The program's 640 x 200 one-bit picture on the page's canvas, each canvas row the same whole
// number of device pixels high and the whole at the 4:3 shape of the screen it was made for.

const kWidth = 640;
const kHeight = 200;

let canvas = null;  // the page's, as large as the room allows
let stage = null;  // the room it has
let source = null;  // the 640 x 200 picture itself
let middle = null;  // the picture at whole multiples of its pixels
let picture = null;
let pixels = null;
let titleShown = false;

// The largest 4:3 picture that fits a room of this many device pixels: {width, height}.
export function fitPicture(roomWidth, roomHeight) {
  if (roomWidth * 3 > roomHeight * 4) {
    return { width: Math.min(roomWidth, Math.floor((roomHeight * 4 + 1) / 3)), height: roomHeight };
  }
  return { width: roomWidth, height: Math.min(roomHeight, Math.floor((roomWidth * 3 + 2) / 4)) };
}

// As the window draws it, in two steps: whole multiples of the picture's pixels first (each pixel
// the same block of device pixels), then one smooth stretch by less than two to fill the room at
// 4:3, so every row of the picture is equally thick at any size.
function paint() {
  const ratio = window.devicePixelRatio || 1;
  const room = fitPicture(Math.floor(stage.clientWidth * ratio),
                          Math.floor(stage.clientHeight * ratio));
  const width = Math.max(1, room.width);
  const height = Math.max(1, room.height);
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
  }
  const across = Math.max(1, Math.floor(width / kWidth));
  const down = Math.max(1, Math.floor(height / kHeight));
  if (middle.width !== kWidth * across || middle.height !== kHeight * down) {
    middle.width = kWidth * across;
    middle.height = kHeight * down;
  }
  const step = middle.getContext('2d');
  step.imageSmoothingEnabled = false;
  step.drawImage(source, 0, 0, middle.width, middle.height);
  const context = canvas.getContext('2d');
  // Bilinear, as the window's: by less than two, every pixel keeps more than half its own
  // colour at its middle, so nothing is lost.
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'low';
  context.drawImage(middle, 0, 0, width, height);
}

// Draws the picture: its 640 x 200 bits, a row of 80 bytes after another, lit pixels set. The
// first picture marks the moment the title is on show (performance mark korvane-title).
export function showPicture(bits) {
  // Most of a screen is dark: all of it is darkened at once and only the bytes with a pixel lit
  // are gone through, so the first picture is quick while the browser still interprets this loop.
  pixels.fill(0xff000000);
  for (let i = 0; i < bits.length; ++i) {
    const byte = bits[i];
    if (byte === 0) continue;
    for (let bit = 0; bit < 8; ++bit) {
      if (byte & (0x80 >> bit)) pixels[i * 8 + bit] = 0xffffffff;
    }
  }
  source.getContext('2d').putImageData(picture, 0, 0);
  paint();
  if (!titleShown) {
    titleShown = true;
    performance.mark('korvane-title');
  }
}

// Blanks the screen once the program has ended.
export function clearScreen() {
  canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
}

// Draws on {canvas} within {stage}, the room it has, and again whenever that room changes size.
// Called once, before the first picture.
export function init(elements) {
  ({ canvas, stage } = elements);
  source = document.createElement('canvas');
  source.width = kWidth;
  source.height = kHeight;
  middle = document.createElement('canvas');
  picture = new ImageData(kWidth, kHeight);
  pixels = new Uint32Array(picture.data.buffer);
  new ResizeObserver(paint).observe(stage);
}
