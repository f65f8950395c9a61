// The panel's Analysis section: the last design's curves from the program's own analysis, which
// the page calls directly while the program sleeps (korvane_analyse), with the driver and drive
// figures the user gives, remembered for each driver's name; plots with a cursor, their tables
// and figures as text, up to four designs pinned beside the latest, and the exports as downloads.
import { download, twoDigits } from './helpers.js';
import { drawPlot, freqAt, kWidth, nearestIndex } from './analysis_plot.js';
import { figureLines, figureText, fixed, hz, parseFigure, shown, tableOf, unitOf } from
  './analysis_units.js';
import { AnalysisInput } from './web_analysis.js';

const kMostPinned = 4;
const kUnitsKey = 'korvane-analysis-units';
const kDriverKey = 'korvane-analysis-driver:';
const kTypes = { '.frd': 'text/plain', '.zma': 'text/plain', '.csv': 'text/csv',
                 '.svg': 'image/svg+xml' };

// The figures of the form: each field's name, the quantity its unit follows (null: none), and
// what it is called in a message.
const kFields = [
  { name: 're', quantity: null, what: 'RE' },
  { name: 'qes', quantity: null, what: 'Qes' },
  { name: 'drive', quantity: null, what: 'The drive' },
  { name: 'cone', quantity: 'cone', what: 'The cone' },
  { name: 'xmax', quantity: 'travel', what: 'Xmax' },
  { name: 'portDiameter', quantity: 'length', what: 'The port diameter' },
  { name: 'ports', quantity: null, what: 'The number of ports' },
  { name: 'portLimit', quantity: 'speed', what: 'The port speed limit' },
];

// The plots, each where the analysis has its curve: what it shows, its curve, the quantity of its
// unit (null: the unit as written), and its limit.
const kPlots = [
  { title: 'Level', curve: 'levelDb', unit: 'dB', decimals: 2, floor: -30 },
  { title: 'Phase', curve: 'phaseDeg', unit: 'degrees', decimals: 1 },
  { title: 'Group delay', curve: 'groupDelayMs', unit: 'ms', decimals: 2 },
  { title: 'Impedance', curve: 'impedanceOhm', unit: 'ohms', decimals: 2 },
  { title: 'Cone excursion', curve: 'excursionMm', quantity: 'travel', decimals: 2,
    limit: (result) => result.xmaxMm },
  { title: 'Port air speed', curve: 'portSpeedMs', quantity: 'speed', decimals: 2,
    limit: (result) => result.portSpeedLimitMs },
];

// The program's analysis, called directly: analyse(design, inputs, exports) gives the parsed
// result of korvane_analyse for a design the page was handed ({ record, name }) and the inputs'
// slots (a Float64Array). It reads nothing of the running program, so it may run while the
// program sleeps.
export function analyser(program) {
  const decoder = new TextDecoder();
  return ({ record, name }, inputs, exports) => {
    const at = program._malloc(8 * (record.length + inputs.length) + name.length + 1);
    const inputsAt = at + 8 * record.length;
    const nameAt = inputsAt + 8 * inputs.length;
    program.HEAPF64.set(record, at / 8);
    program.HEAPF64.set(inputs, inputsAt / 8);
    program.HEAPU8.set(name, nameAt);
    program.HEAPU8[nameAt + name.length] = 0;
    const out = program._korvane_analyse(at, record.length, nameAt, inputsAt, exports ? 1 : 0);
    const heap = program.HEAPU8;  // the program's memory may have grown meanwhile
    const text = decoder.decode(heap.subarray(out, heap.indexOf(0, out)));
    program._free(at);
    return JSON.parse(text);
  };
}

