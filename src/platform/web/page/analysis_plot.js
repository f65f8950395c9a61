// The analysis panel's plots: each curve over a logarithmic frequency axis from 10 Hz to 1 kHz as
// an SVG drawn with the page's DOM, a limit as a dashed line, and a cursor that reads the values
// at a point. The geometry (axes, ticks, paths, the point under the cursor) is pure.

const kSvg = 'http://www.w3.org/2000/svg';
// The picture's own units: about the panel's width on a phone, so its text stays readable there.
export const kWidth = 340;
export const kHeight = 190;
const kLeft = 44;
const kRight = 8;
const kTop = 8;
const kBottom = 22;
const kFirstHz = 10;
const kLastHz = 1000;
const kFrequencyTicks = [10, 20, 50, 100, 200, 500, 1000];
let plotsDrawn = 0;  // names each plot's clip path apart from the others'

// Where a frequency lies across the plot.
export function xOf(freqHz) {
  const span = Math.log10(kLastHz / kFirstHz);
  return kLeft + (kWidth - kLeft - kRight) * Math.log10(freqHz / kFirstHz) / span;
}

// The frequency at x across the plot, kept to the axis.
export function freqAt(x) {
  const share = Math.min(1, Math.max(0, (x - kLeft) / (kWidth - kLeft - kRight)));
  return kFirstHz * Math.pow(kLastHz / kFirstHz, share);
}

// The index of the grid's point nearest to a frequency (the grid ascending, even in log).
export function nearestIndex(freqHz, freq) {
  let best = 0;
  for (let i = 1; i < freqHz.length; i++) {
    if (Math.abs(Math.log(freqHz[i] / freq)) < Math.abs(Math.log(freqHz[best] / freq))) best = i;
  }
  return best;
}

// Round steps (1, 2 or 5 times a power of ten) for a value axis spanning low to high, with about
// five ticks: { low, high, ticks } widened to whole steps. A flat curve gets a span of its own.
export function valueAxis(low, high) {
  if (!(high > low)) {
    const half = Math.max(1, Math.abs(low) * 0.1);
    return valueAxis(low - half, low + half);
  }
  const rough = (high - low) / 5;
  const power = Math.pow(10, Math.floor(Math.log10(rough)));
  const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= rough);
  const first = Math.floor(low / step) * step;
  const last = Math.ceil(high / step) * step;
  const ticks = [];
  for (let i = 0; first + i * step <= last + step / 1e6; i++) {
    ticks.push(Number((first + i * step).toPrecision(12)));
  }
  return { low: first, high: last, ticks };
}

// Where a value lies down the plot on that axis.
export function yOf(value, axis) {
  const share = (value - axis.low) / (axis.high - axis.low);
  return kTop + (kHeight - kTop - kBottom) * (1 - share);
}

// The path of one curve: its points in order, to one decimal of the picture's units.
export function pathOf(freqHz, values, axis) {
  let d = '';
  for (let i = 0; i < freqHz.length; i++) {
    d += `${i === 0 ? 'M' : 'L'}${xOf(freqHz[i]).toFixed(1)} ${yOf(values[i], axis).toFixed(1)}`;
  }
  return d;
}

// The axis of every series' values and the limit, where there is one; floor keeps a bottom for
// curves that fall without end (the level's tens of dB down at 10 Hz).
export function axisOf(series, limit, floor) {
  let low = Infinity;
  let high = -Infinity;
  for (const { values } of series) {
    for (const value of values) {
      if (floor !== undefined && value < floor) continue;
      low = Math.min(low, value);
      high = Math.max(high, value);
    }
  }
  if (floor !== undefined) low = Math.max(low, floor);
  if (limit) high = Math.max(high, limit * 1.1);
  if (low === Infinity) return valueAxis(0, 1);
  return valueAxis(low, high);
}

function element(document, name, attributes, text) {
  const node = document.createElementNS(kSvg, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

function frequencyLabel(freq) {
  return freq >= 1000 ? `${freq / 1000}k` : String(freq);
}

// Draws one plot as an <svg> of the document: series [{ values, className }] over freqHz, each
// its own line, the limit (a number, or none) dashed, the axis labelled in unit. label names the
// plot for a screen reader, which reads its table instead. Returns { svg, showCursor(i) } where
// showCursor puts the cursor's line at the grid's point i (or hides it for null).
export function drawPlot(document, { freqHz, series, limit, unit, label, floor }) {
  const axis = axisOf(series, limit, floor);
  const svg = element(document, 'svg', {
    viewBox: `0 0 ${kWidth} ${kHeight}`, class: 'plot', role: 'img', 'aria-label': label,
  });
  const clip = `plot-clip-${++plotsDrawn}`;
  const clipPath = element(document, 'clipPath', { id: clip });
  clipPath.append(element(document, 'rect', {
    x: kLeft, y: kTop, width: kWidth - kLeft - kRight, height: kHeight - kTop - kBottom,
  }));
  svg.append(clipPath);
  for (const freq of kFrequencyTicks) {
    const x = xOf(freq).toFixed(1);
    svg.append(element(document, 'line', { x1: x, x2: x, y1: kTop, y2: kHeight - kBottom,
                                           class: 'grid' }));
    svg.append(element(document, 'text', { x, y: kHeight - 6, 'text-anchor': 'middle' },
                       frequencyLabel(freq)));
  }
  for (const tick of axis.ticks) {
    const y = yOf(tick, axis).toFixed(1);
    svg.append(element(document, 'line', { x1: kLeft, x2: kWidth - kRight, y1: y, y2: y,
                                           class: 'grid' }));
    svg.append(element(document, 'text', { x: kLeft - 3, y: Number(y) + 4, 'text-anchor': 'end' },
                       String(tick)));
  }
  svg.append(element(document, 'text', { x: 2, y: kTop + 4, class: 'unit' }, unit));
  if (limit) {
    const y = yOf(limit, axis).toFixed(1);
    svg.append(element(document, 'line', { x1: kLeft, x2: kWidth - kRight, y1: y, y2: y,
                                           class: 'limit' }));
  }
  for (const { values, className } of series) {
    svg.append(element(document, 'path', { d: pathOf(freqHz, values, axis),
                                           class: `curve ${className}`,
                                           'clip-path': `url(#${clip})` }));
  }
  const cursor = element(document, 'line', { y1: kTop, y2: kHeight - kBottom, class: 'cursor',
                                             visibility: 'hidden' });
  svg.append(cursor);
  return {
    svg,
    showCursor(index) {
      if (index === null) {
        cursor.setAttribute('visibility', 'hidden');
        return;
      }
      const x = xOf(freqHz[index]).toFixed(1);
      cursor.setAttribute('x1', x);
      cursor.setAttribute('x2', x);
      cursor.setAttribute('visibility', 'visible');
    },
  };
}
