// korvane: the program in a window where a display can be opened, otherwise in the terminal.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "console/console.h"
#include "disk/file_size_limit.h"
#include "disk/posix_disk.h"
#include "platform/analysis_files/analysis_files.h"
#include "platform/printer/system_printer.h"
#include "platform/terminal/terminal_frontend.h"
#include "shell/run_program.h"
#ifdef KORVANE_HAVE_WINDOW
#include "platform/window/window_frontend.h"
#endif

namespace {

using namespace korvane;

constexpr char kUsage[] = "usage: korvane [--window | --terminal | --help | --version]\n";
constexpr char kHelp[] =
    "Designs loudspeaker enclosures: driver parameters, vented and sealed boxes, their\n"
    "dimensions, port tubes and predicted response.\n"
    "\n"
    "  --window    run in a window (needs a display)\n"
    "  --terminal  run in this terminal (80 x 25 or larger)\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "\n"
    "Without an option it opens a window when there is a display, otherwise it runs in the\n"
    "terminal. Driver files (NAME.DRI) and screenshots (SCREEN01.PNG, ...; the PrtSc key in the\n"
    "window) are kept in the current folder; reports go to the default print queue.\n"
    "F12 writes the last design's curves from 10 Hz to 1 kHz there as DESIGN01.FRD, .ZMA,\n"
    ".CSV and .SVG (then DESIGN02, ...). Alt+Enter switches the window to full screen and\n"
    "back. See korvane(1).\n";

enum class Choice { kAny, kWindow, kTerminal };

// Not derived from std::exception, so main needs a handler of its own for it; that handler adds
// the usage line and returns 2.
struct UsageError {
  std::string message;
};

// A clear reason to stop, for standard error, with exit status 1.
struct CannotStart {
  std::string message;
};

Choice parseArguments(int argc, char** argv) {
  Choice choice = Choice::kAny;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    Choice wanted;
    // Arguments are handled left to right, so --help acts only if everything before it was
    // accepted. Exiting from inside the loop is possible because no front end is open yet.
    if (argument == "--help") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      std::exit(0);
    } else if (argument == "--version") {
      std::puts("korvane " KORVANE_VERSION);
      std::exit(0);
    } else if (argument == "--window") {
      wanted = Choice::kWindow;
    } else if (argument == "--terminal") {
      wanted = Choice::kTerminal;
    } else {
      throw UsageError{"unknown argument '" + argument + "'"};
    }
    // Repeating an option is accepted: '--window --window' leaves choice equal to wanted, while
    // '--window --terminal' arrives here with kWindow against kTerminal and throws.
    if (choice != Choice::kAny && choice != wanted) {
      throw UsageError{"--window and --terminal exclude each other"};
    }
    choice = wanted;
  }
  return choice;
}

bool haveTerminal() {
  return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

// The window when SDL2 is built in and a display opens (unless the terminal is asked for), else
// the terminal when standard input and output are one.
// F12 is given what it writes the exports of.
std::unique_ptr<Frontend> chooseFrontend(Choice choice, const ExportKeyAction& exportDesign) {
  std::string windowProblem = "this korvane was built without the window (SDL2)";
#ifdef KORVANE_HAVE_WINDOW
  if (choice != Choice::kTerminal) {
    if (std::unique_ptr<Frontend> window = WindowFrontend::open(windowProblem, exportDesign))
      return window;
  }
#endif
  if (choice == Choice::kWindow) throw CannotStart{"cannot open a window: " + windowProblem};
  if (haveTerminal()) return std::make_unique<TerminalFrontend>(exportDesign);
  if (choice == Choice::kTerminal) {
    throw CannotStart{"--terminal needs standard input and output to be a terminal"};
  }
  throw CannotStart{"needs a display for its window or a terminal to run in (" + windowProblem +
                    "; standard input and output are not a terminal)"};
}

int run(Choice choice) {
  DesignState state;
  // F12 in the window and the terminal: the last design's exports in the current folder. The
  // front end calls it while the program waits for a key, so the record is as the keys left it.
  const ExportKeyAction exportDesign = [&state] { return saveDesignExports(state, "."); };
  std::unique_ptr<Frontend> frontend = chooseFrontend(choice, exportDesign);
  // Ctrl+C and the window's close end the program while a print waits on the spooler too.
  std::unique_ptr<PrinterPort> printer =
      makeSystemPrinter([&frontend] { return frontend->endRequested(); });
  Console con(*frontend, *printer);
  PosixDisk disk;
  runProgram(con, disk, state);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ignoreFileSizeSignal();
  try {
    return run(parseArguments(argc, argv));
  } catch (const UsageError& error) {
    std::fprintf(stderr, "korvane: %s\n%s", error.message.c_str(), kUsage);
    return 2;
  } catch (const CannotStart& error) {
    std::fprintf(stderr, "korvane: %s\n", error.message.c_str());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "korvane: %s\n", error.what());
    return 1;
  }
}
