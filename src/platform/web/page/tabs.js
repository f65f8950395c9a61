// The other tabs of the page's address, which share its one folder of driver files: a tab that
// changes the folder tells them on a BroadcastChannel, and each tab's list follows.

let channel = null;
let listener = () => {};

// Opens the channel; onChange() runs whenever this tab or another changed the folder. Called once.
export function init(onChange) {
  listener = onChange;
  channel = new BroadcastChannel('korvane-drivers');
  channel.onmessage = () => listener();
}

// After a change of the stored folder: this tab's listener and the other tabs told.
export function folderChanged() {
  channel.postMessage('changed');
  listener();
}
