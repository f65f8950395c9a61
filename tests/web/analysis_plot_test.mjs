// The geometry of the analysis panel's plots (analysis_plot.js): the logarithmic frequency axis
// and its inverse, round value axes, the point under the cursor and the curves' paths.
import assert from 'node:assert/strict';
import test from 'node:test';

import { pageModule } from './page_modules.mjs';

const { axisOf, freqAt, kHeight, kWidth, nearestIndex, pathOf, valueAxis, xOf, yOf } =
    await pageModule('analysis_plot.js');

// The analysis's grid: 160 points a decade from 10 Hz to 1 kHz.
const kGrid = Array.from({ length: 321 }, (_, i) => 10 * Math.pow(10, i / 160));

test('the frequency axis runs from 10 Hz to 1 kHz in equal steps a decade, and back', () => {
  const left = xOf(10);
  const right = xOf(1000);
  assert.ok(left > 0 && right < kWidth && left < right);
  assert.ok(Math.abs(xOf(100) - (left + right) / 2) < 1e-9);
  for (const freq of [10, 31.6, 100, 440, 1000]) assert.ok(Math.abs(freqAt(xOf(freq)) - freq) < 1e-9);
  assert.equal(freqAt(0), 10);
  assert.equal(freqAt(kWidth), 1000);
});

test('the cursor reads the grid\'s point nearest the frequency', () => {
  const cases = [[10, 0], [5, 0], [1000, 320], [2000, 320], [100, 160], [kGrid[57] * 1.001, 57]];
  for (const [freq, index] of cases) assert.equal(nearestIndex(kGrid, freq), index, String(freq));
});

test('a value axis spans whole round steps around the values', () => {
  const cases = [
    [0, 1, { low: 0, high: 1, ticks: [0, 0.2, 0.4, 0.6, 0.8, 1] }],
    [-27.3, 2.1, { low: -30, high: 10, ticks: [-30, -20, -10, 0, 10] }],
    [3.2, 48, { low: 0, high: 50, ticks: [0, 10, 20, 30, 40, 50] }],
    [5, 5, { low: 4, high: 6, ticks: [4, 4.5, 5, 5.5, 6] }],
  ];
  for (const [low, high, axis] of cases) assert.deepEqual(valueAxis(low, high), axis, `${low}..${high}`);
  const axis = valueAxis(-30, 5);
  assert.ok(yOf(5, axis) < yOf(-30, axis) && yOf(-30, axis) < kHeight);
});

test('the axis takes in the limit and keeps above the floor', () => {
  const series = [{ values: [-80, -12, 0.4] }, { values: [-60, 1.2] }];
  assert.deepEqual(axisOf(series, 0, -30), valueAxis(-12, 1.2));
  assert.deepEqual(axisOf([{ values: [2, 9] }], 17), valueAxis(2, 17 * 1.1));
});

test('a curve\'s path goes through every point in order', () => {
  const axis = valueAxis(-30, 5);
  const values = kGrid.map((f) => -30 * Math.exp(-f / 50));
  const path = pathOf(kGrid, values, axis);
  const points = path.match(/[ML][^ML]+/g);
  assert.equal(points.length, kGrid.length);
  assert.ok(points[0].startsWith('M') && points.slice(1).every((p) => p.startsWith('L')));
  const [x, y] = points[100].slice(1).split(' ').map(Number);
  assert.ok(Math.abs(x - xOf(kGrid[100])) <= 0.05 && Math.abs(y - yOf(values[100], axis)) <= 0.05);
});
