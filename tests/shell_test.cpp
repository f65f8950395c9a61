// The title, the main menu and the error trap, as the user sees them, and how a run ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/headless/key_script.h"
#include "shell/run_program.h"
#include "shell/screens.h"
#include "state/failure.h"
#include "support/session.h"

namespace korvane::testing {
namespace {

// column counts from 1, as the screen does: at(25, ...) puts 24 spaces in front. It must be at
// least 1, since a negative count would turn into a huge length.
std::string at(int column, const std::string& text) {
  return std::string(column - 1, ' ') + text;
}

// The log opens each picture with a marker line, so counting "--- key" counts the waits for a key;
// a timed wait is marked "--- pause" and is left out.
int countWaits(const std::string& screens) {
  int waits = 0;
  for (std::size_t at = screens.find("--- key"); at != std::string::npos;
       at = screens.find("--- key", at + 1)) {
    ++waits;
  }
  return waits;
}

// With no keys the run stops at the title's own wait. Each text is compared over 41 cells, columns
// 40 to 80, so its padding proves that the rest of the row is blank.
TEST(Title, PictureAndTexts) {
  Session s("");
  s.runProgram();
  EXPECT_TRUE(s.scriptEnded());
  EXPECT_EQ(s.cells(11, 40, 41), "KORVANE" + std::string(34, ' '));
  EXPECT_EQ(s.cells(13, 40, 41), "FOR THE IBM COMPATABLE COMPUTER          ");
  EXPECT_EQ(s.cells(15, 40, 41), "REV  2.06" + std::string(32, ' '));
  const Canvas& canvas = s.con().display().canvas;
  for (auto [x, y] :
       {std::pair{150, 75}, {190, 120}, {190, 85}, {300, 50}, {190, 110}, {300, 145}}) {
    EXPECT_TRUE(canvas.pixel(x, y)) << x << "," << y;
  }
  EXPECT_FALSE(canvas.pixel(170, 100));
  EXPECT_EQ(s.state.graphFreqScale, 0);  // set only once the title key arrives
}

TEST(Menu, ItemsAtTheirRowsAndColumns) {
  Session s("<F3>");
  s.runProgram();
  // The length is given because the text begins with a zero byte; without it the string would be
  // empty. The key that left the title stays in keyPress as these two characters.
  EXPECT_EQ(s.state.keyPress, std::string("\0\x3d", 2));
  EXPECT_EQ(s.state.graphFreqScale, 0.05);
  EXPECT_EQ(s.state.designKind, "NULL");
  const char* items[] = {"1. CALCULATE DRIVER PARAMETERS",
                         "2. DESIGN OPTIMUM PORTED ENCLOSURE",
                         "3. DESIGN MODIFIED PORTED ENCLOSURE",
                         "4. DESIGN SEALED ENCLOSURE",
                         "5. CALCULATE ENCLOSURE DIMENSIONS",
                         "6. CALCULATE LENGTH OF PORT",
                         "7. GET DRIVER DATAFILE FROM DISK",
                         "8. SAVE DRIVER DATAFILE TO DISK",
                         "9. EXIT THE PROGRAM"};
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE(row);
    std::string expected;
    if (row == 3) expected = at(25, "LOUDSPEAKER ANALYSIS PROGRAM");
    if (row >= 10 && row <= 18) expected = at(20, items[row - 10]);
    if (row == 22) expected = at(28, "ENTER SELECTION (1-9)");
    EXPECT_EQ(s.trimmedRow(row), expected);
  }
  EXPECT_EQ(s.con().cursorRow(), 23);
  EXPECT_EQ(s.con().cursorColumn(), 1);
}

// The script has 13 keys: t leaves the title and the other 12 reach the menu. Each takes one wait,
// and a 14th finds the script used up.
TEST(Menu, KeysOtherThanOneToNineChangeNothing) {
  Session s("t0aZ <Enter><Esc><Bksp><F1><Up><Home><#200><X:2>");
  s.runProgram();
  const std::string screens = s.screens();
  EXPECT_EQ(countWaits(screens), 14);
  // Every wait after the title shows the same menu picture.
  std::vector<std::string> pictures;
  // Cuts the log from one marker to the next, the last piece running to the end. pictures[0] is
  // the title and pictures[1] the first menu, so the comparison starts at 2.
  for (std::size_t at = screens.find("--- key\n"); at != std::string::npos;) {
    const std::size_t next = screens.find("--- key\n", at + 1);
    pictures.push_back(screens.substr(at, next == std::string::npos ? next : next - at));
    at = next;
  }
  ASSERT_EQ(pictures.size(), 14u);
  for (std::size_t i = 2; i < pictures.size(); ++i) EXPECT_EQ(pictures[i], pictures[1]) << i;
  EXPECT_TRUE(s.scriptEnded());
}

TEST(Menu, ItemNineEndsAtOnceOnTheTextScreen) {
  Session s("t9");
  s.runProgram();
  EXPECT_TRUE(s.programEnded());
  EXPECT_TRUE(s.con().display().textMode);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.trimmedRow(row), "") << row;
  EXPECT_EQ(countWaits(s.screens()), 2);
}

