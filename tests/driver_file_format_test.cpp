// The driver file's text without a screen or a disk: the lines written, the field reader's rules,
// the path of a typed name and the listing cell.
#include "driver/driver_file_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "driver/driver_listing.h"
#include "state/failure.h"
#include "support/drivers.h"

namespace korvane::testing {
namespace {

// Driver files are checked here purely as bytes in memory, in both directions. Writing turns a
// state into four lines that carry their own line ends, so putting them together gives the exact
// file contents. Reading pulls those contents one byte at a time through a FieldReader into a
// state, and a failure comes back as a code beside whatever was already stored. The round trip
// joins the two halves, so a change to quoting or number forms on one side has to suit the other.
// The path and listing checks stand apart and compare plain strings.
std::string joined(const std::array<std::string, 4>& lines) {
  return lines[0] + lines[1] + lines[2] + lines[3];
}

// Reads the four fields from bytes into state; the failure code, if any.
std::optional<std::int16_t> readFields(const std::string& bytes, DesignState& state) {
  std::size_t next = 0;
  // The source gives -1 at the end, and again on every later call. The cast to unsigned char keeps
  // byte 255 from turning into -1 where char is signed.
  FieldReader reader(
      [&] { return next < bytes.size() ? static_cast<unsigned char>(bytes[next++]) : -1; });
  try {
    // Fields are stored in state as reading goes on, so after a failure the caller can see how far
    // it got.
    readDriverFields(reader, state);
  } catch (const Failure& failure) {
    return failure.code;
  }
  return std::nullopt;
}

// Numbers have a blank or minus sign in front and a blank behind, with no zero before the point;
// 0.05 becomes 5E-002. Leading blanks force quotes because the reader drops them, but trailing
// ones do not because it keeps them.
TEST(DriverFileLines, PlainFormsEachEndedByCrLf) {
  const struct {
    DesignState state;
    const char* bytes;
  } cases[] = {
      {driverState("WOOFER", 32.5, 0.35, 4.2), "WOOFER\r\n 32.5 \r\n .35 \r\n 4.2 \r\n"},
      {driverState("", 0, 0, 0), "\r\n 0 \r\n 0 \r\n 0 \r\n"},
      {driverState("X", 30, 0.05, -1.5), "X\r\n 30 \r\n 5E-002 \r\n-1.5 \r\n"},
      {driverState("X", 1e16, 1.0 / 3, -0.001),
       "X\r\n 1E+016 \r\n .3333333333333333 \r\n-1E-003 \r\n"},
      {driverState("TWO  BLANKS  ", 1, 2, 3), "TWO  BLANKS  \r\n 1 \r\n 2 \r\n 3 \r\n"},
      {driverState("A\"B", 1, 2, 3), "A\"B\r\n 1 \r\n 2 \r\n 3 \r\n"},
      // Names the reader would cut are quoted; a quoted name never holds a quote.
      {driverState("AB, CD", 32.5, 0.35, 4.2), "\"AB, CD\"\r\n 32.5 \r\n .35 \r\n 4.2 \r\n"},
      {driverState("AB\r\nCD", 1, 2, 3), "\"AB\r\nCD\"\r\n 1 \r\n 2 \r\n 3 \r\n"},
      {driverState("  LEAD", 1, 2, 3), "\"  LEAD\"\r\n 1 \r\n 2 \r\n 3 \r\n"},
      {driverState("A\"B,C", 1, 2, 3), "A\"B,C\r\n 1 \r\n 2 \r\n 3 \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(joined(driverFileLines(c.state)), c.bytes);
  }
}

// The lines take 8, 8, 7 and 7 bytes, each with its blanks and CR LF.
TEST(DriverFileLines, WooferFileIsThirtyBytes) {
  EXPECT_EQ(joined(driverFileLines(driverState("WOOFER", 32.5, 0.35, 4.2))).size(), 30u);
}

// The names cover both quoted and bare forms, and 255 characters is the longest a field can hold.
// The numbers are compared exactly, so their text must carry enough digits to give back the same
// double.
TEST(DriverFileLines, EveryWrittenDriverReadsBackWhole) {
  for (const DesignState& written :
       {driverState("WOOFER", 32.5, 0.35, 4.2), driverState("AB, CD", 1, 2, 3),
        driverState("A\nB", -7, 0.05, 1e20), driverState("", 0, 0, 0),
        driverState(" LEAD", 1, 2, 3),
        driverState(std::string(255, 'N'), 123456.789, 1e-300, -4.5e300)}) {
    SCOPED_TRACE(written.driverName);
    DesignState read;
    EXPECT_EQ(readFields(joined(driverFileLines(written)), read), std::nullopt);
    EXPECT_EQ(read.driverName, written.driverName);
    EXPECT_EQ(read.fs, written.fs);
    EXPECT_EQ(read.qts, written.qts);
    EXPECT_EQ(read.vas, written.vas);
  }
}

// The end of the file may close a number but not a name: "3" at the end is read, while "WOOFER"
// without a line end fails and leaves the old name. Text that is not a number counts as 0, as the
// "CD" left over from an unquoted "AB, CD" does, and the later values then move along by one
// field.
TEST(FieldReader, FieldRules) {
  // A field stops at 255 characters without waiting for a separator, so 255 letters followed by
  // "12" give a full name and then the number 12.
  const std::string a255(255, 'A');
  const struct {
    const char* rule;
    std::string bytes;
    // Empty when all four fields were read. An overflow does not stop the reading: the fields
    // after it are still stored and the code is reported at the end, unless the file runs out
    // first, which takes precedence.
    std::optional<std::int16_t> code;
    std::string name;  // "OLD" and 1, 2, 3 are the values held before
    // After a failure these mix new and old values: "W\r\n5\r\n6\r\n   " stores 5 and 6 and leaves
    // the old 3, since blanks alone are no field.
    double fs, qts, vas;
  } cases[] = {
      {"the written form", "WOOFER\r\n 32.5 \r\n .35 \r\n 4.2 \r\n", {}, "WOOFER", 32.5, .35, 4.2},
      {"line feeds", "WOOFER\n32.5\n.35\n4.2\n", {}, "WOOFER", 32.5, .35, 4.2},
      {"carriage returns", "WOOFER\r32.5\r.35\r4.2\r", {}, "WOOFER", 32.5, .35, 4.2},
      {"LF CR", "WOOFER\n\r32.5\n\r.35\n\r4.2", {}, "WOOFER", 32.5, .35, 4.2},
      {"CR and many LFs", "WOOFER\r\n\n\n32.5\r\n\n.35\r4.2", {}, "WOOFER", 32.5, .35, 4.2},
      {"LF CR and many LFs", "WOOFER\n\r\n\n32.5\n.35\n4.2", {}, "WOOFER", 32.5, .35, 4.2},
      {"an empty line is an empty field", "W\r\n32.5\r\n\r\n.35\r\n", {}, "W", 32.5, 0, .35},
      {"commas", "WOOFER,32.5,.35,4.2", {}, "WOOFER", 32.5, .35, 4.2},
      {"blanks and tabs after fields", "W \t,32.5 \t\r\n.35\t \n4.2", {}, "W \t", 32.5, .35, 4.2},
      {"leading blanks lost, trailing kept",
       "   WOOFER  \r\n1\r\n2\r\n3\r\n",
       {},
       "WOOFER  ",
       1,
       2,
       3},
      {"quoted name with a comma",
       "\"AB, CD\"\r\n32.5\r\n.35\r\n4.2\r\n",
       {},
       "AB, CD",
       32.5,
       .35,
       4.2},
      {"quoted name over a line end", "\"AB\r\nCD\"\r\n1\r\n2\r\n3\r\n", {}, "AB\r\nCD", 1, 2, 3},
      {"blanks and tabs after the quote", "\"AB\" \t,1,2,3", {}, "AB", 1, 2, 3},
      {"text after the quote starts the next field",
       "\"AB\"CD\r\n32.5\r\n.35\r\n",
       {},
       "AB",
       0,
       32.5,
       .35},
      {"unquoted comma shifts the numbers",
       "AB, CD\r\n 32.5 \r\n .35 \r\n 4.2 \r\n",
       {},
       "AB",
       0,
       32.5,
       .35},
      {"blank ends a number", "W\r\n32 5\r\n7\r\n", {}, "W", 32, 5, 7},
      {"tab is collected", "W\r\n3\t2\r\n\t4\r\n5", {}, "W", 3, 0, 5},
      {"exponent forms", "W\r\n 5E-002 \r\n-1E-003 \r\n 1E+016 \r\n", {}, "W", .05, -.001, 1e16},
      {"last number at the end of the file", "W\r\n1\r\n2\r\n3", {}, "W", 1, 2, 3},
      {"255 characters, the rest starts the next field",
       a255 + "12\r\n3\r\n4\r\n",
       {},
       a255,
       12,
       3,
       4},
      {"255 quoted characters and the quote",
       "\"" + a255 + "\"\r\n1\r\n2\r\n3\r\n",
       {},
       a255,
       1,
       2,
       3},
      {"255 quoted characters and more", "\"" + a255 + "12\"\r\n3\r\n4\r\n", {}, a255, 12, 3, 4},
      {"a number field of 255 characters",
       "W\r\n" + std::string(255, '0') + "7\r\n8\r\n",
       {},
       "W",
       0,
       7,
       8},
      {"byte 26 ends the file",
       "W\r\n1\r\n2\r\n3\x1a"
       "9\r\n",
       {},
       "W",
       1,
       2,
       3},
      {"byte 26 before the last fields",
       "W\r\n1\r\n\x1a"
       "2\r\n3\r\n",
       kInputPastEnd, "W", 1, 2, 3},
      {"name only", "WOOFER\r\n", kInputPastEnd, "WOOFER", 1, 2, 3},
      {"name without its line end", "WOOFER", kInputPastEnd, "OLD", 1, 2, 3},
      {"unclosed quote", "\"WOOFER\r\n32.5\r\n", kInputPastEnd, "OLD", 1, 2, 3},
      {"empty file", "", kInputPastEnd, "OLD", 1, 2, 3},
      {"blanks only", "   ", kInputPastEnd, "OLD", 1, 2, 3},
      {"byte 26 first", "\x1aWOOFER\r\n", kInputPastEnd, "OLD", 1, 2, 3},
      {"blanks before the end", "W\r\n5\r\n6\r\n   ", kInputPastEnd, "W", 5, 6, 3},
      {"a number beyond the double range", "W\r\n999999999999999999E300\r\n7\r\n8\r\n", kOverflow,
       "W", 1, 7, 8},
      {"negative too", "W\r\n7\r\n8\r\n-999999999999999999E300", kOverflow, "W", 7, 8, 3},
      {"a short file wins over an overflow", "W\r\n999999999999999999E300\r\n", kInputPastEnd, "W",
       1, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    DesignState state = driverState("OLD", 1, 2, 3);
    // The resistance is not in the file, so it must come through every case unchanged, failed or
    // not.
    state.re = 4;
    EXPECT_EQ(readFields(c.bytes, state), c.code);
    EXPECT_EQ(state.driverName, c.name);
    EXPECT_EQ(state.fs, c.fs);
    EXPECT_EQ(state.qts, c.qts);
    EXPECT_EQ(state.vas, c.vas);
    EXPECT_EQ(state.re, 4);
  }
}

TEST(FieldReader, ReadsNothingAfterByte26) {
  // The literal is split after \x1a because a hex escape takes in all hex digits that follow, so
  // an unsplit "\x1a2" would be a different escape.
  const std::string bytes =
      "W\r\n1\r\n\x1a"
      "2\r\n3\r\n";
  std::size_t next = 0;
  // This source has no end check; next counts the bytes taken, so any read beyond byte 26 shows in
  // it.
  FieldReader reader([&] { return static_cast<unsigned char>(bytes[next++]); });
  EXPECT_EQ(reader.textField(), "W");
  EXPECT_EQ(reader.numericField(), 1);
  EXPECT_THROW(reader.numericField(), Failure);
  // The second attempt must fail from the remembered end, without asking for another byte.
  EXPECT_THROW(reader.numericField(), Failure);
  // "W\r\n" and "1\r\n" are six bytes and byte 26 is the seventh.
  EXPECT_EQ(next, 7u);
}

// Only what follows the last slash is changed, extension included, so "Sub/woofer.DRI" keeps its
// folder as typed. Bytes outside a..z stay as they are, which leaves the two UTF-8 bytes in
// "caf\xc3\xa9" whole.
TEST(DriverFilePath, CapitalsInTheFileNameOnly) {
  const struct {
    const char* typed;
    const char* path;
  } cases[] = {
      {"woofer.DRI", "WOOFER.DRI"},
      {"Mixed-case_1 x.DRI", "MIXED-CASE_1 X.DRI"},
      {"Sub/woofer.DRI", "Sub/WOOFER.DRI"},
      {"a/b/c.dri.DRI", "a/b/C.DRI.DRI"},
      {"/tmp/x.DRI", "/tmp/X.DRI"},
      {"caf\xc3\xa9.DRI", "CAF\xc3\xa9.DRI"},
      // Every small letter, and the characters just outside a..z and A..Z, which stay.
      {"`abcdefghijklmnopqrstuvwxyz{.DRI", "`ABCDEFGHIJKLMNOPQRSTUVWXYZ{.DRI"},
      {"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[.DRI", "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[.DRI"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(driverFilePath(c.typed), c.path);
  }
}

// A cell is 8 characters of name, 4 of extension with its dot, and 6 that hold "<DIR> " or blanks.
// A name over 8 is cut to 7 and a "~", so SUBWOOFER becomes SUBWOOF~ while 12345678 fits. The last
// dot starts the extension, and letters keep their case, unlike in driverFilePath.
TEST(ListingCell, EighteenCharacters) {
  const struct {
    const char* name;
    bool isDirectory;
    const char* cell;
  } cases[] = {
      {"WOOFER.DRI", false, "WOOFER  .DRI      "},
      {"A.DRI", false, "A       .DRI      "},
      {"12345678.DRI", false, "12345678.DRI      "},
      {"SUBWOOFER.DRI", false, "SUBWOOF~.DRI      "},
      {"woofer.dri", false, "woofer  .dri      "},
      {"A.B.DRI", false, "A.B     .DRI      "},
      {"BOXES.DRI", true, "BOXES   .DRI<DIR> "},
      {"LONG NAME HERE.DRI", true, "LONG NA~.DRI<DIR> "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(listingCell(c.name, c.isDirectory), c.cell);
  }
}

}  // namespace
}  // namespace korvane::testing
