// The screen as text for screen readers: the 25 rows mirrored into a visually hidden element
// beside the canvas, the graph described in words, and each new row announced politely; a row
// that a typed key only lengthened or shortened is not, since the reader echoes the key itself.

const kRows = 25;
let graphElement = null;
let newsElement = null;
const rowElements = [];
let shown = new Array(kRows).fill('');
let shownGraph = '';

// Whether row, where the screen showed was, is the same row typed on: an answer lengthened by a
// key, shortened by Backspace or erased by Esc after its question. Its question was announced
// when it came.
function typedOn(row, was) {
  const now = row.trimEnd();
  const before = was.trimEnd();
  return before !== '' && (now.startsWith(before) || before.startsWith(now));
}

// Shows rows (the 25 rows, each ended by a line feed) and graph (a description, or ''); the rows
// that changed, are not blank and were not only typed on, and a new description, are announced.
export function showRows(text, graph) {
  const rows = text.split('\n').slice(0, kRows);
  const news = [];
  if (graph !== shownGraph && graph !== '') news.push(graph);
  rows.forEach((row, i) => {
    if (row === shown[i]) return;
    rowElements[i].textContent = row;
    if (row.trim() !== '' && !typedOn(row, shown[i])) news.push(row.trim());
  });
  graphElement.textContent = graph;
  shown = rows;
  shownGraph = graph;
  if (news.length > 0) newsElement.textContent = news.join('\n');
}

// Mirrors the screen into {rows}, one element a row made in it, describes the graph in {graph}
// and announces in {news}, a polite live region. Called once, before the first screen.
export function init({ rows, graph, news }) {
  graphElement = graph;
  newsElement = news;
  for (let i = 0; i < kRows; ++i) {
    const row = document.createElement('div');
    rows.append(row);
    rowElements.push(row);
  }
}
