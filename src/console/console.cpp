// The console: cursor and fit rule, scrolling, the line editor, key reads, waits and the legend.
#include "console/console.h"

#include <cmath>
#include <utility>

#include "console/font.h"
#include "numtext/number_text.h"
#include "state/failure.h"

namespace korvane {
namespace {

// Keeps one Display up to date for the dialogues and reads their input from a key queue. Text
// passes through putCharacter and setCell, which choose between canvas and text rows by
// display_.textMode, while endLine moves the cursor and scrolls. Output only changes the Display;
// the front end is given it to show in takeKey, when no key is queued, and in waitSeconds.
// readNumber and readText share the line editor in readLine, which gets its keys through takeKey.
// Rows and columns count from 1, and the cursor stays inside the grid.
constexpr int kMaxLine = 255;
const std::string kBackspace = ordinaryKey(8);
const std::string kEsc = ordinaryKey(27);
const std::string kEnter = ordinaryKey(13);
const std::string kLeft = extendedKey(scan::kLeft);

// The input mark: the cell at the insertion point shown inverted on the canvas for as long as the
// mark lives, so it is taken away again however the wait for a key ends (a key, ScriptEnded, the
// window closing). The text screen has no mark.
class InputMark {
 public:
  // Inverting twice restores the cell, so the destructor repeats the same flip. The cell must not
  // be rewritten while the mark lives, and a copy would flip it once too often.
  InputMark(Display& display, int row, int column)
      : display_(display), shown_(!display.textMode), row_(row), column_(column) {
    flip();
  }
  ~InputMark() { flip(); }
  InputMark(const InputMark&) = delete;
  InputMark& operator=(const InputMark&) = delete;

 private:
  void flip() {
    if (shown_) display_.canvas.invertCell(row_, column_);
  }
  Display& display_;
  bool shown_;
  int row_;
  int column_;
};

}  // namespace

Console::Console(Frontend& frontend, PrinterPort& printer)
    : frontend_(frontend), printer_(printer) {}

void Console::selectGraphicsScreen() {
  // The startup state equals neither screen, so the first selection of either one does the full
  // setup.
  if (screen_ == Screen::kGraphics) return;
  screen_ = Screen::kGraphics;
  display_.textMode = false;
  display_.graph.reset();
  display_.canvas.clear();
  row_ = column_ = 1;
}

void Console::selectTextScreen() {
  if (screen_ == Screen::kText) return;
  screen_ = Screen::kText;
  display_.textMode = true;
  display_.graph.reset();
  display_.textRows.fill(std::string(kGridColumns, ' '));
  row_ = column_ = 1;
}

void Console::clearScreen() {
  display_.graph.reset();
  if (display_.textMode) {
    // Row 25 of the text screen is left alone while it is reserved for the legend.
    const int last = legendOn_ ? kGridRows - 1 : kGridRows;
    for (int r = 0; r < last; ++r) display_.textRows[r].assign(kGridColumns, ' ');
  } else {
    display_.canvas.clear();
  }
  row_ = column_ = 1;
}

void Console::placeCursor(int row, int column) {
  const int lastRow = legendOn_ ? kGridRows - 1 : kGridRows;
  if (row < 1 || row > lastRow || column < 1 || column > kGridColumns)
    throwFailure(kInvalidOperation);
  row_ = row;
  column_ = column;
}

void Console::writeText(std::string_view text) {
  // From column 75 a text of 6 characters just fits (74 + 6 = 80) and one of 7 moves to the next
  // row. A text longer than 80 moves on even from column 1 and then wraps.
  if (column_ - 1 + static_cast<long>(text.size()) > kGridColumns) endLine();
  writeUnfitted(text);
}

void Console::writeUnfitted(std::string_view text) {
  for (const char c : text) putCharacter(c);
}

void Console::putCharacter(char c) {
  setCell(row_, column_, c);
  // Wraps as soon as column 80 is filled, not at the next character, so the cursor is on a real
  // cell whenever the input mark needs one.
  if (++column_ > kGridColumns) endLine();
}

void Console::setCell(int row, int column, char c) {
  if (display_.textMode) {
    display_.textRows[row - 1][column - 1] = shownCharacter(c);
  } else {
    display_.canvas.setCell(row, column, glyph(static_cast<unsigned char>(c)));
  }
}

void Console::endLine() {
  column_ = 1;
  // Rows 1 to 23 just step down. From row 24, or from 25 where placeCursor allowed it, the screen
  // scrolls and the cursor ends on row 24.
  if (row_ < kGridRows - 1) {
    ++row_;
    return;
  }
  row_ = kGridRows - 1;
  if (display_.textMode) {
    // Row 25 keeps the legend; rows 2 to 24 move up and row 24 is blanked.
    for (int r = 0; r < kGridRows - 2; ++r) display_.textRows[r] = display_.textRows[r + 1];
    display_.textRows[kGridRows - 2].assign(kGridColumns, ' ');
  } else {
    display_.canvas.scrollUp();
    // The graph's pixels have moved, so its noted description no longer fits the canvas.
    display_.graph.reset();
  }
}

double Console::readNumber(std::string_view prompt) {
  const std::string line = readLine(prompt);
  const auto start = line.find_first_not_of(' ');
  // An empty or blank line counts as 0.
  const double value =
      start == std::string::npos ? 0.0 : parseNumber(std::string_view(line).substr(start));
  if (!std::isfinite(value)) throwFailure(kOverflow);
  return value;
}

std::string Console::readText(std::string_view prompt) {
  const std::string line = readLine(prompt);
  const auto start = line.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  // Quotes let a field hold commas and leading blanks: "a,b" gives a,b. Without a closing quote
  // the field runs to the end of the line.
  if (line[start] == '"') {
    const auto close = line.find('"', start + 1);
    return line.substr(start + 1,
                       close == std::string::npos ? std::string::npos : close - start - 1);
  }
  // An unquoted field stops at the first comma but keeps its trailing blanks; anything after the
  // comma is dropped.
  const auto comma = line.find(',', start);
  return line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
}

std::string Console::readLine(std::string_view prompt) {
  writeUnfitted(prompt);
  writeUnfitted("? ");
  std::string line;
  for (;;) {
    std::string key;
    {
      // The inner block ends the mark before the key is acted on; otherwise its second flip would
      // leave the freshly echoed character inverted.
      const InputMark mark(display_, row_, column_);
      display_.inputRow = row_;
      key = takeKey(Awaiting::kLine);
    }

    if (key == kEnter) break;
    if (key.size() == 1 && key[0] >= 32 && key[0] <= 126) {
      // Beyond 255 characters a key is neither stored nor echoed, which keeps the line and the
      // screen in step for erasing.
      if (static_cast<int>(line.size()) < kMaxLine) {
        line += key[0];
        putCharacter(key[0]);
      }
    } else if (key == kBackspace || key == kLeft) {
      // Only typed characters can be erased, never the prompt.
      if (!line.empty()) {
        line.pop_back();
        eraseLastCharacter();
      }
    } else if (key == kEsc) {
      while (!line.empty()) {
        line.pop_back();
        eraseLastCharacter();
      }
    }
  }
  endLine();
  return line;
}

void Console::eraseLastCharacter() {
  if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    // Undoes a wrap: from column 1 of row 6 back to column 80 of row 5. It also holds after a
    // scroll, which moved the last character up to row 23 with the cursor on row 24.
    --row_;
    column_ = kGridColumns;
  }
  setCell(row_, column_, ' ');
}

