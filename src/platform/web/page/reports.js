// Printed reports in a list beside the screen, newest first, kept in the page's storage across
// reloads, each to view, print, download or delete; and screenshots as downloads.
import { button, download, twoDigits } from './helpers.js';
import { announce } from './news.js';
import * as storage from './storage.js';

let elements = null;
let lastNumber = 0;  // of the reports listed, for one that storage refused to keep
let lastScreen = 0;  // of the screenshots saved, for one that storage refused to count

// The printer's bytes as text: one character a byte, lines ended by CR LF shown as lines.
export function reportText(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return text.replace(/\r\n/g, '\n');
}

// The name a report of that number is listed and downloaded under.
export function reportName(number) {
  return 'REPORT' + twoDigits(number) + '.TXT';
}

// The list item of one report; key is its record in storage, or null when it is not stored.
function reportItem({ key, number, bytes }) {
  const name = reportName(number);
  const item = document.createElement('li');
  const label = document.createElement('span');
  label.className = 'name';
  label.textContent = name;
  const { view, printArea } = elements;
  item.append(
    label,
    button('View', name, () => {
      view.textContent = reportText(bytes);
      view.hidden = false;
    }),
    button('Print', name, () => {
      printArea.textContent = reportText(bytes);
      window.print();
    }),
    button('Download', name, () => download(bytes, name, 'text/plain')),
    button('Delete', name, async () => {
      try {
        if (key !== null) await storage.removeReports([key]);
        item.remove();
        announce(name + ' deleted');
      } catch (error) {
        alert(name + ' could not be deleted: ' + error);
      }
    }));
  lastNumber = Math.max(lastNumber, number);
  return item;
}

// Keeps one printed report and lists it on top as REPORTnn.TXT, numbered on from the last one
// ever printed here. Never fails: a report storage refuses is listed until the page is closed.
export async function addReport(bytes) {
  let entry;
  try {
    entry = await storage.addReport(bytes);
  } catch (error) {
    console.error('korvane: the report could not be stored:', error);
    entry = { key: null, number: lastNumber + 1, bytes };
  }
  elements.list.prepend(reportItem(entry));
  announce(reportName(entry.number) + ' printed, listed under Printed reports');
}

// Lists the stored reports in {list}, shows one in {view} or prints it from {printArea}, and
// makes {deleteAll} remove them all. Called once.
export async function init(pageElements) {
  elements = pageElements;
  const { list, view, deleteAll } = elements;
  try {
    const entries = await storage.readReports();
    list.replaceChildren(...entries.map(reportItem));
  } catch (error) {
    console.error('korvane: the stored reports could not be read:', error);
  }
  deleteAll.addEventListener('click', async () => {
    if (!confirm('Delete all printed reports?')) return;
    try {
      await storage.removeReports(null);
      list.replaceChildren();
      view.hidden = true;
      announce('All printed reports deleted');
    } catch (error) {
      alert('The reports could not be deleted: ' + error);
    }
  });
}

// Downloads a screenshot's PNG as SCREENnn.PNG, or SCREENnn-4X3.PNG for the picture at 4:3,
// numbered on from the last one ever saved here, so that a browser never has to rename or
// overwrite an earlier one.
export async function saveScreenshot(png, fourThree = false) {
  try {
    lastScreen = await storage.nextScreenNumber();
  } catch (error) {
    console.error('korvane: the screenshot could not be counted:', error);
    lastScreen += 1;
  }
  download(png, 'SCREEN' + twoDigits(lastScreen) + (fourThree ? '-4X3' : '') + '.PNG', 'image/png');
}
