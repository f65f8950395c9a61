// Faults at every step, through the whole program: a printer fault of each kind at every byte of
// every report, a driver file cut short at every byte, a read fault, a disk that fills at every
// byte of a save and a folder removed under the program. Each time: what was sent or kept before
// the fault stays, the message stands below the dialogue's last line, the menu comes back, and the
// state record is as it stood before the fault.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "console/font.h"
#include "platform/headless/headless_frontend.h"
#include "platform/headless/key_script.h"
#include "shell/run_program.h"
#include "support/drivers.h"
#include "support/file_faults.h"
#include "support/files.h"
#include "support/session.h"
#include "support/temporary_folder.h"

namespace korvane::testing {
namespace {

// The headless front end, keeping the screens a fault shows: the one at the last key wait before
// the error trap's pause, the one at the pause, and where the cursor stood then.
class Recorder : public HeadlessFrontend {
 public:
  using HeadlessFrontend::HeadlessFrontend;

  void show(const Display& display) override { shown_ = &display; }
  void waitKeys(KeyQueue& queue) override {
    lastKeyWait_ = *shown_;
    HeadlessFrontend::waitKeys(queue);
  }
  void pause(int seconds, KeyQueue& queue) override {
    ++pauses;
    beforePause = lastKeyWait_;
    atPause = *shown_;
    cursorRowAtPause = con->cursorRow();
    HeadlessFrontend::pause(seconds, queue);
  }

  Console* con = nullptr;
  int pauses = 0;
  Display beforePause;
  Display atPause;
  int cursorRowAtPause = 0;

