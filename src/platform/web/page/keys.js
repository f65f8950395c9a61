// The keyboard: every key event goes to the program's own key translation (web_keys in C++) as
// its key, code and modifier flags; the answer says whether it types a key, asks for a
// screenshot or full screen, or is left to the browser. The numbers of both come from the
// translation's header (web_keys.js, made by the build).
import { WebAction, webModifier } from './web_keys.js';

// The modifier flags of a key event, as the program reads them; release for a keyup.
export function modifiers(event, release) {
  const altGraph = event.getModifierState && event.getModifierState('AltGraph');
  return (event.altKey ? webModifier.kAlt : 0) | (event.ctrlKey ? webModifier.kCtrl : 0) |
      (event.metaKey ? webModifier.kMeta : 0) | (altGraph ? webModifier.kAltGraph : 0) |
      (release ? webModifier.kRelease : 0);
}

// The program's translation, called directly: translate(key, code, flags) gives {action, text},
// text the key text's bytes. It is pure, so it may run while the program sleeps (ccall would
// take the sleeping program for a call of its own that went asynchronous).
export function translator(program) {
  const kTextBytes = 64;
  const memory = program._malloc(2 * kTextBytes + 3);
  const keyAt = memory;
  const codeAt = memory + kTextBytes;
  const out = memory + 2 * kTextBytes;
  return (key, code, flags) => {
    program.stringToUTF8(key, keyAt, kTextBytes);
    program.stringToUTF8(code, codeAt, kTextBytes);
    const action = program._korvane_translate_key(keyAt, codeAt, flags, out);
    const length = program.HEAPU8[out];
    return { action, text: program.HEAPU8.slice(out + 1, out + 1 + length) };
  };
}

// Listens to the keyboard on {screen}, the program's screen, and on its page for keys typed
// before it has the focus. Each key text goes to typed(bytes), PrtSc to screenshot(), Alt+Enter
// to fullScreen(). Keys pressed before connect(program) are held and translated then, so what is
// typed while the page loads is not lost. press(key, code) types a key from elsewhere (the touch
// keys) the same way. Called once.
export function init({ screen }, { typed, screenshot, fullScreen }) {
  let translate = null;
  const early = [];

  function handle(key, code, flags) {
    const { action, text } = translate(key, code, flags);
    if (action === WebAction.kKey) typed(text);
    else if (action === WebAction.kScreenshot) screenshot();
    else if (action === WebAction.kFullScreen) fullScreen();
    return action !== WebAction.kLeave;
  }

  // Whether the program takes the key (or holds it until it is connected).
  function onKey(event, release) {
    const flags = modifiers(event, release);
    if (translate === null) {
      if (!release) early.push([event.key, event.code, flags]);
      return !release;
    }
    const taken = handle(event.key, event.code, flags);
    if (taken) event.preventDefault();
    return taken;
  }

  const page = screen.ownerDocument;
  screen.addEventListener('keydown', (event) => onKey(event, false));
  screen.addEventListener('keyup', (event) => onKey(event, true));
  // Before the screen is clicked, keys typed on the page still reach it, and bring the focus
  // there; a key the program leaves (Tab) moves on from where the focus is.
  for (const [type, release] of [['keydown', false], ['keyup', true]]) {
    page.addEventListener(type, (event) => {
      if (event.target !== page.body) return;
      if (onKey(event, release) && !release) screen.focus();
    });
  }

  return {
    connect(program) {
      translate = translator(program);
      for (const [key, code, flags] of early.splice(0)) handle(key, code, flags);
    },
    // Types one key that is no key event of the keyboard (a touch key), by its key and code.
    press(key, code) {
      if (translate === null) early.push([key, code, 0]);
      else handle(key, code, 0);
    },
  };
}
