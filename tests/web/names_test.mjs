// The names the page takes in from the computer (names.js): what it refuses and why, and how a
// refused name is shown.
import assert from 'node:assert/strict';
import test from 'node:test';

import { pageModule } from './page_modules.mjs';

const { nameProblem, quoted } = await pageModule('names.js');

const kLength = 'it must be 1 to 255 characters long';
const kAscii = 'it may hold printable ASCII characters only';
const kFolder = 'it may not hold "/" or "\\"';

test('a name the program could save and list is taken, any other refused with its reason', () => {
  const cases = [
    ['WOOFER.DRI', null],
    ['woofer.dri', null],
    ['.HID', null],
    [' ~!#$%&()+,;=@[]^`{}', null],
    ['N'.repeat(255), null],
    ['', kLength],
    ['N'.repeat(256), kLength],
    ['WOOF\u00c9R.DRI', kAscii],
    ['TAB\t.DRI', kAscii],
    ['\u202eIRD.EXE', kAscii],
    ['X\u0000.DRI', kAscii],
    ['SUB/X.DRI', kFolder],
    ['SUB\\X.DRI', kFolder],
    ['..', null],
  ];
  for (const [name, problem] of cases) assert.equal(nameProblem(name), problem, quoted(name));
});

test('a refused name is shown quoted, every character outside printable ASCII escaped', () => {
  const cases = [
    ['WOOFER.DRI', '"WOOFER.DRI"'],
    ['A"B\\C', '"A\\"B\\\\C"'],
    ['\u202eIRD.EXE', '"\\u202eIRD.EXE"'],
    ['TAB\t', '"TAB\\t"'],
    ['X\u0000', '"X\\u0000"'],
    ['WOOF\u00c9R', '"WOOF\\u00c9R"'],
  ];
  for (const [name, shown] of cases) assert.equal(quoted(name), shown);
});