 private:
  const Display* shown_ = nullptr;
  Display lastKeyWait_;
};

struct Outcome {
  DesignState state;
  std::string printed;
  int pauses = 0;
  Display beforePause;
  Display atPause;
  int messageRow = 0;  // the row the error trap wrote on
  Display last;        // where the keys ran out
};

// The program from its title with the keys, the printer and the state record given.
Outcome runProgram(const std::string& keys, MemoryPrinter printer = {}, DesignState state = {}) {
  Recorder frontend(parseKeyScript(keys));
  Console con(frontend, printer);
  frontend.con = &con;
  PosixDisk disk;
  korvane::runProgram(con, disk, state);
  return {state,
          printer.bytes,
          frontend.pauses,
          frontend.beforePause,
          frontend.atPause,
          frontend.cursorRowAtPause - 1,
          con.display()};
}

std::string rowOf(const Display& display, int row) {
  std::string text = screenRow(display, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The names of the fields in which two state records differ.
std::string differences(const DesignState& a, const DesignState& b) {
  std::string names;
#define KORVANE_COMPARE(field) \
  if (!(a.field == b.field)) names += " " #field
  KORVANE_COMPARE(driverName);
  KORVANE_COMPARE(fs);
  KORVANE_COMPARE(qts);
  KORVANE_COMPARE(vas);
  KORVANE_COMPARE(re);
  KORVANE_COMPARE(qms);
  KORVANE_COMPARE(qes);
  KORVANE_COMPARE(boxVolume);
  KORVANE_COMPARE(boxTuning);
  KORVANE_COMPARE(designKind);
  KORVANE_COMPARE(defaultName);
  KORVANE_COMPARE(defaultFs);
  KORVANE_COMPARE(defaultQts);
  KORVANE_COMPARE(defaultVas);
  KORVANE_COMPARE(defaultVolume);
  KORVANE_COMPARE(defaultTuning);
  KORVANE_COMPARE(responseDb);
  KORVANE_COMPARE(freqHz);
  KORVANE_COMPARE(graphFreqScale);
  KORVANE_COMPARE(keyPress);
  KORVANE_COMPARE(menuChoice);
  KORVANE_COMPARE(answer);
  KORVANE_COMPARE(fileName);
  KORVANE_COMPARE(lastTubeDiameter);
#undef KORVANE_COMPARE
  return names;
}

const Display& menuScreen() {
  static const Display menu = runProgram(" ").last;
  return menu;
}

// One fault reported: the message on the row below the line the dialogue ended with, nothing
// below it, and the menu on a cleared screen once the keys run out.
void expectReported(const Outcome& out, const std::string& lastLine, const std::string& message) {
  ASSERT_EQ(out.pauses, 1);
  ASSERT_GE(out.messageRow, 2);
  EXPECT_EQ(rowOf(out.atPause, out.messageRow - 1), lastLine);
  EXPECT_EQ(rowOf(out.atPause, out.messageRow), message);
  for (int row = out.messageRow + 1; row <= kGridRows; ++row) {
    EXPECT_EQ(rowOf(out.atPause, row), "") << row;
  }
  EXPECT_TRUE(out.last.canvas == menuScreen().canvas);
}

std::string generic(int code) {
  return "ERROR HAS OCCURED, THE CURRENT ERROR CODE= " + std::to_string(code);
}

// --- The printer --------------------------------------------------------------------------------

struct Report {
  const char* name;
  std::string keys;  // from the title to the key that starts the report
  const char* question;
};

const Report kReports[] = {
    {"driver", " 1TEST\n6\n30\n36\n22\n41\n1\n45\ny",
     "DO YOU WANT THIS DATA SENT TO THE PRINTER (Y/N)"},
    {"optimum", " 2TEST\n0.4\n2\n30\nny", "DO YOU WANT THIS DATA SENT TO THE PRINTER? (Y/N)"},
    {"modified", " 3TEST\n0.4\n2\n30\n1.5\n35\n P",
     "ANY OTHER KEY WILL RETURN YOU TO THE MAIN MENU."},
    {"sealed", " 4TEST\n0.35\n2\n30\n0.707\nnny",
     "DO YOU WANT THIS DATA SENT TO THE PRINTER? (Y/N)"},
};

void PrintTo(const Report& report, std::ostream* out) {
  *out << report.name;
}

struct PrinterFault {
  PrinterStatus status;
  std::string message;
};

const PrinterFault kPrinterFaults[] = {
    {PrinterStatus::kPaperOut, "PRINTER OUT OF PAPER OR NOT TURNED ON"},
    {PrinterStatus::kIoError, generic(57)},
    {PrinterStatus::kTimeout, generic(24)},
};

// The screen at the wait for the key that started the report, with the message written below the
// question: a fault changes nothing else on the screen.
Display withMessage(const Display& before, int row, const std::string& message) {
  Display expected = before;
  for (std::size_t i = 0; i < message.size(); ++i) {
    expected.canvas.setCell(row, static_cast<int>(i) + 1,
                            glyph(static_cast<unsigned char>(message[i])));
  }
  return expected;
}

class PrinterFaultMatrix : public ::testing::TestWithParam<Report> {};

TEST_P(PrinterFaultMatrix, EveryKindAtEveryByte) {
  const Report& report = GetParam();
  const Outcome whole = runProgram(report.keys);
  const std::string& bytes = whole.printed;
  ASSERT_GT(bytes.size(), 100u);
  ASSERT_EQ(whole.pauses, 0);
  DesignState before = whole.state;  // printing stores nothing; the menu pass resets designKind
  before.designKind = "NULL";

  for (const PrinterFault& fault : kPrinterFaults) {
    for (std::uint64_t at = 1; at <= bytes.size(); ++at) {
      SCOPED_TRACE(fault.message + " at byte " + std::to_string(at));
      MemoryPrinter printer;
      printer.fault = fault.status;
      printer.faultAt = at;
      const Outcome out = runProgram(report.keys, printer);
      EXPECT_EQ(out.printed, bytes.substr(0, at - 1));
      expectReported(out, report.question, fault.message);
      EXPECT_TRUE(out.atPause.canvas ==
                  withMessage(out.beforePause, out.messageRow, fault.message).canvas);
      EXPECT_EQ(differences(out.state, before), "");
      if (HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Reports, PrinterFaultMatrix, ::testing::ValuesIn(kReports),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The disk -----------------------------------------------------------------------------------

const std::string kWooferBytes = "WOOFER\r\n 32.5 \r\n .35 \r\n 4.2 \r\n";

class DiskFaultMatrix : public ::testing::Test {
 protected:
  WorkingFolder folder;
};

TEST_F(DiskFaultMatrix, LoadOfAFileCutShortAtEveryByte) {
  // What the first n bytes of the file give: the fields read before the end are stored, the others
  // keep their values; a number may end at the end of the file, a name may not.
  struct Cut {
    std::size_t upTo;  // this row holds for n up to here
    const char* name;
    double fs, qts, vas;
    bool complete;
  } const cuts[] = {
      {6, "OLD", 7, 8, 9, false},          {9, "WOOFER", 7, 8, 9, false},
      {10, "WOOFER", 3, 8, 9, false},      {12, "WOOFER", 32, 8, 9, false},
      {17, "WOOFER", 32.5, 8, 9, false},   {18, "WOOFER", 32.5, 0, 9, false},
      {19, "WOOFER", 32.5, 0.3, 9, false}, {24, "WOOFER", 32.5, 0.35, 9, false},
      {26, "WOOFER", 32.5, 0.35, 4, true}, {30, "WOOFER", 32.5, 0.35, 4.2, true},
  };
  const std::size_t open = openDescriptors();
  const Cut* cut = cuts;
  for (std::size_t n = 0; n <= kWooferBytes.size(); ++n) {
    SCOPED_TRACE("the first " + std::to_string(n) + " bytes");
    if (n > cut->upTo) ++cut;
    folder.write("CUT.DRI", kWooferBytes.substr(0, n));
    const Outcome out = runProgram(" 7cut\n", {}, driverState("OLD", 7, 8, 9));
    DesignState expected = driverState(cut->name, cut->fs, cut->qts, cut->vas);
    expected.fileName = "cut.DRI";
    expected.keyPress = " ";
    expected.menuChoice = "7";
    expected.designKind = "NULL";
    expected.graphFreqScale = 0.05;
    EXPECT_EQ(differences(out.state, expected), "");
    if (cut->complete) {
      EXPECT_EQ(out.pauses, 0);
      EXPECT_TRUE(out.last.canvas == menuScreen().canvas);
    } else {
      expectReported(out, "? cut", generic(62));
    }
    EXPECT_EQ(openDescriptors(), open);
    EXPECT_EQ(folder.read("CUT.DRI"), kWooferBytes.substr(0, n));
    if (HasFailure()) return;
  }
}

TEST_F(DiskFaultMatrix, LoadWhoseReadFailsKeepsTheDriver) {
  // Reading this process's memory at address 0 fails with an I/O error: a real read fault.
  folder.write("WOOFER.DRI", kWooferBytes);
  std::error_code error;
  std::filesystem::create_symlink("/proc/self/mem", "BAD.DRI", error);
  if (error) GTEST_SKIP() << "cannot link to /proc/self/mem: " << error.message();
  const std::size_t open = openDescriptors();
  const Outcome out = runProgram(" 7bad\n", {}, driverState("OLD", 7, 8, 9));
  expectReported(out, "? bad", generic(72));
  EXPECT_EQ(out.state.driverName, "OLD");
  EXPECT_EQ(out.state.fs, 7);
  EXPECT_EQ(out.state.qts, 8);
  EXPECT_EQ(out.state.vas, 9);
  EXPECT_EQ(openDescriptors(), open);
}

TEST_F(DiskFaultMatrix, SaveOnADiskThatFillsAtEveryByte) {
  const std::string old = "OLD DRIVER\r\n 1 \r\n 2 \r\n 3 \r\n";
  const DesignState woofer = driverState("WOOFER", 32.5, 0.35, 4.2);
  const Outcome saved = runProgram(" 8woofer\n", {}, woofer);
  ASSERT_EQ(saved.pauses, 0);
  ASSERT_EQ(folder.read("WOOFER.DRI"), kWooferBytes);
  const std::size_t open = openDescriptors();
  for (rlim_t limit = 0; limit < kWooferBytes.size(); ++limit) {
    SCOPED_TRACE("room for " + std::to_string(limit) + " bytes");
    folder.write("WOOFER.DRI", old);
    Outcome out;
    {
      const FileSizeLimit room(limit);
      out = runProgram(" 8woofer\n", {}, woofer);
    }
    expectReported(out, "SAVING DRIVER DATA TO DISK . . .", "DISK IS FULL!!");
    EXPECT_EQ(differences(out.state, saved.state), "");
    EXPECT_EQ(folder.read("WOOFER.DRI"), old);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"WOOFER.DRI"});
    EXPECT_EQ(openDescriptors(), open);
    if (HasFailure()) return;
  }
}

TEST_F(DiskFaultMatrix, SaveBeyondTheProgramsFileSizeLimitIsAFullDisk) {
  // korvane-replay itself, started under a file-size limit with SIGXFSZ at its default action, as
  // a shell with `ulimit -f` starts it: the save fails as a full disk, and the program goes on.
  folder.write("keys", " 8woofer\n");
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  char* argv[] = {const_cast<char*>("korvane-replay"), const_cast<char*>("--keys"),
                  const_cast<char*>("keys"),           const_cast<char*>("--screens"),
                  const_cast<char*>("/dev/stdout"),    const_cast<char*>("--printer"),
                  const_cast<char*>("/dev/null"),      nullptr};
  pid_t pid = -1;
  int spawned;
  {
    const FileSizeLimit room(10);
    spawned = posix_spawn(&pid, KORVANE_REPLAY, &actions, &attributes, argv, environ);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(out[1]);
  ASSERT_EQ(spawned, 0);
  std::string screens;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) screens.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_NE(screens.find("\nDISK IS FULL!!"), std::string::npos);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"keys"});  // no temporary file left
}

TEST_F(DiskFaultMatrix, FolderRemovedUnderTheProgram) {
  // The current folder is gone: it lists no driver file, and nothing can be made in it.
  std::filesystem::create_directory("gone");
  std::filesystem::current_path("gone");
  std::filesystem::remove(folder.path() / "gone");
  const std::size_t open = openDescriptors();

  const Outcome load = runProgram(" 7", {}, driverState("OLD", 7, 8, 9));
  expectReported(load, "", "DATA FILE(S) NOT FOUND");
  EXPECT_EQ(rowOf(load.atPause, 2), "THESE ARE THE DRIVER FILES AVAILABLE ON THIS DISK");
  EXPECT_EQ(load.messageRow, 5);
  EXPECT_EQ(load.state.driverName, "OLD");

  const Outcome save = runProgram(" 8woofer\n", {}, driverState("WOOFER", 32.5, 0.35, 4.2));
  expectReported(save, "SAVING DRIVER DATA TO DISK . . .", generic(76));
  EXPECT_EQ(save.state.driverName, "WOOFER");
  EXPECT_EQ(openDescriptors(), open);
  std::filesystem::current_path(folder.path());
}

}  // namespace
}  // namespace korvane::testing
