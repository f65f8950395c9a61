// The names of driver files the page takes in from the computer: which it refuses and why, and a
// name shown safely in a message about it.

// The reason a name is refused for import, or null for a name the program could save and list:
// printable ASCII, no '/' or '\', 1 to 255 bytes. (Printable ASCII leaves out control and
// bidirectional characters.)
export function nameProblem(name) {
  if (name.length === 0 || name.length > 255) return 'it must be 1 to 255 characters long';
  if (!/^[\x20-\x7e]+$/.test(name)) return 'it may hold printable ASCII characters only';
  if (/[/\\]/.test(name)) return 'it may not hold "/" or "\\"';
  return null;
}

// A name as a quoted string whose every character outside printable ASCII is escaped, so that a
// control or bidirectional character can neither hide nor turn the message around it.
export function quoted(name) {
  return JSON.stringify(name).replace(
    /[^\x20-\x7e]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
}
