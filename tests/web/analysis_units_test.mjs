// The analysis panel's units and words (analysis_units.js) and the slots of its inputs
// (analysis_panel.js): conversions both ways, figures as typed, the figures as lines of text and
// the tables a screen reader gets.
import assert from 'node:assert/strict';
import test from 'node:test';

import { pageModule } from './page_modules.mjs';

const { figureLines, figureText, fromShown, parseFigure, shown, tableOf, unitOf } =
    await pageModule('analysis_units.js');
const { inputSlots } = await pageModule('analysis_panel.js');
const { AnalysisInput } = await pageModule('web_analysis.js');

test('each quantity is shown in the classic units or metric ones and read back', () => {
  const cases = [
    ['volume', 'classic', 1, 1, 'cubic feet'],
    ['volume', 'metric', 1, 28.316846592, 'litres'],
    ['length', 'classic', 3, 3, 'in'],
    ['length', 'metric', 3, 7.62, 'cm'],
    ['area', 'classic', 6.4516, 1, 'sq in'],
    ['area', 'metric', 132, 132, 'cm2'],
    ['speed', 'classic', 17, 55.77427821522310, 'ft/s'],
    ['speed', 'metric', 17, 17, 'm/s'],
    ['travel', 'classic', 4, 4, 'mm'],
    ['travel', 'metric', 4, 4, 'mm'],
  ];
  for (const [quantity, units, value, expected, unit] of cases) {
    const what = `${quantity} ${units}`;
    assert.ok(Math.abs(shown(value, quantity, units) - expected) < 1e-9, what);
    assert.ok(Math.abs(fromShown(expected, quantity, units) - value) < 1e-9, what);
    assert.equal(unitOf(quantity, units), unit, what);
  }
  assert.equal(figureText(17, 'speed', 'classic'), '55.7743');
  assert.equal(figureText(3, 'length', 'metric'), '7.62');
  assert.equal(figureText(null, 'length', 'metric'), '');
});

test('a typed figure is a number of at least 0, nothing when empty, and NaN otherwise', () => {
  const cases = [['', null], ['  ', null], [' 6.5 ', 6.5], ['6,5', 6.5], ['0', 0], ['1e2', 100],
                 ['-1', NaN], ['six', NaN], ['6.5.1', NaN], ['Infinity', NaN]];
  for (const [text, expected] of cases) assert.deepEqual(parseFigure(text), expected, text);
});

test('the form\'s figures fill their slots, with the defaults where they are not given', () => {
  const none = { re: null, qes: null, drive: null, cone: null, xmax: null, portDiameter: null,
                 ports: null, portLimit: null };
  const slots = (figures, driveKind, coneKind) => {
    const { slots: given } = inputSlots({ ...none, ...figures }, driveKind, coneKind);
    return Object.fromEntries(Object.entries(AnalysisInput).filter(([name]) => name !== 'kCount')
      .map(([name, slot]) => [name, given[slot]]));
  };
  assert.deepEqual(slots({}, 'power', 'diameter'), {
    kRe: 0, kQes: 0, kPowerW: 1, kVolts: 0, kConeDiameterIn: 0, kConeAreaCm2: 0, kXmaxMm: 0,
    kPortDiameterIn: 0, kPortCount: 1, kPortSpeedLimitMs: 17 });
  assert.deepEqual(slots({ re: 6, qes: 0.4, drive: 4, cone: 130, xmax: 5, portDiameter: 3,
                           ports: 2, portLimit: 12 }, 'volts', 'area'), {
    kRe: 6, kQes: 0.4, kPowerW: 0, kVolts: 4, kConeDiameterIn: 0, kConeAreaCm2: 130, kXmaxMm: 5,
    kPortDiameterIn: 3, kPortCount: 2, kPortSpeedLimitMs: 12 });
  assert.equal(slots({}, 'volts', 'diameter').kVolts, 2.83);
  const problems = [
    [{ re: NaN }, 'RE: type a number of at least 0'],
    [{ portLimit: NaN }, 'The port speed limit: type a number of at least 0'],
    [{ ports: 1.5 }, 'The number of ports: type a whole number from 1'],
    [{ ports: 0 }, 'The number of ports: type a whole number from 1'],
  ];
  for (const [figures, problem] of problems) {
    assert.deepEqual(inputSlots({ ...none, ...figures }, 'power', 'diameter'), { problem });
  }
});

