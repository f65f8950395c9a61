// The driver files beside the screen: the list of what storage holds, each to export or delete,
// and import from the computer. Nothing of the folder is kept here: every list and export reads
// storage.
import { button, download } from './helpers.js';
import { nameProblem, quoted } from './names.js';
import { announce } from './news.js';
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
    item.append(label, button('Export', name, () => exportFile(name)),
                button('Delete', name, () => deleteFile(name)));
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
    announce(name + ' deleted');
  } catch (error) {
    alert(name + ' could not be deleted: ' + error);
  }
  folderChanged();
}

async function importFiles(files) {
  const stored = new Set(await storage.driverNames().catch(() => []));
  const imported = [];
  for (const file of files) {
    const problem = nameProblem(file.name);
    if (problem !== null) {
      alert(quoted(file.name) + ' is not imported: ' + problem + '.');
      continue;
    }
    if (stored.has(file.name) && !confirm(file.name + ' is here already. Replace it?')) continue;
    try {
      await storage.writeDriver(file.name, new Uint8Array(await file.arrayBuffer()));
      imported.push(file.name);
    } catch (error) {
      alert(file.name + ' could not be imported: ' + error);
    }
  }
  folderChanged();
  if (imported.length > 0) announce(imported.join(', ') + ' imported');
}

// Wires import to its file field: {list, importer}, the list's element and the file field. The
// list is drawn by listFiles. Called once.
export function init(pageElements) {
  elements = pageElements;
  elements.importer.addEventListener('change', (event) => {
    importFiles(Array.from(event.target.files));
    event.target.value = '';
  });
}
