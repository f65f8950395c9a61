// The real program in a real terminal: korvane run in a private tmux server, keys sent with
// send-keys, the picture read back with capture-pane, the terminal's settings compared after.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/files.h"
#include "support/shell.h"
#include "support/temporary_folder.h"
#include "support/tmux_terminal.h"

#ifdef KORVANE_HAVE_SPOOLER
#include "support/trickling_spooler.h"
#endif

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::JobControl;
using testing::lines;
using testing::quoted;
using testing::readFile;
using testing::runShell;
using testing::TmuxTerminal;

class TerminalInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (runShell("command -v tmux").status != 0) {
      GTEST_SKIP() << "tmux is not installed: the terminal front end is not tried for real";
    }
  }

  // The screen korvane-replay records where the program waits once the keys have run out: the
  // picture the terminal must show at that wait too.
  std::vector<std::string> replayScreen(const std::string& keys) {
    std::ofstream(folder_ / "keys") << keys;
    runShell(quoted(KORVANE_REPLAY) + " --keys " + quoted((folder_ / "keys").string()) +
             " --screens " + quoted((folder_ / "screens").string()));
    const std::vector<std::string> screens = lines(readFile(folder_ / "screens"));
    if (screens.size() < 25) return screens;
    return {screens.end() - 25, screens.end()};
  }

  // The terminal is as it was: the same settings, the main screen, the cursor shown.
  static void expectRestored(const TmuxTerminal& terminal) {
    EXPECT_FALSE(terminal.file("before").empty());
    EXPECT_EQ(terminal.file("after"), terminal.file("before"));
    EXPECT_EQ(terminal.screenFlags(), "0 1");
  }

  // The program has the terminal again: the menu on the alternate screen with the cursor hidden,
  // and a menu item answers keys.
  static void expectBackAndAnswering(TmuxTerminal& terminal, const std::vector<std::string>& menu,
                                     const std::vector<std::string>& dimensions) {
    EXPECT_TRUE(terminal.waitForScreen(menu)) << terminal.screenText();
    EXPECT_TRUE(terminal.waitForFlags("1 0")) << terminal.screenFlags();
    terminal.sendKeys("5");
    EXPECT_TRUE(terminal.waitForScreen(dimensions)) << terminal.screenText();
    terminal.sendKeys("Space");
    EXPECT_TRUE(terminal.waitForScreen(menu)) << terminal.screenText();
  }

  const testing::TemporaryFolder made_{"tmux"};
  const fs::path folder_ = made_.path();
};

TEST_F(TerminalInTmux, ShowsTitleAndMenuAndEndsWithItemNine) {
  const std::vector<std::string> title = replayScreen("");
  const std::vector<std::string> menu = replayScreen(" ");
  ASSERT_EQ(title.size(), 25u);
  TmuxTerminal terminal(folder_, 80, 25);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitForText("FOR THE IBM COMPATABLE COMPUTER")) << terminal.screenText();
  EXPECT_TRUE(terminal.waitForScreen(title)) << terminal.screenText();
  EXPECT_EQ(terminal.screenFlags(), "1 0");  // alternate screen, cursor hidden
  terminal.sendKeys("Space");
  ASSERT_TRUE(terminal.waitForText("9. EXIT THE PROGRAM")) << terminal.screenText();
  EXPECT_TRUE(terminal.waitForScreen(menu)) << terminal.screenText();
  EXPECT_NE(menu[2].find("LOUDSPEAKER ANALYSIS PROGRAM"), std::string::npos);
  terminal.sendKeys("9");
  ASSERT_TRUE(terminal.waitForEnd());
  EXPECT_EQ(terminal.exitStatus(), 0);
  EXPECT_EQ(terminal.file("err"), "");
  expectRestored(terminal);
}

