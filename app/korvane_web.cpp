// korvane in a web page: the program with the browser front end, the page's printer and the
// page's disk (src/platform/web/page keeps their side).
#include <cstdio>
#include <exception>

#include "console/console.h"
#include "platform/web/design_watch.h"
#include "platform/web/web_disk.h"
#include "platform/web/web_frontend.h"
#include "platform/web/web_printer.h"
#include "shell/run_program.h"

int main() {
  using namespace korvane;
  DesignState state;
  WebFrontend web;
  // The page's analysis panel follows each new design.
  DesignWatch frontend(web, state);
  WebPrinterPort printer;
  Console con(frontend, printer);
  WebDisk disk;
  try {
    runProgram(con, disk, state);
  } catch (const std::exception& error) {
    // Nothing the program raises gets here; a fault of the page itself (out of memory) does. The
    // page still shows that the program has ended.
    std::fprintf(stderr, "korvane: %s\n", error.what());
    con.finishRun();
  }
  return 0;
}
