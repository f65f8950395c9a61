// The screen as text for screen readers: the 25 rows mirrored into a visually hidden element
// beside the canvas, the graph described in words, and each new row announced politely.

const kRows = 25;
const rowsElement = document.getElementById('screen-text');
const graphElement = document.getElementById('screen-graph');
const newsElement = document.getElementById('screen-news');
const rowElements = [];
for (let i = 0; i < kRows; ++i) {
  const row = document.createElement('div');
  rowsElement.append(row);
  rowElements.push(row);
}
let shown = new Array(kRows).fill('');
let shownGraph = '';

// Shows rows (the 25 rows, each ended by a line feed) and graph (a description, or ''); the rows
// that changed and are not blank, and a new description, are announced.
export function showRows(text, graph) {
  const rows = text.split('\n').slice(0, kRows);
  const news = [];
  if (graph !== shownGraph && graph !== '') news.push(graph);
  rows.forEach((row, i) => {
    if (row === shown[i]) return;
    rowElements[i].textContent = row;
    if (row.trim() !== '') news.push(row.trim());
  });
  graphElement.textContent = graph;
  shown = rows;
  shownGraph = graph;
  if (news.length > 0) newsElement.textContent = news.join('\n');
}