TEST_F(TerminalInTmux, CtrlCEndsTheProgramLikeItemNine) {
  TmuxTerminal terminal(folder_, 80, 25);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitForText("KORVANE")) << terminal.screenText();
  terminal.sendKeys("C-c");
  ASSERT_TRUE(terminal.waitForEnd());
  EXPECT_EQ(terminal.exitStatus(), 0);
  expectRestored(terminal);
}

TEST_F(TerminalInTmux, AnyKeyFormLeavesTheTitle) {
  // A lone Esc (told apart by its timeout), cursor and function keys in their sequences, Alt.
  for (const char* key : {"Escape", "Up", "Home", "End", "F5", "F10", "M-x", "BSpace"}) {
    SCOPED_TRACE(key);
    TmuxTerminal terminal(folder_, 80, 25);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.waitForText("KORVANE")) << terminal.screenText();
    terminal.sendKeys(key);
    EXPECT_TRUE(terminal.waitForText("ENTER SELECTION (1-9)")) << terminal.screenText();
    terminal.sendKeys("9");
    ASSERT_TRUE(terminal.waitForEnd());
    EXPECT_EQ(terminal.exitStatus(), 0);
  }
}

// F12 is the front end's: it writes the design the keys before it made, as the runner's
// --analysis does, tells so in the terminal's title, and never reaches the program.
TEST_F(TerminalInTmux, F12WritesTheLastDesignsExportsAndNeverReachesTheProgram) {
  const std::string design = " 4\n.35\n2\n30\n.707\nny";  // a sealed box up to its graph
  const std::vector<std::string> title = replayScreen("");
  const std::vector<std::string> afterGraph = replayScreen(design + " ");
  std::ofstream(folder_ / "design.keys") << design;
  ASSERT_EQ(runShell("cd " + quoted(folder_.string()) + " && " + quoted(KORVANE_REPLAY) +
                     " --keys design.keys --analysis expected")
                .status,
            0);
  TmuxTerminal terminal(folder_, 80, 25);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitForScreen(title)) << terminal.screenText();
  terminal.sendKeys("F12");
  EXPECT_TRUE(terminal.waitForTitle("KORVANE - no design yet: draw a response curve first"))
      << terminal.paneTitle();
  // In one burst: F12 waits until the program has drawn the graph the keys before it ask for.
  terminal.sendKeys("Space 4 Enter . 3 5 Enter 2 Enter 3 0 Enter . 7 0 7 Enter n y F12");
  EXPECT_TRUE(terminal.waitForTitle("KORVANE - wrote DESIGN01.FRD, .CSV, .SVG"))
      << terminal.paneTitle();
  for (const char* extension : {"FRD", "CSV", "SVG"}) {
    SCOPED_TRACE(extension);
    std::string lower = extension;
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(readFile(folder_ / ("DESIGN01." + std::string(extension))),
              readFile(folder_ / ("expected." + lower)));
  }
  EXPECT_FALSE(fs::exists(folder_ / "DESIGN01.ZMA"));
  // One key after the graph gives what the runner shows after one: F12 was no key of the
  // program's.
  terminal.sendKeys("Space");
  EXPECT_TRUE(terminal.waitForScreen(afterGraph)) << terminal.screenText();
  terminal.sendKeys("n n n 9");
  ASSERT_TRUE(terminal.waitForEnd());
  EXPECT_EQ(terminal.exitStatus(), 0);
  EXPECT_EQ(terminal.file("err"), "");
  expectRestored(terminal);
}

