// korvane-replay: runs the program headless from a key script and records what it shows and prints.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "analysis/analysis.h"
#include "console/console.h"
#include "disk/file_size_limit.h"
#include "disk/posix_disk.h"
#include "platform/analysis_files/analysis_files.h"
#include "platform/headless/file_printer.h"
#include "platform/headless/headless_frontend.h"
#include "platform/headless/key_script.h"
#include "platform/image/image.h"
#include "platform/printer/system_printer.h"
#include "shell/run_program.h"
#include "state/failure.h"

namespace {

using namespace korvane;

// Turns the command line into one Options value, plays a key script through the program, then
// writes the outputs asked for. parseOptions checks every option before run touches a file. run
// then reads and parses the whole script, sets up the printer, the front end and the console that
// uses both, and calls runProgram. The last screen, the picture and the analysis are taken from
// the front end and the DesignState after runProgram returns. Problems travel as exceptions to
// main, which turns them into a message and an exit status.
constexpr const char* kUsage =
    "usage: korvane-replay [--keys FILE] [--screen FILE] [--screens FILE]\n"
    "                      [--image FILE [--image-size WxH]] [--printer FILE]\n"
    "                      [--printer-fault KIND@N]\n"
    "                      [--analysis PREFIX [ANALYSIS OPTION VALUE]...]\n"
    "  KIND is paper-out, io-error or timeout; N counts printer bytes from 1.\n"
    "  The key script (FILE, or standard input) may hold up to 64 MB.\n";

// The options and the key script notation in short; korvane-replay(1) has them in full.
constexpr const char* kHelp =
    "Runs korvane with no screen in the current folder, its keys from a key script.\n"
    "  --keys FILE           the key script; without it, standard input\n"
    "  --screen FILE         the last screen: 25 lines of 80 characters in UTF-8\n"
    "  --screens FILE        the screen at every wait, after a line '--- key' or\n"
    "                        '--- pause N'\n"
    "  --image FILE          the last picture: PNG when FILE ends in .png, else PBM\n"
    "  --image-size WxH      the picture scaled to W x H as the window shows it, in\n"
    "                        grey: PNG when FILE ends in .png, else PGM\n"
    "  --printer FILE        every printer byte; without it, the system's print queue\n"
    "  --printer-fault KIND@N  the printer reports KIND at its Nth byte\n"
    "  --analysis PREFIX     the last design's curves from 10 Hz to 1 kHz as\n"
    "                        PREFIX.frd, .zma (with RE and QES), .csv and .svg\n"
    "Analysis options (each a number above 0; without them item 1's RE and QES\n"
    "where they belong to the design, 1 W, one port of item 6's last tube):\n"
    "  --re OHMS  --qes Q  --power WATTS  --volts V  --cone-diameter INCHES\n"
    "  --cone-area CM2  --xmax MM  --port-diameter INCHES  --ports N\n"
    "  --port-limit M/S (17 unless given)\n"
    "Key script: each character is one key as typed, a line feed is Enter, and\n"
    "  <Enter> <Esc> <Bksp> <Tab> <Left> <Right> <Up> <Down> <Home> <End>\n"
    "  <PgUp> <PgDn> <Ins> <Del> <F1> .. <F10>   the keys of those names\n"
    "  <lt>      the character <\n"
    "  <#N>      the ordinary key with character code N (1 to 255)\n"
    "  <X:N>     the extended key with scan code N (0 to 255)\n"
    "  For example ' 5' and a line feed: the title's key, item 5, then Enter.\n"
    "The run ends at menu item 9 or where the script runs out. Exit status 0; 2 for\n"
    "a usage error or --analysis after a script that made no design; 1 for anything\n"
    "else. See korvane-replay(1).\n";

// An empty optional means the option was not given, which is different from an option given with
// an empty value.
struct Options {
  std::optional<std::string> keys, screen, screens, image, printer, analysis;
  // These defaults stand for no fault asked for; parseFault stores both or throws, and never
  // stores a count of 0.
  PrinterStatus fault = PrinterStatus::kReady;
  std::uint64_t faultAt = 0;
  int imageWidth = 0;  // both above 0 when --image-size asks for the picture scaled
  int imageHeight = 0;
  AnalysisInputs inputs;
  std::string analysisOption;  // the first analysis option given, which needs --analysis
};

// The analysis options that take a figure, and where each goes.
struct FigureOption {
  const char* name;
  // A pointer to member, so one table row can say which input a value goes to; the field must be a
  // plain double.
  double AnalysisInputs::*field;
};
// --ports is not in this table because it takes a whole number; parseAnalysisOption handles it by
// name.
constexpr FigureOption kFigureOptions[] = {
    {"--re", &AnalysisInputs::re},
    {"--qes", &AnalysisInputs::qes},
    {"--power", &AnalysisInputs::powerW},
    {"--volts", &AnalysisInputs::volts},
    {"--cone-diameter", &AnalysisInputs::coneDiameterIn},
    {"--cone-area", &AnalysisInputs::coneAreaCm2},
    {"--xmax", &AnalysisInputs::xmaxMm},
    {"--port-diameter", &AnalysisInputs::portDiameterIn},
    {"--port-limit", &AnalysisInputs::portSpeedLimitMs},
};

// Not derived from std::exception, so main needs its own handler for it, the one that also prints
// the usage text.
struct UsageError {
  std::string message;
};

// Splits the text at the first '@': "io-error@120" gives kIoError at byte 120. Without an '@',
// substr takes the whole text as the kind, so a known kind on its own gets as far as the complaint
// about the count.
void parseFault(const std::string& text, Options& options) {
  const auto at = text.find('@');
  const std::string kind = text.substr(0, at);
  if (kind == "paper-out") {
    options.fault = PrinterStatus::kPaperOut;
  } else if (kind == "io-error") {
    options.fault = PrinterStatus::kIoError;
  } else if (kind == "timeout") {
    options.fault = PrinterStatus::kTimeout;
  } else {
    throw UsageError{"unknown printer fault '" + kind + "'"};
  }
  const std::string count = at == std::string::npos ? "" : text.substr(at + 1);
  char* end = nullptr;
  // strtoull reports overflow only through errno and does not clear it on success, so an older
  // error would otherwise look like a bad count.
  errno = 0;
  const unsigned long long n = std::strtoull(count.c_str(), &end, 10);
  // strtoull accepts "-1" and wraps it to a huge value, hence the test of the first character. The
  // test of *end refuses trailing text, as in "12x", and n == 0 is refused because bytes are
  // counted from 1.
  if (count.empty() || count[0] == '-' || *end != '\0' || errno != 0 || n == 0) {
    throw UsageError{"--printer-fault needs KIND@N with N a whole number from 1"};
  }
  options.faultAt = n;
}

void parseImageSize(const std::string& text, Options& options) {
  const char* end = text.data() + text.size();
  // Reads the width and leaves times at the first character after it. For "1280x960" that is the
  // 'x', and the height is read from the next character to the end. The test against end must come
  // before *times is read; "1280x" fails later because no digits are left for the height.
  const auto [times, widthError] = std::from_chars(text.data(), end, options.imageWidth);
  bool good = widthError == std::errc{} && times != end && (*times == 'x' || *times == 'X');
  if (good) {
    const auto [stop, heightError] = std::from_chars(times + 1, end, options.imageHeight);
    good = heightError == std::errc{} && stop == end;
  }
  // A bound on the area keeps a mistyped size from asking for gigabytes.
  constexpr long kMostPixels = 1L << 26;
  // The sides are tested before the area, since two negative sides would give a positive product.
  // The cast makes the multiplication a long one instead of int. The limit is 67108864 pixels and
  // is itself allowed, so 8192x8192 passes and 8193x8192 does not.
  if (!good || options.imageWidth < 1 || options.imageHeight < 1 ||
      static_cast<long>(options.imageWidth) * options.imageHeight > kMostPixels) {
    throw UsageError{"--image-size needs WxH, two whole numbers from 1, such as 1280x960"};
  }
}

// The whole text as a number with a point: from_chars, which knows no locale, where the C++
// library reads doubles with it; else strtod, which reads a point in the C locale the runner
// never leaves (the browser build's library).
bool readNumber(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  // Succeeds only when the number reaches the end of the text, so "6.5in" is refused. "inf" and
  // "nan" do count as numbers here; parseFigure turns them away.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc{} && stop == end;
#else
  char* stop = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &stop);
  // The empty text needs its own test: strtod then leaves stop at the start, which is also the
  // end. errno catches values out of range.
  return !text.empty() && errno == 0 && stop == end;
#endif
}

