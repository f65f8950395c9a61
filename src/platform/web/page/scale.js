// The window's sharp scaling (src/platform/image/scaled_picture.cpp) for the page: the same taps
// and the same mix, so the page shows at any size the very pixels the window shows at that size.
// Pure: tested by node against the window's own table.

const kCanvasWidth = 640;
const kCanvasHeight = 200;
const kRowBytes = kCanvasWidth / 8;
const kLitLevel = 0xee;  // of red, green and blue alike
const kFull = 256;  // a tap's whole weight

// What each of outputPixels output pixels shows along an axis of canvasPixels canvas pixels:
// [first, second, weight] for each, a mix of two neighbouring canvas pixels with weight 0 to 256
// of the second, as the window's sharpTaps gives them. Empty when either count is not positive.
export function sharpTaps(canvasPixels, outputPixels) {
  const taps = [];
  if (outputPixels <= 0 || canvasPixels <= 0) return taps;
  for (let i = 0; i < outputPixels; ++i) {
    // Output pixel i covers canvas pixels from i * canvas / output to (i + 1) * canvas / output;
    // in whole numbers, both times output.
    const start = i * canvasPixels;
    const end = start + canvasPixels;
    const first = Math.floor(start / outputPixels);
    const boundary = (first + 1) * outputPixels;  // where the next canvas pixel begins
    if (end > boundary && first + 1 < canvasPixels) {
      const weight = Math.floor(((end - boundary) * kFull + Math.floor(canvasPixels / 2)) /
                                canvasPixels);
      taps.push([first, first + 1, weight]);
    } else {
      taps.push([first, first, 0]);
    }
  }
  return taps;
}

// The taps as three flat arrays, which the painting loops read faster than triples.
function flatTaps(canvasPixels, outputPixels) {
  const taps = sharpTaps(canvasPixels, outputPixels);
  return {
    first: Int32Array.from(taps, (tap) => tap[0]),
    second: Int32Array.from(taps, (tap) => tap[1]),
    weight: Int32Array.from(taps, (tap) => tap[2]),
  };
}

// Paints the 640 x 200 bits (80 bytes a row, lit pixels set) scaled to width x height into
// pixels, a Uint32Array of width * height RGBA pixels as ImageData holds them: lit light grey,
// dark black, every pixel opaque. A row that mixes the same canvas rows as the row above is
// copied.
export function paintScaled(bits, width, height, pixels) {
  const across = flatTaps(kCanvasWidth, width);
  const down = flatTaps(kCanvasHeight, height);
  const mixed = new Int32Array(kCanvasWidth);
  for (let y = 0; y < height; ++y) {
    const at = y * width;
    if (y > 0 && down.first[y] === down.first[y - 1] && down.second[y] === down.second[y - 1] &&
        down.weight[y] === down.weight[y - 1]) {
      pixels.copyWithin(at, at - width, at);
      continue;
    }
    // The two canvas rows mixed once for every canvas column, then the columns for every pixel.
    const upper = down.first[y] * kRowBytes;
    const lower = down.second[y] * kRowBytes;
    const weight = down.weight[y];
    for (let x = 0; x < kCanvasWidth; ++x) {
      const shift = 7 - (x & 7);
      mixed[x] = ((bits[upper + (x >> 3)] >> shift) & 1) * (kFull - weight) +
                 ((bits[lower + (x >> 3)] >> shift) & 1) * weight;
    }
    for (let x = 0; x < width; ++x) {
      const share = across.weight[x];
      const mix = mixed[across.first[x]] * (kFull - share) + mixed[across.second[x]] * share;
      const level = (kLitLevel * mix + kFull * kFull / 2) >>> 16;
      // ImageData's bytes are red, green, blue, alpha: little-endian, alpha is the top byte.
      pixels[at + x] = (0xff000000 | (level << 16) | (level << 8) | level) >>> 0;
    }
  }
}
