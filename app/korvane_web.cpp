// korvane in a web page: the program with the browser front end and the page's printer. The page
// (src/platform/web/page) has mounted the driver-file folder and made it current before main.
#include <cstdio>
#include <exception>

#include "console/console.h"
#include "platform/web/web_frontend.h"
#include "platform/web/web_printer.h"
#include "shell/shell.h"

int main() {
  using namespace korvane;
  WebFrontend frontend;
  WebPrinterPort printer;
  Console con(frontend, printer);
  DesignState state;
  try {
    titleScreen(con, state);
  } catch (const ProgramEnded&) {
  } catch (const std::exception& error) {
    // Nothing the program raises gets here; a fault of the page itself (out of memory) does.
    std::fprintf(stderr, "korvane: %s\n", error.what());
  }
  printer.finishJob();
  frontend.restore();
  return 0;
}