// The slots of the analysis's inputs from the form's figures (in the program's units; null where
// not given), or { problem } naming a figure that is not one.
export function inputSlots(figures, driveKind, coneKind) {
  for (const { name, what } of kFields) {
    if (Number.isNaN(figures[name])) return { problem: `${what}: type a number of at least 0` };
  }
  const ports = figures.ports ?? 1;
  if (!Number.isInteger(ports) || ports < 1) {
    return { problem: 'The number of ports: type a whole number from 1' };
  }
  const slots = new Float64Array(AnalysisInput.kCount);
  slots[AnalysisInput.kRe] = figures.re ?? 0;
  slots[AnalysisInput.kQes] = figures.qes ?? 0;
  if (driveKind === 'volts') slots[AnalysisInput.kVolts] = figures.drive ?? 2.83;
  else slots[AnalysisInput.kPowerW] = figures.drive ?? 1;
  const cone = coneKind === 'area' ? AnalysisInput.kConeAreaCm2 : AnalysisInput.kConeDiameterIn;
  slots[cone] = figures.cone ?? 0;
  slots[AnalysisInput.kXmaxMm] = figures.xmax ?? 0;
  slots[AnalysisInput.kPortDiameterIn] = figures.portDiameter ?? 0;
  slots[AnalysisInput.kPortCount] = ports;
  slots[AnalysisInput.kPortSpeedLimitMs] = figures.portLimit ?? 17;
  return { slots };
}

// The name's bytes as a string of one character a byte, the key of its remembered figures.
function nameKey(bytes) {
  return String.fromCharCode(...bytes);
}

let elements = null;
let analyse = null;
let design = null;  // the latest design the program handed over: { record, name, number }
let designsMade = 0;
let latest = null;  // its analysis with the form's figures, or null where they do not fit
let figuresGiven = {};  // the form's last state, in the program's units
let pinned = [];  // { letter, result }, oldest first

// localStorage may be refused (a private window, a full quota): then nothing is remembered.
function remembered(key) {
  try {
    return JSON.parse(localStorage.getItem(key));
  } catch {
    return null;
  }
}
function remember(key, value) {
  try {
    localStorage.setItem(key, JSON.stringify(value));
  } catch {
    // Not remembered; the panel works on.
  }
}

function units() {
  return elements.units.value;
}

// The quantity of a field's unit: the cone's follows its kind, a diameter or an area.
function quantityOf(field) {
  if (field.quantity !== 'cone') return field.quantity;
  return elements.form.elements.coneKind.value === 'area' ? 'area' : 'length';
}

// The form's figures in the program's units: null where empty, NaN where not a number.
function formFigures() {
  const figures = {};
  for (const field of kFields) {
    const value = parseFigure(elements.form.elements[field.name].value);
    const quantity = quantityOf(field);
    figures[field.name] = value === null || Number.isNaN(value) || !quantity ? value :
        value / shown(1, quantity, units());
  }
  return figures;
}

function fillForm(saved) {
  const form = elements.form.elements;
  form.driveKind.value = saved.driveKind || 'power';
  form.coneKind.value = saved.coneKind || 'diameter';
  for (const field of kFields) {
    const value = saved.figures ? saved.figures[field.name] : null;
    const quantity = quantityOf(field);
    form[field.name].value = quantity ? figureText(value, quantity, units()) :
        value === null || value === undefined ? '' : String(value);
  }
  showUnits();
}

function formState() {
  const form = elements.form.elements;
  return { driveKind: form.driveKind.value, coneKind: form.coneKind.value,
           figures: formFigures() };
}

// The units beside the fields and the defaults they show when empty.
function showUnits() {
  const form = elements.form.elements;
  for (const label of elements.form.querySelectorAll('[data-unit]')) {
    const quantity = label.dataset.unit === 'cone' ? quantityOf({ quantity: 'cone' }) :
        label.dataset.unit;
    label.textContent = unitOf(quantity, units());
  }
  form.drive.placeholder = form.driveKind.value === 'volts' ? '2.83' : '1';
  form.portLimit.placeholder = figureText(17, 'speed', units());
  const tube = latest && latest.lastTubeIn > 0 ? figureText(latest.lastTubeIn, 'length', units()) :
      '';
  form.portDiameter.placeholder = tube;
}

function pinLabel(result) {
  return figureLines(result, units())[0];
}

