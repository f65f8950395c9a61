// The page's keyboard (keys.js) with the program's own key translation, in the built program:
// key events as the browser gives them, their modifier flags and the answers as the page reads
// them (web_keys.js, made from the translation's header), and keys typed before the program runs.
import assert from 'node:assert/strict';
import test from 'node:test';

import { pageModule, startProgram, waitingPage } from './page_modules.mjs';

const keys = await pageModule('keys.js');
const { WebAction } = await pageModule('web_keys.js');
const program = await startProgram({ korvanePage: waitingPage().page });
const translate = keys.translator(program);

// A key event's fields as the browser gives them; altGraph for AltGr held.
function event(key, code, { altKey = false, ctrlKey = false, metaKey = false, altGraph } = {}) {
  const getModifierState = (name) => name === 'AltGraph' && altGraph === true;
  return { key, code, altKey, ctrlKey, metaKey, getModifierState };
}

test('each event is the answer the program gives for its key, code and modifiers', () => {
  const kKey = WebAction.kKey;
  const cases = [
    ['a letter', event('a', 'KeyA'), false, kKey, [0x61]],
    ['Enter', event('Enter', 'Enter'), false, kKey, [0x0d]],
    ['F1, an extended key', event('F1', 'F1'), false, kKey, [0, 59]],
    ['Alt with a letter', event('a', 'KeyA', { altKey: true }), false, kKey, [0, 30]],
    ['AltGr with a key types its character', event('@', 'KeyQ',
      { altKey: true, ctrlKey: true, altGraph: true }), false, kKey, [0x40]],
    ['Ctrl with a letter is the browser\'s', event('r', 'KeyR', { ctrlKey: true }), false,
     WebAction.kLeave, []],
    ['Meta with a letter is the browser\'s', event('a', 'KeyA', { metaKey: true }), false,
     WebAction.kLeave, []],
    ['a release types nothing', event('a', 'KeyA'), true, WebAction.kLeave, []],
    ['a character outside the font', event('\u00e9', 'KeyE'), false, WebAction.kSwallow, []],
    ['PrtSc pressed', event('PrintScreen', 'PrintScreen'), false, WebAction.kSwallow, []],
    ['PrtSc released', event('PrintScreen', 'PrintScreen'), true, WebAction.kScreenshot, []],
    ['Alt+Enter', event('Enter', 'Enter', { altKey: true }), false, WebAction.kFullScreen, []],
  ];
  for (const [name, keyEvent, release, action, text] of cases) {
    const answer = translate(keyEvent.key, keyEvent.code, keys.modifiers(keyEvent, release));
    assert.deepEqual({ action: answer.action, text: Array.from(answer.text) }, { action, text },
                     name);
  }
});

// The program's screen and its page as the keyboard listens to them.
function screenOnPage() {
  const page = new EventTarget();
  page.body = new EventTarget();
  const screen = new EventTarget();
  screen.ownerDocument = page;
  screen.focus = () => {};
  return screen;
}

function keyEvent(type, key, code, modifiers = {}) {
  return Object.assign(new Event(type, { cancelable: true }), event(key, code, modifiers));
}

test('keys typed before the program runs reach it once it does, in order; then at once', () => {
  const screen = screenOnPage();
  const typed = [];
  const asked = [];
  const keyboard = keys.init({ screen }, {
    typed: (text) => typed.push(Array.from(text)),
    screenshot: () => asked.push('screenshot'),
    fullScreen: () => asked.push('full screen'),
  });
  screen.dispatchEvent(keyEvent('keydown', 'W', 'KeyW'));
  screen.dispatchEvent(keyEvent('keyup', 'W', 'KeyW'));
  keyboard.press('Enter', 'Enter');  // a touch key
  assert.deepEqual(typed, []);
  keyboard.connect(program);
  assert.deepEqual(typed, [[0x57], [0x0d]]);

  const letter = keyEvent('keydown', 'x', 'KeyX');
  screen.dispatchEvent(letter);
  const browsers = keyEvent('keydown', 'r', 'KeyR', { ctrlKey: true });
  screen.dispatchEvent(browsers);
  screen.dispatchEvent(keyEvent('keyup', 'PrintScreen', 'PrintScreen'));
  screen.dispatchEvent(keyEvent('keydown', 'Enter', 'Enter', { altKey: true }));
  assert.deepEqual(typed, [[0x57], [0x0d], [0x78]]);
  assert.deepEqual(asked, ['screenshot', 'full screen']);
  // What the program takes the browser does not do too; what it leaves, the browser does.
  assert.equal(letter.defaultPrevented, true);
  assert.equal(browsers.defaultPrevented, false);
});
