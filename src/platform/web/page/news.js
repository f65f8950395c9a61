// What a sighted user sees change in the panel (a driver file saved, imported or deleted, a new
// report), said in words to screen readers through a polite status line.

let element = null;

// Says text, in place of what was said last.
export function announce(text) {
  if (element !== null) element.textContent = text;
}

// Says things in {news}, a status element out of sight. Called once, before any announcement.
export function init({ news }) {
  element = news;
}