// One plot with its cursor's readout and its table, for the latest design and those pinned.
function plotSection(plot, shownResults) {
  const withCurve = shownResults.filter(({ result }) => plot.curve in result.curves);
  if (withCurve.length === 0 || !(plot.curve in latest.curves)) return null;
  const convert = (values) => plot.quantity ? values.map((v) => shown(v, plot.quantity, units())) :
      values;
  const unit = plot.quantity ? unitOf(plot.quantity, units()) : plot.unit;
  const limitValue = plot.limit ? plot.limit(latest) : 0;
  const limit = limitValue > 0 ? (plot.quantity ? shown(limitValue, plot.quantity, units()) :
      limitValue) : 0;
  const freqHz = latest.curves.freqHz;
  const series = withCurve.map(({ className, result }) => ({
    className, values: convert(result.curves[plot.curve]),
  }));
  const section = document.createElement('figure');
  const caption = document.createElement('figcaption');
  caption.textContent = `${plot.title} (${unit})`;
  const { svg, showCursor } = drawPlot(document, {
    freqHz, series, limit, unit, floor: plot.floor,
    label: `${plot.title} in ${unit} from 10 Hz to 1 kHz; its table follows`,
  });
  svg.setAttribute('tabindex', '0');
  const readout = document.createElement('p');
  readout.className = 'readout';
  readout.textContent = 'Point or tap for the values at a frequency.';
  let index = null;
  const read = (i) => {
    index = i;
    showCursor(i);
    const values = withCurve.map(({ letter }, n) =>
      `${letter ? letter + ' ' : ''}${fixed(series[n].values[i], plot.decimals)} ${unit}`);
    readout.textContent = `${hz(freqHz[i])}: ${values.join(', ')}`;
  };
  const atPointer = (event) => {
    const box = svg.getBoundingClientRect();
    read(nearestIndex(freqHz, freqAt((event.clientX - box.left) * kWidth / box.width)));
  };
  svg.addEventListener('pointermove', atPointer);
  svg.addEventListener('pointerdown', atPointer);
  svg.addEventListener('keydown', (event) => {
    const last = freqHz.length - 1;
    const from = index === null ? Math.floor(last / 2) : index;
    const to = { ArrowLeft: from - 1, ArrowRight: from + 1, Home: 0, End: last }[event.key];
    if (to === undefined) return;
    read(Math.min(last, Math.max(0, to)));
    event.preventDefault();
  });
  section.append(caption, svg, readout, tableDetails(plot, unit, withCurve));
  return section;
}

function tableDetails(plot, unit, withCurve) {
  const table = tableOf(latest.curves.freqHz, withCurve.map(({ letter, result }) => ({
    name: `${letter ? letter + ': ' : ''}${plot.title} (${unit})`,
    values: result.curves[plot.curve], quantity: plot.quantity || null,
  })), units(), plot.decimals);
  const details = document.createElement('details');
  const summary = document.createElement('summary');
  summary.textContent = `${plot.title} as a table`;
  const element = document.createElement('table');
  const head = element.createTHead().insertRow();
  for (const name of table.head) {
    const cell = document.createElement('th');
    cell.scope = 'col';
    cell.textContent = name;
    head.append(cell);
  }
  const body = element.createTBody();
  for (const row of table.rows) {
    const line = body.insertRow();
    row.forEach((value, i) => {
      const cell = i === 0 ? document.createElement('th') : line.insertCell();
      if (i === 0) {
        cell.scope = 'row';
        line.append(cell);
      }
      cell.textContent = value;
    });
  }
  details.append(summary, element);
  return details;
}

function listPins() {
  const { pins } = elements;
  pins.replaceChildren(...pinned.map(({ letter, result }) => {
    const item = document.createElement('li');
    const name = document.createElement('span');
    name.className = `name pin-${letter}`;
    name.textContent = `${letter}: ${pinLabel(result)}`;
    const unpin = document.createElement('button');
    unpin.type = 'button';
    unpin.textContent = 'Unpin';
    unpin.setAttribute('aria-label', `Unpin ${letter}`);
    unpin.addEventListener('click', () => {
      pinned = pinned.filter((pin) => pin.letter !== letter);
      draw();
    });
    item.append(name, unpin);
    return item;
  }));
  elements.pin.disabled = latest === null || pinned.length >= kMostPinned;
}

