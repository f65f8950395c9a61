// The driver files beside the screen: the list of what storage holds, each to export or delete,
// and import from the computer. Nothing of the folder is kept here: every list and export reads
// storage.
import { button, download } from './helpers.js';
import { nameProblem, quoted } from './names.js';
import * as storage from './storage.js';
import { folderChanged } from './tabs.js';

let elements = null;

// Lists what storage holds now.
export async function listFiles() {
  let names;
  try {
    names = await storage.driverNames();
  } catch (error) {
    console.error('korvane: the driver files could not be listed:', error);
    return;
  }
  elements.list.replaceChildren(...names.sort().map((name) => {
    const item = document.createElement('li');
    const label = document.createElement('span');
    label.className = 'name';
    label.textContent = name;
    item.append(label, button('Export', () => exportFile(name), elements.screen),
                button('Delete', () => deleteFile(name), elements.screen));
    return item;
  }));
}

async function exportFile(name) {
  try {
    const bytes = await storage.readDriver(name);
    if (bytes === undefined) {
      alert(name + ' is no longer stored in this browser.');
      listFiles();
      return;
    }
    download(bytes, name, 'application/octet-stream');
  } catch (error) {
    alert(name + ' could not be read: ' + error);
  }
}

async function deleteFile(name) {
  if (!confirm('Delete ' + name + ' from this browser?')) return;
  try {
    await storage.removeDriver(name);
  } catch (error) {
    alert(name + ' could not be deleted: ' + error);
  }
  folderChanged();
}

async function importFiles(files) {
  const stored = new Set(await storage.driverNames().catch(() => []));
  for (const file of files) {
    const problem = nameProblem(file.name);
    if (problem !== null) {
      alert(quoted(file.name) + ' is not imported: ' + problem + '.');
      continue;
    }
    if (stored.has(file.name) && !confirm(file.name + ' is here already. Replace it?')) continue;
    try {
      await storage.writeDriver(file.name, new Uint8Array(await file.arrayBuffer()));
    } catch (error) {
      alert(file.name + ' could not be imported: ' + error);
    }
  }
  folderChanged();
  elements.screen.focus();
}

// Wires import to its file field: {list, importer, screen}, the list's element, the file field
// and the program's screen, which takes the keys back after each button. The list is drawn by
// listFiles. Called once.
export function init(pageElements) {
  elements = pageElements;
  elements.importer.addEventListener('change', (event) => {
    importFiles(Array.from(event.target.files));
    event.target.value = '';
  });
}