TEST_F(TerminalInTmux, TheLineEditorGetsTheKeysAsTyped) {
  // Keys as tmux sends them, and the same keys in the headless runner's notation: the terminal
  // must show what korvane-replay shows. Item 6 asks for a number first.
  struct Case {
    const char* tmuxKeys;
    const char* script;
  };
  const Case cases[] = {
      {"Space 6 1 2 BSpace 3 4 Left", " 612<Bksp>34<Left>"},
      {"Space 6 1 2 C-h 5", " 612<Bksp>5"},
      {"Space 6 1 2 Escape 7", " 612<Esc>7"},
      // Keys the editor ignores must not leak a byte of their sequences into the line.
      {"Space 6 1 Up Down Right Home End PPage NPage IC DC F1 F4 F5 F8 F10 M-x 2",
       " 61<Up><Down><Right><Home><End><PgUp><PgDn><Ins><Del><F1><F4><F5><F8><F10><X:45>2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmuxKeys);
    const std::vector<std::string> expected = replayScreen(c.script);
    TmuxTerminal terminal(folder_, 80, 25);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.waitForText("KORVANE")) << terminal.screenText();
    terminal.sendKeys(c.tmuxKeys);
    EXPECT_TRUE(terminal.waitForScreen(expected)) << terminal.screenText();
    terminal.sendKeys("C-c");
    ASSERT_TRUE(terminal.waitForEnd());
    expectRestored(terminal);
  }
}

TEST_F(TerminalInTmux, SignalsRestoreTheTerminal) {
  struct Case {
    int signal;
    int status;  // as the shell reports a death by that signal
  };
  const Case cases[] = {{SIGTERM, 128 + SIGTERM},
                        {SIGHUP, 128 + SIGHUP},
                        {SIGINT, 128 + SIGINT},
                        {SIGSEGV, 128 + SIGSEGV},
                        {SIGABRT, 128 + SIGABRT},
                        // Signals no key sends in raw mode, whose default action ends a program.
                        {SIGQUIT, 128 + SIGQUIT},
                        {SIGPIPE, 128 + SIGPIPE},
                        {SIGUSR1, 128 + SIGUSR1},
                        {SIGALRM, 128 + SIGALRM},
                        {SIGXCPU, 128 + SIGXCPU}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    TmuxTerminal terminal(folder_, 80, 25);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.waitForText("KORVANE")) << terminal.screenText();
    ASSERT_EQ(::kill(terminal.programId(), c.signal), 0);
    ASSERT_TRUE(terminal.waitForEnd());
    EXPECT_EQ(terminal.exitStatus(), c.status);
    expectRestored(terminal);
  }
}

TEST_F(TerminalInTmux, AHangUpOrInterruptIgnoredByTheParentLeavesTheProgramAtWork) {
  // Under nohup, or a parent that ignores interrupts, those signals stay ignored: the program
  // keeps the terminal and goes on answering keys.
  const std::vector<std::string> menu = replayScreen(" ");
  const std::vector<std::string> dimensions = replayScreen(" 5");
  std::ofstream(folder_ / "env") << "trap '' HUP INT\n";
  TmuxTerminal terminal(folder_, 80, 25);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitForText("KORVANE")) << terminal.screenText();
  terminal.sendKeys("Space");
  ASSERT_TRUE(terminal.waitForScreen(menu)) << terminal.screenText();
  for (const int signal : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    ASSERT_EQ(::kill(terminal.programId(), signal), 0);
    expectBackAndAnswering(terminal, menu, dimensions);
  }
  terminal.sendKeys("C-c");
  ASSERT_TRUE(terminal.waitForEnd());
  EXPECT_EQ(terminal.exitStatus(), 0);
  expectRestored(terminal);
}

TEST_F(TerminalInTmux, SignalsRestoreTheTerminalWhereverTheProgramWaits) {
  // Typing an answer (the input mark shown), and the error trap's four-second pause.
  struct Case {
    const char* tmuxKeys;
    const char* shown;
  };
  const Case cases[] = {
      {"Space 6 1 2", "? 12"},
      {"Space 1 Z Enter 6 Enter 3 0 Enter 3 6 Enter 3 0 Enter 3 0 Enter",
       "ERROR HAS OCCURED, THE CURRENT ERROR CODE= 11"},
  };
  for (const Case& c : cases) {
    for (const int signal : {SIGTERM, SIGHUP, SIGSEGV}) {
      SCOPED_TRACE(std::string(c.shown) + ", signal " + std::to_string(signal));
      TmuxTerminal terminal(folder_, 80, 25);
      ASSERT_TRUE(terminal.started());
      ASSERT_TRUE(terminal.waitForText("KORVANE")) << terminal.screenText();
      terminal.sendKeys(c.tmuxKeys);
      ASSERT_TRUE(terminal.waitForText(c.shown)) << terminal.screenText();
      ASSERT_EQ(::kill(terminal.programId(), signal), 0);
      ASSERT_TRUE(terminal.waitForEnd());
      EXPECT_EQ(terminal.exitStatus(), 128 + signal);
      expectRestored(terminal);
    }
  }
}

