// The page's sharp scaling (scale.js) against the window's own table of taps
// (tests/scaled_picture_test.cpp), and its painting: a lit row as thick as its share, grey.
import assert from 'node:assert/strict';
import test from 'node:test';

import { pageModule } from './page_modules.mjs';

const { paintScaled, sharpTaps } = await pageModule('scale.js');

test('each output pixel mixes the canvas pixels it covers, as the window table has them', () => {
  const cases = [
    // A whole multiple: every screen pixel one canvas pixel, nothing mixed.
    [2, 6, [[0, 0, 0], [0, 0, 0], [0, 0, 0], [1, 1, 0], [1, 1, 0], [1, 1, 0]]],
    // 2.5 a pixel: the middle screen pixel is half of each.
    [2, 5, [[0, 0, 0], [0, 0, 0], [0, 1, 128], [1, 1, 0], [1, 1, 0]]],
    // 2 1/3 a pixel: two thirds of the next, then a third of the one after.
    [3, 7, [[0, 0, 0], [0, 0, 0], [0, 1, 171], [1, 1, 0], [1, 2, 85], [2, 2, 0], [2, 2, 0]]],
    // Shrinking: 1 1/3 canvas pixels a screen pixel.
    [4, 3, [[0, 1, 64], [1, 2, 128], [2, 3, 192]]],
    [3, 0, []],
    [3, -4, []],
    [0, 5, []],
  ];
  for (const [canvas, output, taps] of cases) {
    assert.deepEqual(sharpTaps(canvas, output), taps, `${canvas} to ${output}`);
  }
});

test('a lit canvas row is painted as thick as its share, light grey on opaque black', () => {
  const bits = new Uint8Array(80 * 200);
  bits.fill(0xff, 100 * 80, 101 * 80);  // canvas row 100
  const pixels = new Uint32Array(640 * 480);
  paintScaled(bits, 640, 480, pixels);
  // Canvas row 100 covers screen rows 240 to 242.4: two whole rows, then one 0.4 the line's.
  const levels = [239, 240, 241, 242, 243].map((y) => pixels[y * 640 + 320]);
  const grey = (level) => (0xff000000 | (level * 0x010101)) >>> 0;
  assert.deepEqual(levels, [0, 0xee, 0xee, 95, 0].map(grey));
  for (let y = 0; y < 480; ++y) assert.equal(pixels[y * 640], pixels[y * 640 + 639], `row ${y}`);
});
