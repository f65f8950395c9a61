// The libcups functions the spooler link calls, taken from libcups on the first connection, so a
// run that never prints never maps libcups and the libraries it links (TLS, Kerberos, Avahi).
#pragma once

#include <cups/cups.h>

#include <string>

namespace korvane {

struct CupsLibrary {
  decltype(&::cupsSetPasswordCB2) cupsSetPasswordCB2;
  decltype(&::cupsServer) cupsServer;
  decltype(&::cupsEncryption) cupsEncryption;
  decltype(&::cupsUser) cupsUser;
  decltype(&::cupsLastError) cupsLastError;
  decltype(&::cupsGetNamedDest) cupsGetNamedDest;
  decltype(&::cupsGetOption) cupsGetOption;
  decltype(&::cupsFreeDests) cupsFreeDests;
  decltype(&::cupsDoRequest) cupsDoRequest;
  decltype(&::cupsStartDocument) cupsStartDocument;
  decltype(&::cupsWriteRequestData) cupsWriteRequestData;
  decltype(&::cupsFinishDocument) cupsFinishDocument;
  decltype(&::httpConnect2) httpConnect2;
  decltype(&::httpSetTimeout) httpSetTimeout;
  decltype(&::httpClose) httpClose;
  decltype(&::httpGetFd) httpGetFd;
  decltype(&::httpAssembleURIf) httpAssembleURIf;
  decltype(&::ippPort) ippPort;
  decltype(&::ippNewRequest) ippNewRequest;
  decltype(&::ippAddString) ippAddString;
  decltype(&::ippAddInteger) ippAddInteger;
  decltype(&::ippFindAttribute) ippFindAttribute;
  decltype(&::ippGetInteger) ippGetInteger;
  decltype(&::ippDelete) ippDelete;
};

// Loads libcups on the first call and gives its functions, the same on every later call; null,
// with the reason in problem, when the library or one of the functions is missing. Never throws.
const CupsLibrary* loadCups(std::string& problem);

}  // namespace korvane
