// Small helpers of the page: downloads, buttons beside the screen, numbered names, and the state
// the page shows in <body data-state> (loading, key, busy, pause, ended) for its tests, and
// <body data-started> once it is no longer loading, for its styles.

// Downloads the bytes as a file of that name.
export function download(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

// A button that runs action and then gives the keys back to the program's screen.
export function button(text, action, screen) {
  const element = document.createElement('button');
  element.type = 'button';
  element.textContent = text;
  element.addEventListener('click', () => {
    action();
    screen.focus();
  });
  return element;
}

export function twoDigits(n) {
  return String(n).padStart(2, '0');
}

export function setState(state) {
  document.body.dataset.state = state;
  const started = state !== 'loading';
  if (started && !('started' in document.body.dataset)) document.body.dataset.started = '';
}

export function pageState() {
  return document.body.dataset.state;
}
