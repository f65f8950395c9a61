// The program's painting of the page's canvas (korvane_paint_scaled): the window's scaling, as
// ImageData's bytes. The taps themselves are the native ScaledPicture tests'.
import assert from 'node:assert/strict';
import test from 'node:test';

import { startProgram, waitingPage } from './page_modules.mjs';

const program = await startProgram({ korvanePage: waitingPage().page });

function painted(bits, width, height) {
  const bitsAt = program._malloc(bits.length);
  program.HEAPU8.set(bits, bitsAt);
  const at = program._korvane_paint_scaled(bitsAt, width, height);
  program._free(bitsAt);
  return at === 0 ? null : new Uint32Array(program.HEAPU8.buffer, at, width * height).slice();
}

test('a lit canvas row is painted as thick as its share, light grey on opaque black', () => {
  const bits = new Uint8Array(80 * 200);
  bits.fill(0xff, 100 * 80, 101 * 80);  // canvas row 100
  const pixels = painted(bits, 640, 480);
  // Canvas row 100 covers screen rows 240 to 242.4: two whole rows, then one 0.4 the line's.
  const levels = [239, 240, 241, 242, 243].map((y) => pixels[y * 640 + 320]);
  // Little-endian RGBA: red the low byte, alpha the top one.
  const grey = (level) => (0xff000000 | (level * 0x010101)) >>> 0;
  assert.deepEqual(levels, [0, 0xee, 0xee, 95, 0].map(grey));
  for (let y = 0; y < 480; ++y) assert.equal(pixels[y * 640], pixels[y * 640 + 639], `row ${y}`);
});

test('no picture is painted at a size below one pixel', () => {
  const bits = new Uint8Array(80 * 200);
  for (const [width, height] of [[0, 480], [640, 0], [-1, -1]]) {
    assert.equal(painted(bits, width, height), null, `${width} x ${height}`);
  }
});
