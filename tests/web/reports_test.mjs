// Printed reports on the page (reports.js): the printer's bytes as the text shown and printed,
// and the names they are listed and downloaded under.
import assert from 'node:assert/strict';
import test from 'node:test';

import { pageModule } from './page_modules.mjs';

const { reportName, reportText } = await pageModule('reports.js');

test("a report's text is its bytes one character each, CR LF shown as a line feed", () => {
  const cases = [
    [[], ''],
    [[0x41, 0x0d, 0x0a, 0x42, 0x0d, 0x0a], 'A\nB\n'],
    [[0x41, 0x0d, 0x42, 0x0a, 0x43], 'A\rB\nC'],  // a lone CR or LF stays as it was
    [[0x0c, 0x3c, 0x62, 0x3e, 0xb0, 0xff], '\f<b>\u00b0\u00ff'],
  ];
  for (const [bytes, text] of cases) assert.equal(reportText(new Uint8Array(bytes)), text);
});

test('reports are named by their number, two digits at least', () => {
  assert.deepEqual([1, 9, 10, 99, 100].map(reportName),
                   ['REPORT01.TXT', 'REPORT09.TXT', 'REPORT10.TXT', 'REPORT99.TXT',
                    'REPORT100.TXT']);
});
