// The tmux harness: the pane's shell script, and every question to the server as one tmux command
// line.
#include "support/tmux_terminal.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/files.h"
#include "support/shell.h"

#ifndef KORVANE_PROGRAM
// Without a path from the build, the exec in programCommand() looks this bare name up in PATH.
#define KORVANE_PROGRAM "korvane"
#endif

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

// How many blanks a line of UTF-8 needs to fill 80 columns (every character is one column wide).
std::size_t columnsFree(const std::string& line) {
  std::size_t columns = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" adds one
  // column.
  for (unsigned char byte : line) columns += (byte & 0xC0) != 0x80;
  // The subtraction is unsigned and would wrap for a line wider than 80, so such a line gets no
  // padding.
  return columns < 80 ? 80 - columns : 0;
}

}  // namespace

std::vector<std::string> lines(const std::string& text) {
  // Empty text gives no lines, and a final line feed adds no empty one: "a\n\nb\n" gives "a", ""
  // and "b".
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TmuxTerminal::TmuxTerminal(const fs::path& folder, int columns, int rows, JobControl jobs,
                           const std::string& locale)
    : folder_(folder), locale_(locale) {
  static int serial = 0;
  // The process id keeps test programs running side by side apart, the serial the terminals within
  // one of them; two servers must not share a name, since the destructor kills by name.
  name_ = "korvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
  if (jobs == JobControl::interactive) {
    writeInteractiveScript();
  } else {
    writeScript(jobs);
  }
  // The script must be written by now, as the new session runs it at once. The path is quoted
  // twice because two shells read it: the one of runShell, then the one tmux starts the pane's
  // command with.
  const std::string start = tmux() + "new-session -d -s main -x " + std::to_string(columns) +
                            " -y " + std::to_string(rows) + " " +
                            quoted("sh " + quoted((folder_ / "run.sh").string()));
  started_ = runShell(start).status == 0;
}

TmuxTerminal::~TmuxTerminal() {
  runShell(tmux() + "kill-server 2>/dev/null");
}

std::string TmuxTerminal::programCommand() {
  // The inner shell writes its own process id and then execs the program, which keeps that id, so
  // "pid" names the program itself. $0 is the argument after the -c text. Both file names are
  // relative and rely on the cd in preamble().
  return "sh -c 'echo $$ > pid; exec \"$0\" --terminal' " + quoted(KORVANE_PROGRAM) + " 2> err";
}

void TmuxTerminal::typeLine(const std::string& line) const {
  // With -l tmux takes the text literally, so a line that reads like a key name is still typed
  // out; Enter has to be a key and is sent apart.
  runShell(tmux() + "send-keys -t main -l " + quoted(line));
  sendKeys("Enter");
}

void TmuxTerminal::writeScript(JobControl jobs) const {
  std::ofstream script(folder_ / "run.sh");
  script << preamble()
         // A sanitizer build would take a sent SIGSEGV over once the terminal is restored, and
         // end with its own status; the test wants the plain death by the signal.
         << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0\"\n"
         << "stty -g > before\n";
  // A shell running a script has job control off unless it is told otherwise.
  if (jobs == JobControl::on) script << "set -m\n";
  script << programCommand() << "\n"
         << "status=$?\n";
  if (jobs == JobControl::on) {
    // The shell reports a stopped job as 128 plus the signal that stopped it.
    script << "while";
    for (int signal : {SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU}) {
      // On x86 Linux SIGSTOP is 19, so the loop's first test reads [ $status -eq 147 ].
      script << (signal == SIGSTOP ? " " : " || ") << "[ $status -eq " << 128 + signal << " ]";
    }
    // The settings are written before the signal, so a test that wakes finds "stopped" complete.
    // The status of fg is the program's own, so another stop goes round the loop again and an exit
    // leaves it.
    script << "; do\n"
           << "  stty -g > stopped\n"
           << "  " << tmux() << "wait-for -S stopped\n"
           << "  " << tmux() << "wait-for resume\n"
           << "  fg > /dev/null\n"
           << "  status=$?\n"
           << "done\n";
  }
  // Both files are written before "ended" is signalled, so they can be read once waitForEnd()
  // returns true.
  script << "echo $status > status\n"
         << "stty -g > after\n"
         << tmux()
         << "wait-for -S ended\n"
         // The pane stays until the server ends, so that its flags can still be read.
         << tmux() << "wait-for never\n";
}

std::string TmuxTerminal::preamble() const {
  // The cd comes first because later commands use relative names. LC_ALL is exported after "env"
  // is read, so the constructor's locale wins, and the pipe is opened before the program starts,
  // so "output" misses nothing of it.
  return "cd " + quoted(folder_.string()) + "\n" + "ulimit -c 0\n" + "[ -f env ] && . ./env\n" +
         "export LC_ALL=" + quoted(locale_) + "\n" + tmux() + "pipe-pane -t main " +
         quoted("cat > " + quoted((folder_ / "output").string())) + "\n";
}

void TmuxTerminal::writeInteractiveScript() const {
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // tmux runs it. Bash skips its startup files, which could replace the prompt settings exported
  // here, and runs PROMPT_COMMAND before it shows each prompt.
  std::ofstream(folder_ / "run.sh")
      << preamble() << "export PS1='$ ' HISTFILE=/dev/null PROMPT_COMMAND="
      << quoted("stty -g > prompt-settings; " + tmux() + "wait-for -S prompt") << "\n"
      << "exec bash --norc --noprofile -i\n";
}

std::vector<std::string> TmuxTerminal::screen() const {
  std::vector<std::string> rows = lines(screenText());
  for (std::string& row : rows) row += std::string(columnsFree(row), ' ');
  return rows;
}

std::string TmuxTerminal::screenText() const {
  return runShell(tmux() + "capture-pane -p -N -t main").output;
}

bool TmuxTerminal::waitForText(const std::string& text) const {
  return waitUntil([&] { return screenText().find(text) != std::string::npos; });
}

bool TmuxTerminal::waitForScreen(const std::vector<std::string>& expected) const {
  // The comparison is exact: expected needs a row for each row of the pane, padded to 80 columns
  // as screen() does.
  return waitUntil([&] { return screen() == expected; });
}

void TmuxTerminal::sendKeys(const std::string& keys) const {
  // The keys are left unquoted so that the shell splits them into separate arguments; a key that
  // is special to the shell must come already quoted.
  runShell(tmux() + "send-keys -t main " + keys);
}

void TmuxTerminal::resize(int columns, int rows) const {
  runShell(tmux() + "resize-window -t main -x " + std::to_string(columns) + " -y " +
           std::to_string(rows));
}

std::string TmuxTerminal::screenFlags() const {
  std::string flags =
      runShell(tmux() + "display-message -p -t main '#{alternate_on} #{cursor_flag}'").output;
  while (!flags.empty() && flags.back() == '\n') flags.pop_back();
  return flags;
}

bool TmuxTerminal::waitForFlags(const std::string& flags) const {
  return waitUntil([&] { return screenFlags() == flags; });
}

std::string TmuxTerminal::paneTitle() const {
  std::string title = runShell(tmux() + "display-message -p -t main '#{pane_title}'").output;
  while (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

bool TmuxTerminal::waitForTitle(const std::string& title) const {
  return waitUntil([&] { return paneTitle() == title; });
}

void TmuxTerminal::bringBack() const {
  // tmux remembers a signal nobody waits for yet, so this works even if the shell has not reached
  // its wait for "resume".
  runShell(tmux() + "wait-for -S resume");
}

std::string TmuxTerminal::settings() const {
  const std::string tty = runShell(tmux() + "display-message -p -t main '#{pane_tty}'").output;
  return runShell("stty -g -F " + quoted(tty.substr(0, tty.find('\n')))).output;
}

bool TmuxTerminal::waitUntilProgramSleeps() const {
  // The process id is read once, before the polling, so "pid" must already be written.
  const std::string stat = "/proc/" + std::to_string(programId()) + "/stat";
  return waitUntil([&] {
    const std::string text = readFile(stat);
    // The program's name stands in parentheses and may itself hold one, so the last ")" is sought;
    // the state letter follows it, as in "1234 (korvane) S 1".
    const std::size_t end = text.rfind(')');
    return end != std::string::npos && text.compare(end, 4, ") S ") == 0;
  });
}

pid_t TmuxTerminal::programId() const {
  return static_cast<pid_t>(std::atol(readFile(folder_ / "pid").c_str()));
}

int TmuxTerminal::exitStatus() const {
  // A death by signal reads as 128 plus its number, 139 for SIGSEGV. Text without a number gives
  // 0, so wait for the end first.
  return std::atoi(readFile(folder_ / "status").c_str());
}

std::string TmuxTerminal::file(const char* name) const {
  return readFile(folder_ / name);
}

std::string TmuxTerminal::tmux() const {
  // A socket name of its own, no configuration file and no inherited TMUX keep the server apart
  // from the user's. The trailing blank lets callers append the subcommand directly.
  return "env -u TMUX tmux -u -L " + name_ + " -f /dev/null ";
}

bool TmuxTerminal::waitForSignal(const char* channel) const {
  // When the time runs out, timeout exits with 124, which reads as false here.
  return runShell("timeout 20 " + tmux() + "wait-for " + channel).status == 0;
}

}  // namespace korvane::testing