TEST(Menu, EveryReturnFromADialogueDrawsTheMenuAnew) {
  // Item 5 returns after a key; the menu that follows is drawn on a cleared screen.
  Session s("t5x");
  s.runProgram();
  EXPECT_EQ(s.trimmedRow(22), at(28, "ENTER SELECTION (1-9)"));
  EXPECT_EQ(s.state.designKind, "NULL");
}

// Five of these codes have a text of their own; the others share one that ends in the number. The
// caller has ended its line, so the message starts on row 10, and the log must open with the pause
// marker, 12 characters with its line end.
TEST(ErrorTrap, MessageAtTheCursorThenFourSeconds) {
  struct Case {
    std::int16_t code;
    const char* message;
  } cases[] = {
      {27, "PRINTER OUT OF PAPER OR NOT TURNED ON"},
      {53, "DATA FILE(S) NOT FOUND"},
      {61, "DISK IS FULL!!"},
      {70, "DISK IS WRITE PROTECTED!!"},
      {71, "DRIVE NOT READY- CHECK DRIVE"},
      {24, "ERROR HAS OCCURED, THE CURRENT ERROR CODE= 24"},
      {11, "ERROR HAS OCCURED, THE CURRENT ERROR CODE= 11"},
      {5, "ERROR HAS OCCURED, THE CURRENT ERROR CODE= 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Session s("");
    s.con().placeCursor(9, 1);
    s.con().writeText("LAST LINE OF THE DIALOGUE");
    s.con().endLine();
    errorTrap(s.con(), c.code);
    EXPECT_EQ(s.trimmedRow(9), "LAST LINE OF THE DIALOGUE");
    EXPECT_EQ(s.trimmedRow(10), c.message);
    EXPECT_EQ(s.con().cursorRow(), 11);
    EXPECT_EQ(s.screens().substr(0, 12), "--- pause 4\n");
  }
}

// The text is 42 characters, so from column 37 it ends in column 78 and leaves two cells. The
// number with its leading space needs three and moves down whole instead of being split.
TEST(ErrorTrap, TheCodeMovesToTheNextRowWhenItDoesNotFit) {
  Session s("");
  s.con().placeCursor(5, 37);
  errorTrap(s.con(), 24);
  EXPECT_EQ(s.trimmedRow(5), at(37, "ERROR HAS OCCURED, THE CURRENT ERROR CODE="));
  EXPECT_EQ(s.trimmedRow(6), " 24");
}

// The line end on row 24 moves everything up one row before the pause, so the message is looked
// for on row 23; the log shows it is still visible during the wait.
TEST(ErrorTrap, OnRow24TheLineEndScrollsBeforeTheWait) {
  Session s("");
  s.con().placeCursor(24, 1);
  errorTrap(s.con(), 53);
  EXPECT_EQ(s.trimmedRow(23), "DATA FILE(S) NOT FOUND");
  EXPECT_EQ(s.trimmedRow(24), "");
  EXPECT_NE(s.screens().find("DATA FILE(S) NOT FOUND"), std::string::npos);
}

// The headless front end, closed by the user at one of its waits (as a window is closed), noting
// when the display is put back.
class ClosingFrontend : public HeadlessFrontend {
 public:
  ClosingFrontend(std::string_view keys, int closedAtWait, std::vector<std::string>& log)
      : HeadlessFrontend(parseKeyScript(keys)), closedAtWait_(closedAtWait), log_(log) {}
  void waitKeys(KeyQueue& queue) override {
    // Counts before comparing, so the first wait is 1 and a closedAtWait of 0 never matches. The
    // throw comes before the base class takes a key.
    if (++waits_ == closedAtWait_) throw ProgramEnded{};
    HeadlessFrontend::waitKeys(queue);
  }
  void restore() override { log_.push_back("restore"); }

 private:
  int closedAtWait_;
  int waits_ = 0;
  std::vector<std::string>& log_;
};

// A printer that notes when the print job is finished; with endedMeanwhile, a slow spooler that
// the user ends while it takes the last job, the display already put back.
class JobLogPrinter : public PrinterPort {
 public:
  JobLogPrinter(std::vector<std::string>& log, bool endedMeanwhile)
      : log_(log), endedMeanwhile_(endedMeanwhile) {}
  PrinterStatus send(std::uint8_t) override { return PrinterStatus::kReady; }
  // Logs before it throws, so the entry is there even when the user cuts the job short. Looking
  // for "restore" in the shared log limits the throw to a job finished after the display went
  // back.
  void finishJob() override {
    log_.push_back("finish job");
    if (endedMeanwhile_ && std::count(log_.begin(), log_.end(), "restore") > 0) {
      throw ProgramEnded{};
    }
  }

 private:
  std::vector<std::string>& log_;
  bool endedMeanwhile_;
};

// The front end and the printer write to one log, which makes their order visible. The last two
// entries must be the display and then the job; earlier ones may be there too. An end during the
// final job does not alter the result: item 9 still returns kExitChosen.
TEST(Run, EveryEndPutsTheDisplayBackThenFinishesThePrintJob) {
  struct Case {
    const char* name;
    const char* keys;
    int closedAtWait;  // 0: never closed
    bool endedWhileTheJobIsTaken;
    RunEnd end;
  } cases[] = {
      {"item 9", "t9", 0, false, RunEnd::kExitChosen},
      {"keys used up at the menu", "t", 0, false, RunEnd::kKeysUsedUp},
      {"closed at the title", "", 1, false, RunEnd::kUserEnded},
      {"closed in a dialogue", "t1", 3, false, RunEnd::kUserEnded},
      {"item 9, ended while the job is taken", "t9", 0, true, RunEnd::kExitChosen},
      {"keys used up, ended while the job is taken", "t", 0, true, RunEnd::kKeysUsedUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    ClosingFrontend frontend(c.keys, c.closedAtWait, log);
    JobLogPrinter printer(log, c.endedWhileTheJobIsTaken);
    Console con(frontend, printer);
    DesignState state;
    PosixDisk disk;
    EXPECT_EQ(runProgram(con, disk, state), c.end);
    EXPECT_EQ(std::count(log.begin(), log.end(), "restore"), 1);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "restore");
    EXPECT_EQ(log.back(), "finish job");
  }
}

// The headless front end, noting what the program awaits at each show: a run of the same is
// noted once.
class AwaitingFrontend : public HeadlessFrontend {
 public:
  explicit AwaitingFrontend(std::string_view keys) : HeadlessFrontend(parseKeyScript(keys)) {}
  void show(const Display& display) override {
    std::string awaiting;
    switch (display.awaiting) {
      case Awaiting::kNothing:
        awaiting = "nothing";
        break;
      case Awaiting::kKey:
        awaiting = "key";
        break;
      case Awaiting::kAnyKey:
        awaiting = "any key";
        break;
      case Awaiting::kLine:
        awaiting = "line on row " + std::to_string(display.inputRow);
        break;
    }
    // Noting only changes keeps the log independent of how often the display is shown within one
    // wait. It also merges neighbouring waits of the same kind.
    if (log.empty() || log.back() != awaiting) log.push_back(awaiting);
    HeadlessFrontend::show(display);
  }
  std::vector<std::string> log;
};

// The answers "nny" are three waits in a row, merged into a single "key", whereas each typed line
// has its own row and stays apart. The x at the end is a key the menu ignores, so it adds no
// entry.
TEST(Run, EachWaitSaysWhatItAwaits) {
  AwaitingFrontend frontend(" 2WOOFER\n0.4\n2\n30\nnny x");
  MemoryPrinter printer;
  Console con(frontend, printer);
  DesignState state;
  PosixDisk disk;
  runProgram(con, disk, state);
  // The title, the menu, the name and three numbers each on its row, three one-key answers, the
  // graph and the menu again.
  EXPECT_EQ(frontend.log, std::vector<std::string>({"any key", "key", "line on row 8",
                                                    "line on row 10", "line on row 12",
                                                    "line on row 14", "key", "any key", "key"}));
}

}  // namespace
}  // namespace korvane::testing
