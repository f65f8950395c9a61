// Fuzzes the line editor: readText and readNumber on random keys, from random cursor positions and
// prompt lengths, on either screen. The front end keeps its own model of the typed line and checks,
// at every key, that the cursor is on the grid and the last typed character stands before it, and
// before every Enter that the whole line on the screen is the model's; after each read, that the
// answer has the properties of the line's field and that the line never passed 255.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "fuzz_support.h"
#include "numtext/number_text.h"
#include "state/failure.h"
#include "support/session.h"

namespace {

using namespace korvane;
using fuzz::require;

constexpr std::size_t kMaxLine = 255;

class ModelFrontend : public Frontend {
 public:
  explicit ModelFrontend(std::string keys) : keys_(std::move(keys)) {}

  void show(const Display&) override {}
  void pause(int, KeyQueue&) override {}
  void restore() override {}

  void waitKeys(KeyQueue& queue) override {
    if (next_ == keys_.size()) {
      checkScreen(line_.size());
      throw ScriptEnded{};
    }
    const std::string key = nextKey(keys_, next_);
    checkScreen(key == ordinaryKey(13) ? line_.size() : std::min<std::size_t>(line_.size(), 1));
    queue.push(key);
    type(key);
  }

  void startLine() { line_.clear(); }
  const std::string& line() const { return line_; }
  Console* con = nullptr;

 private:
  // The editing rules, as the user expects them.
  void type(const std::string& key) {
    if (key.size() == 1 && key[0] >= 32 && key[0] <= 126) {
      if (line_.size() < kMaxLine) line_ += key[0];
    } else if (key == ordinaryKey(8) || key == extendedKey(scan::kLeft)) {
      if (!line_.empty()) line_.pop_back();
    } else if (key == ordinaryKey(27)) {
      line_.clear();
    }
  }

  // The cursor stands on the grid, right after the typed line; the last count characters of the
  // line read back from the screen.
  void checkScreen(std::size_t count) const {
    const int row = con->cursorRow();
    int column = con->cursorColumn();
    require(row >= 1 && row <= kGridRows && column >= 1 && column <= kGridColumns,
            "cursor on the grid", std::to_string(row) + "," + std::to_string(column));
    int r = row;
    for (auto c = line_.rbegin(); c != line_.rbegin() + count; ++c) {
      if (--column == 0) {
        column = kGridColumns;
        --r;
      }
      require(r >= 1, "the typed line stays on the screen");
      require(screenCell(con->display(), r, column) == std::string(1, *c),
              "typed line on the screen", line_);
    }
  }

  std::string keys_;  // key texts one after another
  std::size_t next_ = 0;
  std::string line_;
};

// What readText may give for a line, checked as properties rather than recomputed: the answer is
// the start of what follows the leading blanks (and an opening quote), holds no stop character (the
// closing quote, or else a comma) and ends at the line's end or right before a stop character.
void checkTextField(const std::string& line, const std::string& text) {
  std::size_t blanks = 0;
  while (blanks < line.size() && line[blanks] == ' ') ++blanks;
  const bool quoted = blanks < line.size() && line[blanks] == '"';
  const std::string rest = line.substr(blanks + (quoted ? 1 : 0));
  const char stop = quoted ? '"' : ',';
  const std::string detail = line + " -> " + text;
  require(rest.compare(0, text.size(), text) == 0, "readText gives the start of the field", detail);
  require(text.find(stop) == std::string::npos, "readText stops at the first stop", detail);
  require(text.size() == rest.size() || rest[text.size()] == stop,
          "readText reads up to a stop or the line's end", detail);
}

}  // namespace

// Input: flags (bit 0 the text screen, bit 1 a number first), start row 1..24, start column,
// prompt length, then the keys.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  ModelFrontend frontend(fuzz::keysFromBytes(data + 4, size - 4));
  testing::MemoryPrinter printer;
  Console con(frontend, printer);
  frontend.con = &con;
  if (data[0] & 1) {
    con.selectTextScreen();
  } else {
    con.selectGraphicsScreen();
  }
  con.placeCursor(1 + data[1] % (kGridRows - 1), 1 + data[2] % kGridColumns);
  const std::string prompt(data[3], 'P');
  try {
    for (bool number = data[0] & 2;; number = !number) {
      frontend.startLine();
      if (number) {
        double value = 0;
        bool overflow = false;
        try {
          value = con.readNumber(prompt);
        } catch (const Failure& failure) {
          require(failure.code == kOverflow, "readNumber fails only with code 6");
          overflow = true;
        }
        const std::string& line = frontend.line();
        const auto start = line.find_first_not_of(' ');
        const double read = start == std::string::npos ? 0 : parseNumber(line.substr(start));
        require(overflow ? std::isinf(read) : value == read,
                "readNumber gives the number at the start of the line", line);
      } else {
        const std::string text = con.readText(prompt);
        require(frontend.line().size() <= kMaxLine, "the line holds at most 255 characters");
        checkTextField(frontend.line(), text);
      }
    }
  } catch (const ScriptEnded&) {
  }
  return 0;
}