TEST_F(TerminalInTmux, StopSignalsHandTheTerminalBackUntilTheProgramIsInTheForegroundAgain) {
  struct Case {
    int signal;
    bool handedBack;  // SIGSTOP cannot be caught: the terminal stays as the program had it
    bool continuedInBackground;  // a kill -CONT first, while the shell has the terminal
  };
  const Case cases[] = {{SIGTSTP, true, false},
                        {SIGTTIN, true, false},
                        {SIGTTOU, true, false},
                        {SIGTSTP, true, true},
                        {SIGSTOP, false, false}};
  const std::vector<std::string> menu = replayScreen(" ");
  const std::vector<std::string> dimensions = replayScreen(" 5");
  for (const Case& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.signal) +
                 (c.continuedInBackground ? ", continued in the background first" : ""));
    TmuxTerminal terminal(folder_, 80, 25, JobControl::on);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.waitForText("KORVANE")) << terminal.screenText();
    terminal.sendKeys("Space");
    ASSERT_TRUE(terminal.waitForScreen(menu)) << terminal.screenText();
    ASSERT_EQ(::kill(terminal.programId(), c.signal), 0);
    ASSERT_TRUE(terminal.waitForStop());
    if (c.handedBack) {
      // The shell has the terminal as it was: its settings, the main screen, the cursor.
      EXPECT_EQ(terminal.file("stopped"), terminal.file("before"));
      EXPECT_TRUE(terminal.waitForFlags("0 1")) << terminal.screenFlags();
      EXPECT_EQ(terminal.screenText().find("ENTER SELECTION"), std::string::npos)
          << terminal.screenText();
    }
    if (c.continuedInBackground) {
      // Running again, but not in the foreground: the terminal is left to the shell.
      ASSERT_EQ(::kill(terminal.programId(), SIGCONT), 0);
      ASSERT_TRUE(terminal.waitUntilProgramSleeps());
      EXPECT_EQ(terminal.settings(), terminal.file("before"));
      EXPECT_EQ(terminal.screenFlags(), "0 1");
    }
    terminal.bringBack();
    expectBackAndAnswering(terminal, menu, dimensions);
    terminal.sendKeys("9");
    ASSERT_TRUE(terminal.waitForEnd());
    EXPECT_EQ(terminal.exitStatus(), 0);
    EXPECT_EQ(terminal.file("err"), "");
    expectRestored(terminal);
  }
}

TEST_F(TerminalInTmux, AStopTheKernelDropsLeavesTheProgramRunningInRawMode) {
  // Without job control nothing could continue the pane's process group, so a stop signal is
  // dropped once the handler has given the terminal back: the program must take it again.
  const std::vector<std::string> menu = replayScreen(" ");
  const std::vector<std::string> dimensions = replayScreen(" 5");
  TmuxTerminal terminal(folder_, 80, 25);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitForText("KORVANE")) << terminal.screenText();
  terminal.sendKeys("Space");
  ASSERT_TRUE(terminal.waitForScreen(menu)) << terminal.screenText();
  for (const int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(signal);
    ASSERT_EQ(::kill(terminal.programId(), signal), 0);
    ASSERT_TRUE(terminal.waitUntilProgramSleeps());
    EXPECT_NE(terminal.settings(), terminal.file("before"));  // raw again
    // Keys typed now must reach the program one by one (no line buffering, no echo).
    terminal.sendKeys("5");
    EXPECT_TRUE(terminal.waitForScreen(dimensions)) << terminal.screenText();
    terminal.sendKeys("Space");
    EXPECT_TRUE(terminal.waitForScreen(menu)) << terminal.screenText();
    EXPECT_EQ(terminal.screenFlags(), "1 0");
  }
  terminal.sendKeys("9");
  ASSERT_TRUE(terminal.waitForEnd());
  EXPECT_EQ(terminal.exitStatus(), 0);
  expectRestored(terminal);
}

