// Reading the display for a screen reader: the glyphs of each row, and the graph in words.
#include "platform/web/reader/screen_reader.h"

#include <string_view>

#include "console/font.h"

namespace korvane {
namespace {

// The graph's axis title, written only on the response graph.
constexpr std::string_view kGraphMark = "FREQUENCY (HERTZ)";
// Rows of the graph's labels: the driver's name above, the box volume and tuning below.
constexpr int kNameRow = 1;
constexpr int kBoxRow = 23;

std::string rowText(const Display& display, int row) {
  std::string text;
  if (display.textMode) {
    text = display.textRows[row - 1];
  } else {
    for (int column = 1; column <= kGridColumns; ++column) {
      const int code = characterOf(display.canvas.cell(row, column));
      text += code >= 0 ? static_cast<char>(code) : ' ';
    }
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The words of a row, single blanks between them.
std::string words(const std::string& row) {
  std::string out;
  for (std::size_t at = 0; at < row.size();) {
    const std::size_t start = row.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const std::size_t end = row.find(' ', start);
    if (!out.empty()) out += ' ';
    out += row.substr(start, end - start);
    at = end == std::string::npos ? row.size() : end;
  }
  return out;
}

std::string graphOf(const ReaderScreen& screen) {
  std::string text = "Graph of the predicted bass response";
  const std::string name = words(screen.rows[kNameRow - 1]);
  if (!name.empty()) text += " of " + name;
  text += ": level in dB from +10 to -40 upward, against frequency from 20 to 200 hertz across.";
  const std::string box = words(screen.rows[kBoxRow - 1]);
  if (!box.empty()) text += " " + box;
  return text;
}

}  // namespace

ReaderScreen readerScreen(const Display& display) {
  ReaderScreen screen;
  for (int row = 1; row <= kGridRows; ++row) screen.rows[row - 1] = rowText(display, row);
  if (display.textMode) return screen;
  for (const std::string& row : screen.rows) {
    if (row.find(kGraphMark) != std::string::npos) {
      screen.graph = graphOf(screen);
      break;
    }
  }
  return screen;
}

}  // namespace korvane