// An analysis as the program gives it, with every curve but the impedance's.
const kResult = {
  problem: '', model: 'vented', driverName: 'W\u00e9 8',
  box: { volumeFt3: 2, tuningHz: 30.37, fcHz: 0, qtc: 0, fsHz: 30, qts: 0.35, vasFt3: 4.2 },
  driver: { re: 6, qes: 0.4, qms: 2.8, measured: false },
  powerW: 10, volts: 7.745967, coneAreaCm2: 132.7323, xmaxMm: 5, portDiameterIn: 3, portCount: 2,
  portSpeedLimitMs: 17, lastTubeIn: 3, passbandSplDb: 88.04,
  has: { impedance: false, spl: true, excursion: true, portSpeed: true },
  minus3Hz: 29.77, minus6Hz: 26.21, minus10Hz: null, peak: { freqHz: 120.5, levelDb: 0.5 },
  overXmax: [[10, 14.2], [40, 52.25]], overPortLimit: [],
  curves: { freqHz: [10, 20, 30], levelDb: [-20.123, -6, 0.5] },
};

test('the figures read as lines of text in the units chosen', () => {
  assert.deepEqual(figureLines(kResult, 'classic'), [
    'W  8 in a vented box of 2.00 cubic feet, tuned to 30.37 Hz',
    'Level: -3 dB at 29.77 Hz, -6 dB at 26.21 Hz, -10 dB below 10 Hz; peak +0.50 dB at 120.5 Hz',
    'Driver: RE 6.00 ohms, Qes 0.4000, Qms 2.8000 (as given)',
    'Drive: 10.00 W (7.75 V), 88.0 dB SPL at 1 m in the pass band, on a large baffle',
    'Cone: 20.6 sq in; its excursion passes Xmax 5.00 mm from 10.00 Hz to 14.20 Hz and from ' +
        '40.00 Hz to 52.25 Hz',
    'Port: 2 x 3.00 in; its air speed stays within 55.8 ft/s',
  ]);
  const metric = figureLines({ ...kResult, model: 'sealed', box: { ...kResult.box, fcHz: 60.57,
                                                                   qtc: 0.7067 },
                               driver: { re: 0, qes: 0, qms: 0 }, peak: null,
                               has: { spl: false, excursion: false, portSpeed: false } },
                             'metric');
  assert.deepEqual(metric, [
    'W  8 in a sealed box of 56.63 litres, fc 60.57 Hz, Qtc 0.707',
    'Level: -3 dB at 29.77 Hz, -6 dB at 26.21 Hz, -10 dB below 10 Hz; no peak: the level rises ' +
        'to the pass band',
    'Driver: give RE and Qes for the impedance, the drive and its limits',
  ]);
});

test('a plot\'s table has a row every step of the grid, its values in the units chosen', () => {
  const freqHz = [10, 11, 12, 13, 14];
  const table = tableOf(freqHz, [
    { name: 'Level (dB)', values: [-20, -19, -18, -17, -16.004], quantity: null },
    { name: 'A: Port air speed (ft/s)', values: [1, 2, 3, 4, 3.048], quantity: 'speed' },
  ], 'classic', 2, 2);
  assert.deepEqual(table, {
    head: ['Frequency (Hz)', 'Level (dB)', 'A: Port air speed (ft/s)'],
    rows: [['10.0', '-20.00', '3.28'], ['12.0', '-18.00', '9.84'], ['14.0', '-16.00', '10.00']],
  });
});