TEST_F(TerminalInTmux, StoppedThenBgThenFgUnderAnInteractiveBashComesBack) {
  if (runShell("command -v bash").status != 0) GTEST_SKIP() << "bash is not installed";
  const std::vector<std::string> menu = replayScreen(" ");
  const std::vector<std::string> dimensions = replayScreen(" 5");
  TmuxTerminal terminal(folder_, 80, 25, JobControl::interactive);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitForPrompt());
  const std::string shellSettings = terminal.file("prompt-settings");
  terminal.typeLine(TmuxTerminal::programCommand());
  ASSERT_TRUE(terminal.waitForText("KORVANE")) << terminal.screenText();
  terminal.sendKeys("Space");
  ASSERT_TRUE(terminal.waitForScreen(menu)) << terminal.screenText();
  // bg continues the program in the background; fg then gives it the terminal with no signal.
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(::kill(terminal.programId(), SIGTSTP), 0);
    ASSERT_TRUE(terminal.waitForPrompt());
    EXPECT_EQ(terminal.file("prompt-settings"), shellSettings);
    EXPECT_TRUE(terminal.waitForFlags("0 1")) << terminal.screenFlags();
    terminal.typeLine("bg");
    ASSERT_TRUE(terminal.waitForPrompt());
    ASSERT_TRUE(terminal.waitUntilProgramSleeps());
    // Running in the background, the program leaves the terminal to the shell.
    EXPECT_EQ(terminal.file("prompt-settings"), shellSettings);
    EXPECT_EQ(terminal.screenFlags(), "0 1");
    EXPECT_EQ(terminal.screenText().find("ENTER SELECTION"), std::string::npos);
    terminal.typeLine("fg");
    expectBackAndAnswering(terminal, menu, dimensions);
  }
  terminal.sendKeys("9");
  ASSERT_TRUE(terminal.waitForPrompt());
  EXPECT_EQ(terminal.file("prompt-settings"), shellSettings);
  EXPECT_EQ(terminal.screenFlags(), "0 1");
  terminal.typeLine("echo $? > status");
  ASSERT_TRUE(terminal.waitForPrompt());
  EXPECT_EQ(terminal.exitStatus(), 0);
  EXPECT_EQ(terminal.file("err"), "");
}

// The screen lines with each braille character written as a terminal outside UTF-8 shows it:
// by its dots, none a blank, more than four '#', else ' all in the upper half, . all in the
// lower, : in both.
std::vector<std::string> inAscii(const std::vector<std::string>& screen) {
  std::vector<std::string> out;
  for (const std::string& line : screen) {
    std::string ascii;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto byte = static_cast<unsigned char>(line[i]);
      if (byte != 0xE2 || i + 2 >= line.size()) {
        ascii += line[i];
        continue;
      }
      const unsigned dots = (static_cast<unsigned char>(line[i + 1]) & 0x03) << 6 |
                            (static_cast<unsigned char>(line[i + 2]) & 0x3F);
      const int count = __builtin_popcount(dots);
      const bool upper = (dots & 0x1B) != 0;
      const bool lower = (dots & 0xE4) != 0;
      ascii += count == 0 ? ' ' : count > 4 ? '#' : !lower ? '\'' : !upper ? '.' : ':';
      i += 2;
    }
    out.push_back(ascii);
  }
  return out;
}

