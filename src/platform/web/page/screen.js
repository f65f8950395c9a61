// The program's 640 x 200 one-bit picture on the page's canvas, each canvas row the same whole
// number of device pixels high and the whole at the 4:3 shape of the screen it was made for.
import { screenElement } from './helpers.js';

const kWidth = 640;
const kHeight = 200;

const canvas = screenElement();
const source = document.createElement('canvas');  // the 640 x 200 picture itself
source.width = kWidth;
source.height = kHeight;
const middle = document.createElement('canvas');  // the picture at whole multiples of its pixels
const picture = new ImageData(kWidth, kHeight);
const pixels = new Uint32Array(picture.data.buffer);
let titleShown = false;

// The 4:3 width is reached by a whole-number prescale and one smooth step.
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

// Draws the picture: its 640 x 200 bits, a row of 80 bytes after another, lit pixels set. The
// first picture marks the moment the title is on show (performance mark korvane-title).
export function showPicture(bits) {
  for (let i = 0; i < bits.length; ++i) {
    const byte = bits[i];
    for (let bit = 0; bit < 8; ++bit) {
      pixels[i * 8 + bit] = byte & (0x80 >> bit) ? 0xffffffff : 0xff000000;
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

new ResizeObserver(paint).observe(document.getElementById('stage'));
