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

// A button of a listed file that runs action: it shows text and is named text and the file's
// name, so that a reader tells the list's buttons apart. The focus stays on it, where the user
// put it.
export function button(text, name, action) {
  const element = document.createElement('button');
  element.type = 'button';
  element.textContent = text;
  element.setAttribute('aria-label', text + ' ' + name);
  element.addEventListener('click', action);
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