// The length of the sequence at the start of the bytes if it is one the program may send (enter
// and leave its screen, clear it, place the cursor), else 0.
std::size_t allowedSequence(std::string_view bytes) {
  for (const std::string_view fixed : {"\x1b[?1049h", "\x1b[?1049l", "\x1b[?25h", "\x1b[?25l",
                                       "\x1b[?7h", "\x1b[?7l", "\x1b[0m", "\x1b[H", "\x1b[2J"}) {
    if (bytes.substr(0, fixed.size()) == fixed) return fixed.size();
  }
  // CSI row ; column H
  std::size_t at = 2;
  const auto number = [&] {
    const std::size_t from = at;
    while (at < bytes.size() && at - from < 3 && bytes[at] >= '0' && bytes[at] <= '9') ++at;
    return at > from && at - from <= 2;
  };
  if (bytes.substr(0, 2) != "\x1b[" || !number() || bytes.substr(at, 1) != ";") return 0;
  ++at;
  if (!number() || bytes.substr(at, 1) != "H") return 0;
  return at + 1;
}

// What the program may send a terminal: printable ASCII and the sequences above. The first
// offending place, or npos.
std::size_t firstForeignByte(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x20 && byte <= 0x7E) continue;
    const std::size_t length = allowedSequence(bytes.substr(i));
    if (length == 0) return i;
    i += length - 1;
  }
  return std::string_view::npos;
}

TEST_F(TerminalInTmux, OutsideUtf8TheTitleAndAGraphAreDrawnInAscii) {
  const std::vector<std::string> title = replayScreen("");
  const std::vector<std::string> graph = replayScreen(" 4TEST\n0.35\n2\n30\n0.707\nny");
  ASSERT_EQ(graph.size(), 25u);
  // A locale that is not installed says nothing of the terminal's character set either.
  for (const char* locale : {"C", "POSIX", "xx_XX.UTF-8"}) {
    SCOPED_TRACE(locale);
    TmuxTerminal terminal(folder_, 80, 25, JobControl::off, locale);
    ASSERT_TRUE(terminal.started());
    EXPECT_TRUE(terminal.waitForScreen(inAscii(title))) << terminal.screenText();
    terminal.sendKeys("Space 4 T E S T Enter 0 . 3 5 Enter 2 Enter 3 0 Enter 0 . 7 0 7 Enter n y");
    EXPECT_TRUE(terminal.waitForScreen(inAscii(graph))) << terminal.screenText();
    terminal.sendKeys("C-c");
    ASSERT_TRUE(terminal.waitForEnd());
    expectRestored(terminal);
    const std::string bytes = terminal.file("output");
    ASSERT_NE(bytes.find("FREQUENCY (HERTZ)"), std::string::npos);
    const std::size_t foreign = firstForeignByte(bytes);
    EXPECT_EQ(foreign, std::string::npos)
        << "at " << foreign << ": " << ::testing::PrintToString(bytes.substr(foreign, 16));
  }
}

#ifdef KORVANE_HAVE_SPOOLER
TEST_F(TerminalInTmux, CtrlCEndsTheProgramWhileAPrintWaitsOnASpoolerThatTrickles) {
  // A byte every 1.5 s: each of libcups' own waits starts again before it is over.
  const testing::TricklingSpooler spooler(folder_ / "spooler.sock",
                                          std::chrono::milliseconds(1500));
  ASSERT_TRUE(spooler.listening());
  fs::create_directory(folder_ / "home");
  std::ofstream(folder_ / "env") << "export CUPS_SERVER="
                                 << quoted((folder_ / "spooler.sock").string())
                                 << " CUPS_SERVERROOT=" << quoted(folder_.string())
                                 << " HOME=" << quoted((folder_ / "home").string()) << "\n"
                                 << "unset LPDEST PRINTER\n";
  TmuxTerminal terminal(folder_, 80, 25);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitForText("KORVANE")) << terminal.screenText();
  // The sealed box's report, sent to the printer.
  terminal.sendKeys(
      "Space 4 W O O F E R Enter 0 . 3 5 Enter 2 Enter 3 0 Enter 0 . 7 0 7 Enter n n y");
  ASSERT_TRUE(TmuxTerminal::waitUntil([&] { return spooler.bytesSent() > 0; }));
  const auto start = std::chrono::steady_clock::now();
  terminal.sendKeys("C-c");
  ASSERT_TRUE(terminal.waitForEnd());
  // Before the request's deadline of 3 s, which would also end the program, but later; not by a
  // printer time-out first.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(terminal.file("output").find("ERROR HAS OCCURED"), std::string::npos);
  EXPECT_EQ(terminal.exitStatus(), 0);
  EXPECT_EQ(terminal.file("err"), "");
  expectRestored(terminal);
}
#endif

