// Printed reports in a list beside the screen, and screenshots, both as downloads.
'use strict';

// The printer's bytes as text: one character a byte, lines ended by CR LF shown as lines.
function reportText(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return text.replace(/\r\n/g, '\n');
}

page.addReport = function (bytes) {
  const name = 'REPORT' + twoDigits(++page.reports) + '.TXT';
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
};

// Called directly, not through ccall, which would take the sleeping program for a call of its own
// that went asynchronous.
function saveScreen() {
  const at = page.ready ? Module._korvane_save_screen() : 0;
  if (!at) return;
  const path = Module.UTF8ToString(at);
  const bytes = Module.FS.readFile(path);
  Module.FS.unlink(path);
  download(bytes, 'SCREEN' + twoDigits(++page.screens) + '.PNG', 'image/png');
}