// Redraws the section from the latest analysis and the pinned ones.
function draw() {
  listPins();
  const { figures, plots, exports } = elements;
  if (latest === null) {
    figures.replaceChildren();
    plots.replaceChildren();
    exports.hidden = true;
    return;
  }
  elements.design.textContent = pinLabel(latest);
  figures.replaceChildren(...figureLines(latest, units()).slice(1).map((line) => {
    const item = document.createElement('li');
    item.textContent = line;
    return item;
  }));
  const shownResults = [{ className: 'latest', letter: pinned.length ? 'Latest' : '',
                          result: latest },
                        ...pinned.map(({ letter, result }) => ({
                          className: `pin-${letter}`, letter, result }))];
  plots.replaceChildren(...kPlots.map((plot) => plotSection(plot, shownResults))
    .filter((section) => section !== null));
  exports.hidden = false;
  exports.querySelector('[data-export=".zma"]').hidden = !latest.has.impedance;
}

// Analyses the latest design with the form's figures and draws it; the figures are remembered
// for the driver's name.
function update() {
  if (design === null || analyse === null) return;
  const state = formState();
  figuresGiven = state;
  remember(kDriverKey + nameKey(design.name), state);
  const { slots, problem } = inputSlots(state.figures, state.driveKind, state.coneKind);
  const result = problem ? { problem } : analyse(design, slots, false);
  elements.problem.textContent = result.problem;
  latest = result.problem ? null : result;
  elements.port.hidden = latest !== null && latest.model !== 'vented';
  showUnits();
  draw();
}

function exportFile(extension) {
  const state = formState();
  const { slots } = inputSlots(state.figures, state.driveKind, state.coneKind);
  const result = analyse(design, slots, true);
  const file = result.exports && result.exports.find((e) => e.extension === extension);
  if (!file) return;
  // One character a byte, as the program wrote them.
  const bytes = Uint8Array.from(file.text, (c) => c.charCodeAt(0));
  download(bytes, `DESIGN${twoDigits(design.number)}${extension.toUpperCase()}`, kTypes[extension]);
}

// The program has computed a new design: its record (a Float64Array) and the driver's name (its
// bytes, a Uint8Array). The section shows it with the figures remembered for that name. Called
// by the page's interface, before the program waits; never blocks.
export function designMade(record, name) {
  design = { record, name, number: ++designsMade };
  showDesign();
}

function showDesign() {
  if (elements === null || analyse === null || design === null) return;
  elements.section.hidden = false;
  fillForm(remembered(kDriverKey + nameKey(design.name)) || {});
  update();
}

// The program to analyse with, once it runs.
export function connect(program) {
  analyse = analyser(program);
  showDesign();
}

// {section} is the Analysis section, hidden until a design comes; {design} names the design,
// {units} the units' select, {form} the figures' form ({port} its port's part), {problem} says
// why the figures do not fit, {figures} lists the figures, {plots} holds the plots, {pin} pins
// the latest, {pins} lists those pinned and {exports} holds a button a file (data-export).
// Called once.
export function init(given) {
  elements = given;
  const saved = remembered(kUnitsKey);
  if (saved === 'classic' || saved === 'metric') elements.units.value = saved;
  elements.units.addEventListener('change', () => {
    remember(kUnitsKey, units());
    // The figures stay the same quantities, shown in the new units.
    if (design !== null) fillForm(figuresGiven);
    update();
  });
  elements.form.addEventListener('input', (event) => {
    if (event.target.name === 'coneKind') {
      elements.form.elements.cone.value = '';
    }
    update();
  });
  elements.form.addEventListener('submit', (event) => event.preventDefault());
  // As the page's other buttons do, these keep the focus: a keyboard user goes on in the panel.
  elements.pin.addEventListener('click', () => {
    if (latest === null || pinned.length >= kMostPinned) return;
    const letter = [...'ABCD'].find((l) => !pinned.some((pin) => pin.letter === l));
    pinned.push({ letter, result: latest });
    draw();
  });
  for (const button of elements.exports.querySelectorAll('[data-export]')) {
    button.addEventListener('click', () => exportFile(button.dataset.export));
  }
}