std::string Console::waitKey() {
  return takeKey(Awaiting::kKey);
}

std::string Console::waitAnyKey() {
  return takeKey(Awaiting::kAnyKey);
}

std::string Console::takeKey(Awaiting awaiting) {
  // Queued keys are returned without showing the screen. Otherwise the print job is finished and
  // the display shown before blocking, again each time the wait brings no key.
  while (keys_.empty()) {
    printer_.finishJob();
    display_.awaiting = awaiting;
    frontend_.show(display_);
    // The reason for waiting is set only while show runs; the Display reads kNothing during the
    // wait itself.
    display_.awaiting = Awaiting::kNothing;
    frontend_.waitKeys(keys_);
  }
  return keys_.pop();
}

void Console::drawLine(double x1, double y1, double x2, double y2) {
  display_.canvas.drawLine(x1, y1, x2, y2);
}

void Console::drawBox(double x1, double y1, double x2, double y2) {
  display_.canvas.drawBox(x1, y1, x2, y2);
}

void Console::noteGraph(ShownGraph graph) {
  display_.graph = std::move(graph);
}

void Console::printText(std::string_view text) {
  printer_.printText(text);
}

void Console::printEndLine() {
  printer_.printEndLine();
}

void Console::waitSeconds(int seconds) {
  printer_.finishJob();
  // Shown first, so that the pause is spent looking at everything written so far.
  frontend_.show(display_);
  frontend_.pause(seconds, keys_);
}

void Console::keyLegendOff() {
  legendOn_ = false;
  // Only a legend that was drawn is wiped, so other text on row 25 survives.
  if (legendShown_) blankRow25();
  legendShown_ = false;
}

void Console::keyLegendOn() {
  legendOn_ = legendShown_ = true;
  // F1 to F10: the number, six label cells (blank: no key has a label) and one separating blank.
  for (int key = 0; key < 10; ++key) {
    for (int cell = 0; cell < 8; ++cell) {
      const int column = 8 * key + cell + 1;
      // Each key takes eight columns: F1 starts at column 1, F2 at 9 and F10 at 73, where the
      // remainder makes its label 0.
      setCell(kGridRows, column, cell == 0 ? static_cast<char>('0' + (key + 1) % 10) : ' ');
    }
  }
}

void Console::blankRow25() {
  for (int column = 1; column <= kGridColumns; ++column) setCell(kGridRows, column, ' ');
}

void Console::endProgram() {
  if (legendShown_) blankRow25();
  legendShown_ = false;
  // Finished before the throw, since nothing after it in this method runs.
  printer_.finishJob();
  throw ProgramEnded{};
}

void Console::finishRun() {
  frontend_.restore();
  printer_.finishJob();
}

}  // namespace korvane
