// The headless runner's key notation.
#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace korvane {
namespace {

std::string x(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

TEST(KeyScript, KeysAndNames) {
  const std::vector<std::string> keys = {"a",   "\r",  "\r",  "\x1b", "\b",   "\t",  x(75), x(77),
                                         x(72), x(80), x(71), x(79),  x(73),  x(81), x(82), x(83),
                                         x(59), x(68), "<",   "A",    "\xc8", x(30), ">"};
  std::string expected;
  for (const std::string& key : keys) expected += key;
  const std::string parsed = parseKeyScript(
      "a\n<Enter><Esc><Bksp><Tab><Left><Right><Up><Down><Home><End><PgUp>"
      "<PgDn><Ins><Del><F1><F10><lt><#65><#200><X:30>>");
  EXPECT_EQ(parsed, expected);
  // Read back one key at a time, the texts come apart as they were.
  std::vector<std::string> readBack;
  for (std::size_t at = 0; at < parsed.size();) readBack.push_back(nextKey(parsed, at));
  EXPECT_EQ(readBack, keys);
  EXPECT_TRUE(parseKeyScript("").empty());
}

TEST(KeyScript, AnythingElseInAngleBracketsIsAnError) {
  for (const char* bad :
       {"<F11>", "<F0>", "<enter>", "<#0>", "<#256>", "<X:300>", "<X:>", "<>", "<Esc", "ab<#6x>"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseKeyScript(bad), KeyScriptError);
  }
}

}  // namespace
}  // namespace korvane
