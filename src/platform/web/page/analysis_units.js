// The analysis panel's units and words: the classic program's units (cubic feet, inches, feet a
// second) or metric ones (litres, centimetres, metres a second), each figure of the analysis as
// text in them, and the tables a screen reader gets for the plots. Pure.

const kLitresPerCubicFoot = 28.316846592;
const kCmPerInch = 2.54;
const kCm2PerIn2 = 6.4516;
const kMetresPerFoot = 0.3048;

// Each quantity in the program's own unit (the analysis's), and in the units shown: the factor
// from the program's unit and the unit's name. The cone's travel is in millimetres in both, as
// drivers' data give Xmax.
export const kUnits = Object.freeze({
  classic: {
    volume: { factor: 1, unit: 'cubic feet' },
    length: { factor: 1, unit: 'in' },
    area: { factor: 1 / kCm2PerIn2, unit: 'sq in' },
    speed: { factor: 1 / kMetresPerFoot, unit: 'ft/s' },
    travel: { factor: 1, unit: 'mm' },
  },
  metric: {
    volume: { factor: kLitresPerCubicFoot, unit: 'litres' },
    length: { factor: kCmPerInch, unit: 'cm' },
    area: { factor: 1, unit: 'cm2' },
    speed: { factor: 1, unit: 'm/s' },
    travel: { factor: 1, unit: 'mm' },
  },
});

// A value of the quantity in the program's unit as shown in units, and back.
export function shown(value, quantity, units) {
  return value * kUnits[units][quantity].factor;
}
export function fromShown(value, quantity, units) {
  return value / kUnits[units][quantity].factor;
}
export function unitOf(quantity, units) {
  return kUnits[units][quantity].unit;
}

// A number with that many decimals and a plain minus; no minus for one that rounds to zero.
export function fixed(value, decimals) {
  const text = value.toFixed(decimals);
  return /^-0\.?0*$/.test(text) ? text.slice(1) : text;
}

// A frequency as the exports write it: two decimals below 100 Hz, one above.
export function hz(value) {
  return fixed(value, value < 100 ? 2 : 1) + ' Hz';
}

// A figure the user typed, as a number: empty text is null (not given), anything but a number of
// at least 0 is NaN. A comma serves as the point.
export function parseFigure(text) {
  const trimmed = text.trim().replace(',', '.');
  if (trimmed === '') return null;
  const value = Number(trimmed);
  return Number.isFinite(value) && value >= 0 ? value : NaN;
}

// A figure in the program's unit as the user would type it in units: up to four decimals, none
// trailing.
export function figureText(value, quantity, units) {
  if (value === null || value === undefined) return '';
  return String(Number(shown(value, quantity, units).toFixed(4)));
}

// The driver's name as the screen shows it: a blank for every byte outside printable ASCII.
export function shownName(name) {
  const shownText = name.replace(/[^\x20-\x7e]/g, ' ');
  return shownText === '' ? 'the driver' : shownText;
}

function ranges(over) {
  return over.map(([from, to]) => `from ${hz(from)} to ${hz(to)}`).join(' and ');
}

function againstLimit(limit, over) {
  return over.length === 0 ? `stays within ${limit}` : `passes ${limit} ${ranges(over)}`;
}

// One line naming the design: the driver and its box in units.
export function designLine(result, units) {
  const { box } = result;
  const volume = `${fixed(shown(box.volumeFt3, 'volume', units), 2)} ${unitOf('volume', units)}`;
  const tuned = result.model === 'vented' ? `tuned to ${hz(box.tuningHz)}` :
      `fc ${hz(box.fcHz)}, Qtc ${fixed(box.qtc, 3)}`;
  return `${shownName(result.driverName)} in a ${result.model} box of ${volume}, ${tuned}`;
}

// The analysis's figures as lines of text in units: the box, where the level falls 3, 6 and
// 10 dB and its peak, the driver's figures, the drive and its level at 1 m, the cone against
// Xmax and the port against its limit, each where the analysis has it.
export function figureLines(result, units) {
  const fall = (what, at) => `${what} ${at === null ? 'below 10 Hz' : 'at ' + hz(at)}`;
  const peak = result.peak === null ? 'no peak: the level rises to the pass band' :
      `peak ${result.peak.levelDb >= 0 ? '+' : ''}${fixed(result.peak.levelDb, 2)} dB at ` +
      hz(result.peak.freqHz);
  const lines = [
    designLine(result, units),
    `Level: ${fall('-3 dB', result.minus3Hz)}, ${fall('-6 dB', result.minus6Hz)}, ` +
        `${fall('-10 dB', result.minus10Hz)}; ${peak}`,
  ];
  const { driver } = result;
  if (driver.re > 0 || driver.qes > 0) {
    const figures = [];
    if (driver.re > 0) figures.push(`RE ${fixed(driver.re, 2)} ohms`);
    if (driver.qes > 0) figures.push(`Qes ${fixed(driver.qes, 4)}, Qms ${fixed(driver.qms, 4)}`);
    lines.push(`Driver: ${figures.join(', ')} (${driver.measured ? "item 1's measurement" :
        'as given'})`);
  } else {
    lines.push('Driver: give RE and Qes for the impedance, the drive and its limits');
  }
  if (result.has.spl) {
    const power = result.powerW > 0 ? `${fixed(result.powerW, 2)} W` : '';
    const volts = result.volts > 0 ? `${fixed(result.volts, 2)} V` : '';
    const drive = power && volts ? `${power} (${volts})` : power || volts;
    lines.push(`Drive: ${drive}, ${fixed(result.passbandSplDb, 1)} dB SPL at 1 m in the pass ` +
               'band, on a large baffle');
  }
  if (result.has.excursion) {
    const area = `${fixed(shown(result.coneAreaCm2, 'area', units), 1)} ${unitOf('area', units)}`;
    lines.push(result.xmaxMm > 0 ?
        `Cone: ${area}; its excursion ${againstLimit(`Xmax ${fixed(result.xmaxMm, 2)} mm`,
                                                      result.overXmax)}` :
        `Cone: ${area}; give Xmax for its limit`);
  }
  if (result.has.portSpeed) {
    const diameter = fixed(shown(result.portDiameterIn, 'length', units), 2);
    const limit = `${fixed(shown(result.portSpeedLimitMs, 'speed', units), 1)} ` +
        unitOf('speed', units);
    lines.push(`Port: ${result.portCount} x ${diameter} ${unitOf('length', units)}; its air ` +
               `speed ${againstLimit(limit, result.overPortLimit)}`);
  }
  return lines;
}

// The rows of a plot's table: a row every `step` points of the grid (16 of its 160 a decade: ten
// a decade, about three an octave), the frequency and each series' value in units with decimals.
// series: [{ name, values, quantity }]; quantity null where the value has no unit to change.
export function tableOf(freqHz, series, units, decimals, step = 16) {
  const rows = [];
  for (let i = 0; i < freqHz.length; i += step) {
    rows.push([fixed(freqHz[i], 1), ...series.map(({ values, quantity }) =>
      fixed(quantity ? shown(values[i], quantity, units) : values[i], decimals))]);
  }
  return { head: ['Frequency (Hz)', ...series.map(({ name }) => name)], rows };
}