double parseFigure(const std::string& name, const std::string& text) {
  double value = 0;
  // isfinite is needed beside the comparison because value <= 0 is false for NaN, which would
  // otherwise pass.
  if (!readNumber(text, value) || !std::isfinite(value) || value <= 0) {
    throw UsageError{name + " needs a number above 0, such as 6.5"};
  }
  return value;
}

int parsePortCount(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // "2.5" is refused because reading stops at the point, and a number too large for int comes back
  // as an error.
  if (error != std::errc{} || stop != end || value < 1) {
    throw UsageError{"--ports needs a whole number from 1"};
  }
  return value;
}

// True when name is an analysis option, whose value is then stored.
bool parseAnalysisOption(const std::string& name, const std::string& value, Options& options) {
  if (name == "--ports") {
    options.inputs.portCount = parsePortCount(value);
  } else {
    const FigureOption* option = nullptr;
    for (const FigureOption& candidate : kFigureOptions) {
      if (name == candidate.name) option = &candidate;
    }
    // Returns before anything is stored, so parseOptions can report the name as unknown.
    if (option == nullptr) return false;
    options.inputs.*(option->field) = parseFigure(name, value);
  }
  // Only the first name is kept; parseOptions quotes it when --analysis is absent.
  if (options.analysisOption.empty()) options.analysisOption = name;
  return true;
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help") {
      std::cout << kUsage << kHelp;
      std::exit(0);
    }
    // Every option except --help takes a value, so this test comes before the name is looked at.
    // The next argument is taken as the value whatever it looks like, and a repeated option keeps
    // its last value.
    if (i + 1 >= argc) throw UsageError{"missing value after " + name};
    const std::string value = argv[++i];
    if (name == "--keys") {
      options.keys = value;
    } else if (name == "--screen") {
      options.screen = value;
    } else if (name == "--screens") {
      options.screens = value;
    } else if (name == "--image") {
      options.image = value;
    } else if (name == "--printer") {
      options.printer = value;
    } else if (name == "--image-size") {
      parseImageSize(value, options);
    } else if (name == "--printer-fault") {
      parseFault(value, options);
    } else if (name == "--analysis") {
      options.analysis = value;
    } else if (!parseAnalysisOption(name, value, options)) {
      throw UsageError{"unknown option " + name};
    }
  }
  // These two checks wait until the loop is done so that the options may come in any order. A
  // width above 0 shows that --image-size was given, since parseImageSize refuses anything
  // smaller.
  if (options.imageWidth > 0 && !options.image) {
    throw UsageError{"--image-size belongs to --image FILE"};
  }
  if (!options.analysisOption.empty() && !options.analysis) {
    throw UsageError{options.analysisOption + " belongs to --analysis PREFIX"};
  }
  return options;
}

