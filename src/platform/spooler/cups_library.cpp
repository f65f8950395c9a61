// Binding the spooler link's libcups functions at run time.
#include "platform/spooler/cups_library.h"

#include "platform/loader/shared_library.h"

namespace korvane {
namespace {

// libcups' soname since CUPS 1.2.
constexpr char kCupsFileName[] = "libcups.so.2";

// A lookup that fails does not stop the rest: its pointer stays null and the library keeps only
// the first problem, so the table is usable only once problem() is found empty.
CupsLibrary bindAll(SharedLibrary& library) {
  // A member added to CupsLibrary without a bind here stays null, and problem() does not report
  // it.
  CupsLibrary cups{};
  library.bind("cupsSetPasswordCB2", cups.cupsSetPasswordCB2);
  library.bind("cupsServer", cups.cupsServer);
  library.bind("cupsEncryption", cups.cupsEncryption);
  library.bind("cupsUser", cups.cupsUser);
  library.bind("cupsLastError", cups.cupsLastError);
  library.bind("cupsGetNamedDest", cups.cupsGetNamedDest);
  library.bind("cupsGetOption", cups.cupsGetOption);
  library.bind("cupsFreeDests", cups.cupsFreeDests);
  library.bind("cupsDoRequest", cups.cupsDoRequest);
  library.bind("cupsStartDocument", cups.cupsStartDocument);
  library.bind("cupsWriteRequestData", cups.cupsWriteRequestData);
  library.bind("cupsFinishDocument", cups.cupsFinishDocument);
  library.bind("httpConnect2", cups.httpConnect2);
  library.bind("httpSetTimeout", cups.httpSetTimeout);
  library.bind("httpClose", cups.httpClose);
  library.bind("httpGetFd", cups.httpGetFd);
  library.bind("httpAssembleURIf", cups.httpAssembleURIf);
  library.bind("ippPort", cups.ippPort);
  library.bind("ippNewRequest", cups.ippNewRequest);
  library.bind("ippAddString", cups.ippAddString);
  library.bind("ippAddInteger", cups.ippAddInteger);
  library.bind("ippFindAttribute", cups.ippFindAttribute);
  library.bind("ippGetInteger", cups.ippGetInteger);
  library.bind("ippDelete", cups.ippDelete);
  return cups;
}

}  // namespace

const CupsLibrary* loadCups(std::string& problem) {
  // Both statics are set up once, in this order, since binding needs the opened library; a failed
  // load is therefore not retried, and later calls report the same problem.
  static SharedLibrary library(kCupsFileName);
  static const CupsLibrary cups = bindAll(library);
  if (!library.problem().empty()) {
    // With only ippDelete missing, this reads "cannot load libcups: no ippDelete in the library".
    problem = "cannot load libcups: " + library.problem();
    return nullptr;
  }
  // The table is static, so a link may keep this pointer across reconnects.
  return &cups;
}

}  // namespace korvane