// SDL2 and libcups are opened only to show a window or to print; the program in a terminal
// waiting at its menu maps neither, nor the libraries they pull in.
TEST_F(TerminalInTmux, WaitsAtTheMenuWithoutTheWindowsOrThePrintersLibraries) {
  TmuxTerminal terminal(folder_, 80, 25);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitForText("KORVANE")) << terminal.screenText();
  terminal.sendKeys("Space");
  ASSERT_TRUE(terminal.waitForText("ENTER SELECTION (1-9)")) << terminal.screenText();
  const std::string maps = readFile("/proc/" + std::to_string(terminal.programId()) + "/maps");
  ASSERT_NE(maps.find("libc.so"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libSDL2"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libcups"), std::string::npos) << maps;
  terminal.sendKeys("9");
  ASSERT_TRUE(terminal.waitForEnd());
  EXPECT_EQ(terminal.exitStatus(), 0);
}

TEST_F(TerminalInTmux, RefusesATerminalSmallerThan80By25) {
  // A column short or a row short.
  const struct { int columns, rows; } sizes[] = {{79, 25}, {80, 24}};
  for (const auto& size : sizes) {
    const std::string shown = std::to_string(size.columns) + " x " + std::to_string(size.rows);
    SCOPED_TRACE(shown);
    TmuxTerminal terminal(folder_, size.columns, size.rows);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.waitForEnd());
    EXPECT_EQ(terminal.exitStatus(), 1);
    // One line, whatever the program puts before it.
    const std::string err = terminal.file("err");
    EXPECT_NE(err.find("a terminal of at least 80 x 25 characters is needed; this one is " + shown +
                       "\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    expectRestored(terminal);
  }
}

TEST_F(TerminalInTmux, WaitsWhileTooSmallAndRedrawsWhenBigAgain) {
  const std::vector<std::string> menu = replayScreen(" ");
  TmuxTerminal terminal(folder_, 80, 25);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitForText("KORVANE")) << terminal.screenText();
  terminal.sendKeys("Space");
  ASSERT_TRUE(terminal.waitForText("9. EXIT THE PROGRAM")) << terminal.screenText();
  terminal.resize(60, 20);
  EXPECT_TRUE(terminal.waitForText("korvane: a terminal of at least 80 x 25"))
      << terminal.screenText();
  terminal.resize(80, 25);
  EXPECT_TRUE(terminal.waitForScreen(menu)) << terminal.screenText();
  terminal.sendKeys("9");
  ASSERT_TRUE(terminal.waitForEnd());
  EXPECT_EQ(terminal.exitStatus(), 0);
  expectRestored(terminal);
}

// The pane's rows with their trailing blanks cut, as many as the pane has.
std::vector<std::string> trimmedRows(const std::string& text) {
  std::vector<std::string> rows = lines(text);
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  return rows;
}

// The lines placed as a terminal of that size shows them centred: blank rows above and below,
// blanks to the left, trailing blanks cut.
std::vector<std::string> centred(const std::vector<std::string>& lines, std::size_t width,
                                 int columns, int rows) {
  std::vector<std::string> screen(static_cast<std::size_t>(rows));
  const std::size_t top = (static_cast<std::size_t>(rows) - lines.size()) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t left = (static_cast<std::size_t>(columns) - width) / 2;
    screen[top + i] = std::string(left, ' ') + lines[i];
    screen[top + i].erase(screen[top + i].find_last_not_of(' ') + 1);
  }
  return screen;
}

