// The picture's size on the page (screen.js): the largest 4:3 picture that fits the room, or with
// fill the room itself.
import assert from 'node:assert/strict';
import test from 'node:test';

import { pageModule } from './page_modules.mjs';

const { fitPicture } = await pageModule('screen.js');

test('a room of each shape holds the largest 4:3 picture, to the nearest device pixel', () => {
  const cases = [
    [[1280, 800], { width: 1067, height: 800 }],  // wide: as tall as the room
    [[800, 600], { width: 800, height: 600 }],  // exactly 4:3
    [[2048, 1536], { width: 2048, height: 1536 }],
    [[390, 844], { width: 390, height: 293 }],  // a phone upright: as wide as the room
    [[641, 100], { width: 133, height: 100 }],
    [[1, 1], { width: 1, height: 1 }],
    [[0, 0], { width: 0, height: 0 }],
  ];
  for (const [[width, height], fitted] of cases) {
    assert.deepEqual(fitPicture(width, height), fitted, `${width} x ${height}`);
  }
});

test('in any room the picture fits, fills one side and keeps 4:3 within rounding', () => {
  for (let roomWidth = 1; roomWidth < 1200; roomWidth += 13) {
    for (let roomHeight = 1; roomHeight < 900; roomHeight += 11) {
      const { width, height } = fitPicture(roomWidth, roomHeight);
      const room = `${roomWidth} x ${roomHeight}: ${width} x ${height}`;
      assert.ok(width <= roomWidth && height <= roomHeight, room);
      assert.ok(width === roomWidth || height === roomHeight, room);
      assert.ok(Math.abs(width * 3 - height * 4) <= 2, room);
    }
  }
});

test('with fill the picture takes the whole room, whatever its shape', () => {
  for (const [width, height] of [[844, 390], [390, 844], [1280, 800], [1, 1]]) {
    assert.deepEqual(fitPicture(width, height, true), { width, height }, `${width} x ${height}`);
  }
});
