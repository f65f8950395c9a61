// How korvane chooses its front end and reads its arguments, run as a process with no display
// and no terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/replay.h"

namespace korvane::testing {
namespace {

struct Case {
  std::vector<std::string> arguments;
  int status;
  const char* out;  // expected within standard output
  const char* err;  // expected within standard error
};

TEST(WindowChoice, ArgumentsAndMissingDisplayAndTerminal) {
  const Case cases[] = {
      {{}, 1, "", "korvane: needs a display for its window or a terminal to run in"},
      {{"--window"}, 1, "", "korvane: cannot open a window: "},
      {{"--terminal"},
       1,
       "",
       "korvane: --terminal needs standard input and output to be a terminal"},
      {{"--help"}, 0, "usage: korvane [--window | --terminal | --help | --version]\n", ""},
      {{"--version"}, 0, "korvane 2.6.0\n", ""},
      {{"--frobnicate"}, 2, "", "korvane: unknown argument '--frobnicate'\nusage: korvane"},
      {{"DRIVER.DRI"}, 2, "", "korvane: unknown argument 'DRIVER.DRI'\nusage: korvane"},
      {{"--window", "--terminal"}, 2, "", "korvane: --window and --terminal exclude each other"},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& argument : c.arguments) name += argument + " ";
    SCOPED_TRACE("korvane " + name);
    ReplayFolder folder;
    ChildOptions options;
    options.argv = {KORVANE_PROGRAM};
    options.argv.insert(options.argv.end(), c.arguments.begin(), c.arguments.end());
    options.folder = folder.path().string();
    // No display of any kind, and standard input and output are files, not a terminal.
    options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    options.stdoutPath = (folder.path() / "out").string();
    options.stderrPath = (folder.path() / "err").string();
    EXPECT_EQ(runChild(options, 30), c.status);
    EXPECT_NE(folder.read("out").find(c.out), std::string::npos) << folder.read("out");
    EXPECT_NE(folder.read("err").find(c.err), std::string::npos) << folder.read("err");
    if (c.status != 0) {
      EXPECT_EQ(folder.read("out"), "");
    }
  }
}

// A pseudo-terminal of the test's own, open while the object lives.
class PseudoTerminal {
 public:
  PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
      path_ = ::ptsname(master_);
    }
  }
  ~PseudoTerminal() {
    if (master_ >= 0) ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  const std::string& path() const { return path_; }  // empty when none could be made

 private:
  int master_;
  std::string path_;
};

TEST(WindowChoice, TheTerminalNeedsBothStandardInputAndOutput) {
  // A terminal on one side only: the keys would come from where the screen does not go.
  const PseudoTerminal terminal;
  if (terminal.path().empty()) GTEST_SKIP() << "cannot make a pseudo-terminal here";
  for (const bool terminalIsInput : {true, false}) {
    SCOPED_TRACE(terminalIsInput ? "input only" : "output only");
    ReplayFolder folder;
    ChildOptions options;
    options.argv = {KORVANE_PROGRAM, "--terminal"};
    options.folder = folder.path().string();
    options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    options.stdinPath = terminalIsInput ? terminal.path() : "/dev/null";
    options.stdoutPath = terminalIsInput ? (folder.path() / "out").string() : terminal.path();
    options.stderrPath = (folder.path() / "err").string();
    EXPECT_EQ(runChild(options, 30), 1);
    EXPECT_EQ(folder.read("err"),
              "korvane: --terminal needs standard input and output to be a terminal\n");
  }
}

}  // namespace
}  // namespace korvane::testing
