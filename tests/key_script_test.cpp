// The headless runner's key notation.
#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace korvane {
namespace {

// An extended key is two characters, a zero and then its scan code. The braces build the string
// from characters, since a C string would stop at the zero.
std::string x(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

TEST(KeyScript, KeysAndNames) {
  // A raw line break and <Enter> both become a carriage return. A '>' outside a tag stands for
  // itself, while '<' has to be written <lt>.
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
  // nextKey moves the position past the key it returns, two characters for an extended key, and
  // the loop relies on that to end.
  for (std::size_t at = 0; at < parsed.size();) readBack.push_back(nextKey(parsed, at));
  EXPECT_EQ(readBack, keys);
  EXPECT_TRUE(parseKeyScript("").empty());
}

// The cases show that names are case-sensitive, function keys stop at F10, and character codes run
// from 1 to 255. A missing number, stray letters after digits and an unclosed bracket are refused
// too.
TEST(KeyScript, AnythingElseInAngleBracketsIsAnError) {
  for (const char* bad :
       {"<F11>", "<F0>", "<enter>", "<#0>", "<#256>", "<X:300>", "<X:>", "<>", "<Esc", "ab<#6x>"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseKeyScript(bad), KeyScriptError);
  }
}

std::string errorOf(std::string_view script) {
  try {
    parseKeyScript(script);
  } catch (const KeyScriptError& error) {
    return error.what();
  }
  // No error gives an empty text, which matches none of the expected messages, so a script wrongly
  // accepted fails the comparison.
  return "";
}

TEST(KeyScript, AnUnknownKeyIsNamedEscapedAndCut) {
  const struct {
    std::string_view script;
    const char* shown;
  } cases[] = {
      {"<\x1b]0;TITLE\a\x1b[2J\\\xff>", "<\\x1B]0;TITLE\\x07\\x1B[2J\\\\\\xFF>"},
      {"< ~\x7f\x1f\x80>", "< ~\\x7F\\x1F\\x80>"},  // printable ASCII ends at the tilde
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(errorOf(c.script), std::string("unknown key ") + c.shown + " in key script");
  }
  EXPECT_EQ(errorOf("<" + std::string(40, 'A') + ">"),
            "unknown key <" + std::string(40, 'A') + "> in key script");
  // Exactly 40 characters are shown whole; from the 41st on, the name is cut and dots take the
  // place of the rest.
  EXPECT_EQ(errorOf("<" + std::string(41, 'A') + "\n" + std::string(100000, 'A') + ">"),
            "unknown key <" + std::string(40, 'A') + "...> in key script");
}

// A stream of count zero bytes that holds none of them.
class Zeros : public std::streambuf {
 public:
  explicit Zeros(std::size_t count) : left_(count) {}

 private:
  int_type underflow() override {
    if (left_ == 0) return traits_type::eof();
    const std::size_t n = std::min(left_, sizeof chunk_);
    left_ -= n;
    // The same 4096 zero bytes are offered again for each refill, so a 64-megabyte stream costs
    // the source almost no memory. The last refill may be shorter.
    setg(chunk_, chunk_, chunk_ + n);
    // This is the first character of the refilled buffer, as underflow must return; it differs
    // from the end-of-file value.
    return 0;
  }
  char chunk_[4096] = {};
  std::size_t left_;
};

TEST(KeyScript, AScriptIsReadUpTo64MegabytesAndNoFurther) {
  Zeros most(kMaxKeyScriptBytes);
  std::istream atLimit(&most);
  EXPECT_EQ(readKeyScript(atLimit).size(), kMaxKeyScriptBytes);

  Zeros tooMany(kMaxKeyScriptBytes + 1);
  std::istream overLimit(&tooMany);
  EXPECT_THROW(readKeyScript(overLimit), KeyScriptError);
}

}  // namespace
}  // namespace korvane