// --analysis asked for what the run did not leave: a design, or inputs that fit it.
struct NothingToAnalyse {
  std::string message;
};

void writeAnalysis(const Options& options, const DesignState& state) {
  if (state.lastModel.model == ResponseModel::kNone) {
    throw NothingToAnalyse{
        "--analysis: the key script made no design (no response curve was "
        "computed), so there is nothing to analyse"};
  }
  // An empty string means the inputs fit the design; otherwise the text becomes the message.
  const std::string problem = inputProblem(state.lastModel, options.inputs);
  if (!problem.empty()) throw NothingToAnalyse{"--analysis: " + problem};
  std::optional<Analysis> analysis;
  try {
    analysis = analyzeLastDesign(state, options.inputs);
  } catch (const Failure& failure) {
    // Rethrown as a runtime_error so that main ends with status 1, where NothingToAnalyse gives 2.
    throw std::runtime_error("--analysis: the design's figures are out of range (error " +
                             std::to_string(failure.code) + ")");
  }
  writeAnalysisFiles(*analysis, *options.analysis);
}

// A script that cannot be read to its end (a folder, a read error) ends the run rather than
// playing as far as it was read.
std::string readKeys(const Options& options) {
  const std::string name = options.keys ? *options.keys : "from standard input";
  std::ifstream file;
  if (options.keys) {
    file.open(*options.keys, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read key script " + name);
  }
  std::istream& in = options.keys ? static_cast<std::istream&>(file) : std::cin;
  std::string script = readKeyScript(in);
  // bad() is set by a read error but not by an ordinary end of input, so a complete script passes.
  if (in.bad()) throw std::runtime_error("cannot read key script " + name);
  return script;
}

void writeScreen(const Display& display, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (int row = 1; row <= kGridRows; ++row) out << screenRow(display, row) << '\n';
  // The flush pushes buffered text out so that a failed write shows here. A failed open is caught
  // here too, because the stream stays in its failed state through the loop.
  if (!out.flush()) throw std::runtime_error("cannot write screen file " + path);
}

int run(const Options& options) {
  // Done before any output is opened, so a script that cannot be read or parsed leaves an existing
  // screens file untouched.
  std::string keys = parseKeyScript(readKeys(options));
  std::ofstream screens;
  if (options.screens) {
    screens.open(*options.screens, std::ios::binary);
    if (!screens) throw std::runtime_error("cannot write screens file " + *options.screens);
  }
  // Exactly one of these two is filled. The file port keeps its own type because close() is called
  // on it after the run.
  std::unique_ptr<FilePrinterPort> file;
  std::unique_ptr<PrinterPort> system;
  if (options.printer) {
    file = std::make_unique<FilePrinterPort>(*options.printer, options.fault, options.faultAt);
  } else {
    system = makeSystemPrinter();
  }
  PrinterPort& printer = file ? *file : *system;
  // The front end gets the address of screens, which is declared earlier and so outlives it; null
  // means no record of the waits was asked for.
  HeadlessFrontend frontend(std::move(keys), options.screens ? &screens : nullptr);
  Console con(frontend, printer);
  DesignState state;
  PosixDisk disk;
  runProgram(con, disk, state);
  if (file) file->close();
  if (options.screen) writeScreen(frontend.lastShown(), *options.screen);
  const Canvas& picture = frontend.lastShown().canvas;
  // True when no picture was asked for, so *options.image is used only when it is set.
  const bool written =
      !options.image ||
      (options.imageWidth > 0
           ? writeScaledImage(picture, options.imageWidth, options.imageHeight, *options.image)
           : writeImage(picture, *options.image));
  if (!written) {
    // errno must still be the writer's, so put no call that could change it between the write and
    // this line.
    throw std::runtime_error("cannot write image " + *options.image + ": " + std::strerror(errno));
  }
  if (options.screens && !screens.flush()) throw std::runtime_error("cannot write screens file");
  // Comes last, so the other outputs are already written if the analysis throws.
  if (options.analysis) writeAnalysis(options, state);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ignoreFileSizeSignal();
  try {
    return run(parseOptions(argc, argv));
  } catch (const UsageError& error) {
    std::cerr << "korvane-replay: " << error.message << '\n' << kUsage;
    return 2;
  } catch (const KeyScriptError& error) {
    std::cerr << "korvane-replay: " << error.what() << '\n';
    return 2;
  } catch (const NothingToAnalyse& error) {
    std::cerr << "korvane-replay: " << error.message << '\n';
    return 2;
  } catch (const std::exception& error) {
    // The general handler stays last, so that the more specific ones above get their exceptions
    // first.
    std::cerr << "korvane-replay: " << error.what() << '\n';
    return 1;
  }
}
