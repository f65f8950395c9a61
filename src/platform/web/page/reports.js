// Printed reports in a list beside the screen, and screenshots, both as downloads.
import { button, download, twoDigits } from './helpers.js';

// The printer's bytes as text: one character a byte, lines ended by CR LF shown as lines.
function reportText(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return text.replace(/\r\n/g, '\n');
}

let reports = 0;
let screens = 0;

// Lists one printed report as REPORTnn.TXT, to view, print or download.
export function addReport(bytes) {
  const name = 'REPORT' + twoDigits(++reports) + '.TXT';
  const item = document.createElement('li');
  const label = document.createElement('span');
  label.className = 'name';
  label.textContent = name;
  const view = document.getElementById('report-view');
  item.append(
    label,
    button('View', () => {
      view.textContent = reportText(bytes);
      view.hidden = false;
    }),
    button('Print', () => {
      document.getElementById('print-area').textContent = reportText(bytes);
      window.print();
    }),
    button('Download', () => download(bytes, name, 'text/plain')));
  document.getElementById('reports').append(item);
}

// Downloads a screenshot's PNG as SCREENnn.PNG.
export function saveScreenshot(png) {
  download(png, 'SCREEN' + twoDigits(++screens) + '.PNG', 'image/png');
}
