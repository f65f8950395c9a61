// The real program in a real terminal: korvane run in a private tmux server, keys sent with
// send-keys, the picture read back with capture-pane, the terminal's settings kept before and
// after.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace korvane::testing {

// The lines of a text, without their line feeds.
std::vector<std::string> lines(const std::string& text);

// How the pane's shell runs the program. Without job control the pane is one process group that
// nothing outside could continue, so the kernel drops the signals that would stop it; with it the
// program has a group of its own, a stop gives the shell the terminal, and the shell can fg it.
// Interactive: the pane is an interactive bash at its prompt, as a user has it; the test types
// the commands (the program itself, bg, fg), and every prompt records `stty -g` in
// "prompt-settings" and signals the test.
enum class JobControl { off, on, interactive };

// Runs korvane in a terminal of its own: the pane's shell records `stty -g` before and after the
// program ("before", "after"), its exit status ("status"), its process id ("pid") and its error
// output ("err") in the folder, then signals the test. With job control, each time the program
// stops the shell records `stty -g` in "stopped", signals the test and waits for it to say when
// to bring the program back to the foreground. Interactive, the test types the program's command
// (programCommand) at the shell's prompt itself. Every wait is bounded (15 or 20 seconds) and
// blocks on tmux or polls another process's state, so a failing test ends.
class TmuxTerminal {
 public:
  // Starts the server with a pane of columns x rows. The program runs under the locale given
  // (LC_ALL) and what the folder's "env" sets, if there is one; every byte the pane receives is
  // kept in "output".
  TmuxTerminal(const std::filesystem::path& folder, int columns, int rows,
               JobControl jobs = JobControl::off, const std::string& locale = "C.UTF-8");
  ~TmuxTerminal();  // ends the server and everything in it
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;

  bool started() const { return started_; }
  // The command that starts the program, recording its process id and its error output.
  static std::string programCommand();
  // Interactive: types a line at the shell's prompt.
  void typeLine(const std::string& line) const;
  // Interactive: blocks until the shell shows its prompt (again); false after 20 seconds.
  bool waitForPrompt() const { return waitForSignal("prompt"); }

  // The pane's lines, each padded with blanks to 80 columns: tmux keeps the trailing blanks of a
  // line only as far as anything else was ever written on it, and a blank is a blank to the user.
  std::vector<std::string> screen() const;
  std::string screenText() const;  // the pane as capture-pane gives it
  // Waits, within a generous bound, until the pane shows text (the program runs on its own).
  bool waitForText(const std::string& text) const;
  bool waitForScreen(const std::vector<std::string>& expected) const;
  // Sends keys in send-keys' notation ("Space 6 1 2 BSpace").
  void sendKeys(const std::string& keys) const;
  void resize(int columns, int rows) const;
  // The pane's alternate screen and cursor flags, "1 0" while the program runs.
  std::string screenFlags() const;
  bool waitForFlags(const std::string& flags) const;
  // The pane's title, as the program sets it (OSC 2), and a wait until it reads so.
  std::string paneTitle() const;
  bool waitForTitle(const std::string& title) const;
  // Blocks until the pane's shell says the program has ended; false after 20 seconds.
  bool waitForEnd() const { return waitForSignal("ended"); }
  // With job control: blocks until the pane's shell says the program has stopped.
  bool waitForStop() const { return waitForSignal("stopped"); }
  // With job control: has the pane's shell bring the stopped program back with fg.
  void bringBack() const;
  // The pane terminal's settings now, as `stty -g` gives them.
  std::string settings() const;
  // Waits until the program sleeps (in its wait for keys), as /proc tells its state.
  bool waitUntilProgramSleeps() const;
  pid_t programId() const;
  int exitStatus() const;
  std::string file(const char* name) const;  // a file of the folder, whole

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
  void writeScript(JobControl jobs) const;
  std::string preamble() const;
  void writeInteractiveScript() const;
  std::string tmux() const;
  bool waitForSignal(const char* channel) const;

  std::filesystem::path folder_;
  std::string locale_;
  std::string name_;
  bool started_ = false;
};

}  // namespace korvane::testing