TEST_F(TerminalInTmux, TheScreenIsCentredInALargerTerminalAndStaysSoThroughResizes) {
  const std::vector<std::string> title = replayScreen("");
  const std::vector<std::string> menu = replayScreen(" ");
  ASSERT_EQ(menu.size(), 25u);
  TmuxTerminal terminal(folder_, 100, 30);
  ASSERT_TRUE(terminal.started());
  EXPECT_TRUE(TmuxTerminal::waitUntil([&] {
    return trimmedRows(terminal.screenText()) == centred(title, 80, 100, 30);
  })) << terminal.screenText();
  terminal.sendKeys("Space");
  EXPECT_TRUE(TmuxTerminal::waitUntil([&] {
    return trimmedRows(terminal.screenText()) == centred(menu, 80, 100, 30);
  })) << terminal.screenText();
  const struct { int columns, rows; } sizes[] = {{120, 40}, {81, 26}, {80, 25}, {133, 27}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    terminal.resize(size.columns, size.rows);
    EXPECT_TRUE(TmuxTerminal::waitUntil([&] {
      return trimmedRows(terminal.screenText()) == centred(menu, 80, size.columns, size.rows);
    })) << terminal.screenText();
  }
  terminal.sendKeys("5");  // a new screen drawn by changes only, centred too
  const std::vector<std::string> dimensions = replayScreen(" 5");
  EXPECT_TRUE(TmuxTerminal::waitUntil([&] {
    return trimmedRows(terminal.screenText()) == centred(dimensions, 80, 133, 27);
  })) << terminal.screenText();
  terminal.sendKeys("C-c");
  ASSERT_TRUE(terminal.waitForEnd());
  EXPECT_EQ(terminal.exitStatus(), 0);
  expectRestored(terminal);
}

// Shrunk while it runs, the terminal shows the message in whole words, centred, in the longest
// wording that fits; grown again, the menu.
TEST_F(TerminalInTmux, TheTooSmallMessageFitsTheTerminalWhateverItsSize) {
  const std::vector<std::string> menu = replayScreen(" ");
  const struct Case {
    int columns, rows;
    std::vector<std::string> lines;
  } cases[] = {
      {70,
       20,
       {"korvane: a terminal of at least 80 x 25 characters is needed; this one", "is 70 x 20"}},
      {30,
       4,
       {"korvane: a terminal of at", "least 80 x 25 characters is", "needed; this one is 30 x 4"}},
      {16, 3, {"korvane needs", "80 x 25; this is", "16 x 3"}},
      {10, 2, {"needs", "80 x 25"}},
      {6, 1, {"80x25"}},
  };
  TmuxTerminal terminal(folder_, 80, 25);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitForText("KORVANE")) << terminal.screenText();
  terminal.sendKeys("Space");
  ASSERT_TRUE(terminal.waitForText("9. EXIT THE PROGRAM")) << terminal.screenText();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    terminal.resize(c.columns, c.rows);
    std::vector<std::string> expected(static_cast<std::size_t>(c.rows));
    const std::size_t top = (expected.size() - c.lines.size()) / 2;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      expected[top + i] =
          std::string((static_cast<std::size_t>(c.columns) - c.lines[i].size()) / 2, ' ') +
          c.lines[i];
    }
    EXPECT_TRUE(TmuxTerminal::waitUntil([&] {
      return trimmedRows(terminal.screenText()) == expected;
    })) << terminal.screenText();
  }
  terminal.resize(80, 25);
  EXPECT_TRUE(terminal.waitForScreen(menu)) << terminal.screenText();
  terminal.sendKeys("9");
  ASSERT_TRUE(terminal.waitForEnd());
  EXPECT_EQ(terminal.exitStatus(), 0);
  expectRestored(terminal);
}

}  // namespace
}  // namespace korvane
