// The real program in a real terminal: korvane run in a private tmux server, keys sent with
// send-keys, the picture read back with capture-pane, the terminal's settings compared after.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#ifdef KORVANE_HAVE_SPOOLER
#include "trickling_spooler.h"
#endif

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Single quotes for sh, with any quote inside closed and reopened.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command and returns its standard output.
std::string output(const std::string& command, int* status = nullptr) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int result = ::pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return text;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// How many blanks a line of UTF-8 needs to fill 80 columns (every character is one column wide).
std::size_t columnsFree(const std::string& line) {
  std::size_t columns = 0;
  for (unsigned char byte : line) columns += (byte & 0xC0) != 0x80;
  return columns < 80 ? 80 - columns : 0;
}

// How the pane's shell runs the program. Without job control the pane is one process group that
// nothing outside could continue, so the kernel drops the signals that would stop it; with it the
// program has a group of its own, a stop gives the shell the terminal, and the shell can fg it.
// Interactive: the pane is an interactive bash at its prompt, as a user has it; the test types
// the commands (the program itself, bg, fg), and every prompt records `stty -g` in
// "prompt-settings" and signals the test.
enum class JobControl { off, on, interactive };

// Runs korvane in a terminal of its own: the pane's shell records `stty -g` before and after the
// program, its exit status, its process id and its error output, then signals the test. With job
// control, each time the program stops the shell records `stty -g` in "stopped", signals the test
// and waits for it to say when to bring the program back to the foreground. Interactive, the
// test types the program's command (programCommand) at the shell's prompt itself.
class TmuxTerminal {
 public:
  // The program runs under the locale given (LC_ALL) and what the folder's "env" sets, if there is
  // one; every byte the pane receives is kept in "output".
  TmuxTerminal(const fs::path& folder, int columns, int rows, JobControl jobs = JobControl::off,
               const std::string& locale = "C.UTF-8")
      : folder_(folder), locale_(locale) {
    static int serial = 0;
    name_ = "korvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    if (jobs == JobControl::interactive) {
      writeInteractiveScript();
    } else {
      writeScript(jobs);
    }
    const std::string start = tmux() + "new-session -d -s main -x " + std::to_string(columns) +
                              " -y " + std::to_string(rows) + " " +
                              quoted("sh " + quoted((folder_ / "run.sh").string())) + "";
    int status = -1;
    output(start, &status);
    started_ = status == 0;
  }
  ~TmuxTerminal() { output(tmux() + "kill-server 2>/dev/null"); }
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;

  bool started() const { return started_; }
  // The command that starts the program, recording its process id and its error output.
  static std::string programCommand() {
    return "sh -c 'echo $$ > pid; exec \"$0\" --terminal' " + quoted(KORVANE_PROGRAM) + " 2> err";
  }
  // Interactive: types a line at the shell's prompt.
  void typeLine(const std::string& line) const {
    output(tmux() + "send-keys -t main -l " + quoted(line));
    sendKeys("Enter");
  }
  // Interactive: blocks until the shell shows its prompt (again); false after 20 seconds.
  bool waitForPrompt() const { return waitForSignal("prompt"); }

 private:
  void writeScript(JobControl jobs) const {
    std::ofstream script(folder_ / "run.sh");
    script << preamble()
           // A sanitizer build would take a sent SIGSEGV over once the terminal is restored, and
           // end with its own status; the test wants the plain death by the signal.
           << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0\"\n"
           << "stty -g > before\n";
    if (jobs == JobControl::on) script << "set -m\n";
    script << programCommand() << "\n"
           << "status=$?\n";
    if (jobs == JobControl::on) {
      // The shell reports a stopped job as 128 plus the signal that stopped it.
      script << "while";
      for (int signal : {SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU}) {
        script << (signal == SIGSTOP ? " " : " || ") << "[ $status -eq " << 128 + signal << " ]";
      }
      script << "; do\n"
             << "  stty -g > stopped\n"
             << "  " << tmux() << "wait-for -S stopped\n"
             << "  " << tmux() << "wait-for resume\n"
             << "  fg > /dev/null\n"
             << "  status=$?\n"
             << "done\n";
    }
    script << "echo $status > status\n"
           << "stty -g > after\n"
           << tmux()
           << "wait-for -S ended\n"
           // The pane stays until the server ends, so that its flags can still be read.
           << tmux() << "wait-for never\n";
  }
  std::string preamble() const {
    return "cd " + quoted(folder_.string()) + "\n" + "ulimit -c 0\n" + "[ -f env ] && . ./env\n" +
           "export LC_ALL=" + quoted(locale_) + "\n" + tmux() + "pipe-pane -t main " +
           quoted("cat > " + quoted((folder_ / "output").string())) + "\n";
  }
  void writeInteractiveScript() const {
    std::ofstream(folder_ / "run.sh")
        << preamble() << "export PS1='$ ' HISTFILE=/dev/null PROMPT_COMMAND="
        << quoted("stty -g > prompt-settings; " + tmux() + "wait-for -S prompt") << "\n"
        << "exec bash --norc --noprofile -i\n";
  }

 public:
  // The pane's lines, each padded with blanks to 80 columns: tmux keeps the trailing blanks of a
  // line only as far as anything else was ever written on it, and a blank is a blank to the user.
  std::vector<std::string> screen() const {
    std::vector<std::string> rows = lines(screenText());
    for (std::string& row : rows) row += std::string(columnsFree(row), ' ');
    return rows;
  }
  std::string screenText() const { return output(tmux() + "capture-pane -p -N -t main"); }
  // Waits, within a generous bound, until the pane shows text (the program runs on its own).
  bool waitForText(const std::string& text) const {
    return waitUntil([&] { return screenText().find(text) != std::string::npos; });
  }
  bool waitForScreen(const std::vector<std::string>& expected) const {
    return waitUntil([&] { return screen() == expected; });
  }
  void sendKeys(const std::string& keys) const { output(tmux() + "send-keys -t main " + keys); }
  void resize(int columns, int rows) const {
    output(tmux() + "resize-window -t main -x " + std::to_string(columns) + " -y " +
           std::to_string(rows));
  }
  // The pane's alternate screen and cursor flags, "1 0" while the program runs.
  std::string screenFlags() const {
    std::string flags =
        output(tmux() + "display-message -p -t main '#{alternate_on} #{cursor_flag}'");
    while (!flags.empty() && flags.back() == '\n') flags.pop_back();
    return flags;
  }
  bool waitForFlags(const std::string& flags) const {
    return waitUntil([&] { return screenFlags() == flags; });
  }
  // Blocks until the pane's shell says the program has ended; false after 20 seconds.
  bool waitForEnd() const { return waitForSignal("ended"); }
  // With job control: blocks until the pane's shell says the program has stopped.
  bool waitForStop() const { return waitForSignal("stopped"); }
  // With job control: has the pane's shell bring the stopped program back with fg.
  void bringBack() const { output(tmux() + "wait-for -S resume"); }
  // The pane terminal's settings now, as `stty -g` gives them.
  std::string settings() const {
    const std::string tty = output(tmux() + "display-message -p -t main '#{pane_tty}'");
    return output("stty -g -F " + quoted(tty.substr(0, tty.find('\n'))));
  }
  // Waits until the program sleeps (in its wait for keys), as /proc tells its state.
  bool waitUntilProgramSleeps() const {
    const std::string stat = "/proc/" + std::to_string(programId()) + "/stat";
    return waitUntil([&] {
      const std::string text = readFile(stat);
      const std::size_t end = text.rfind(')');
      return end != std::string::npos && text.compare(end, 4, ") S ") == 0;
    });
  }
  pid_t programId() const {
    return static_cast<pid_t>(std::atol(readFile(folder_ / "pid").c_str()));
  }
  int exitStatus() const { return std::atoi(readFile(folder_ / "status").c_str()); }
  std::string file(const char* name) const { return readFile(folder_ / name); }

 private:
  std::string tmux() const { return "env -u TMUX tmux -u -L " + name_ + " -f /dev/null "; }
  bool waitForSignal(const char* channel) const {
    int status = -1;
    output("timeout 20 " + tmux() + "wait-for " + channel, &status);
    return status == 0;
  }

 public:
  // Waits, within a generous bound, until the condition holds.
  template <typename Done>
  static bool waitUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ::poll(nullptr, 0, 20);  // a bounded wait on another process, not a timing assumption
    }
    return true;
  }

 private:
  fs::path folder_;
  std::string locale_;
  std::string name_;
  bool started_ = false;
};

class TerminalInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux > /dev/null 2>&1") != 0) {
      GTEST_SKIP() << "tmux is not installed: the terminal front end is not tried for real";
    }
    char pattern[] = "/tmp/korvane-tmux-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  // The screen korvane-replay records where the program waits once the keys have run out: the
  // picture the terminal must show at that wait too.
  std::vector<std::string> replayScreen(const std::string& keys) {
    std::ofstream(folder_ / "keys") << keys;
    output(quoted(KORVANE_REPLAY) + " --keys " + quoted((folder_ / "keys").string()) +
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

  fs::path folder_;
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
  if (std::system("command -v bash > /dev/null 2>&1") != 0) GTEST_SKIP() << "bash is not installed";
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
  // Ended at once: well before the request's deadline of 30 s, which a spooler that sends a byte
  // every 1.5 s is never silent long enough to end sooner, and not by a printer time-out first.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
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
  TmuxTerminal terminal(folder_, 79, 25);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitForEnd());
  EXPECT_EQ(terminal.exitStatus(), 1);
  // One line, whatever the program puts before it.
  const std::string err = terminal.file("err");
  EXPECT_NE(err.find("a terminal of at least 80 x 25 characters is needed; this one is 79 x 25\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  expectRestored(terminal);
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

}  // namespace
}  // namespace korvane
