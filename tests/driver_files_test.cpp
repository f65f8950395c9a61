// Menu items 7 and 8 in a real temporary folder: screens, file bytes, the round trip and failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "driver/driver.h"
#include "state/failure.h"
#include "support/file_faults.h"
#include "support/files.h"
#include "support/replay.h"
#include "support/screen_rows.h"
#include "support/session.h"
#include "support/temporary_folder.h"

namespace korvane::testing {
namespace {

// Thirty bytes: the name line is 8 bytes, then 8, 7 and 7 for fs, Qts and Vas. A number that is
// not negative has a blank in the sign's place, a blank follows the digits, and .35 has no zero
// before its point.
const std::string kWooferBytes = "WOOFER\r\n 32.5 \r\n .35 \r\n 4.2 \r\n";

// Sets just the four fields a driver file holds and leaves the rest of the state as it was.
void setDriver(DesignState& state, const std::string& name, double fs, double qts, double vas) {
  state.driverName = name;
  state.fs = fs;
  state.qts = qts;
  state.vas = vas;
}

// A save of the given driver under the typed name; the failure code, if any.
std::optional<std::int16_t> save(const std::string& typed, const std::string& name, double fs,
                                 double qts, double vas) {
  // A new session for every save, so two saves in one test have nothing in common but the folder.
  Session s(typed + "\n");
  setDriver(s.state, name, fs, qts, vas);
  return s.run(saveDriverFile);
}

// The screen row r at the error trap's wait, read from the screens the session showed.
std::string rowAtTrap(const Session& s, int r) {
  // Finds the first pause marked 4 and skips its 12-character heading, line end included, to reach
  // row 1; each further row is one line end on. r must be a row of that screen. A blank row comes
  // back empty, because find_last_not_of gives npos and npos + 1 is 0.
  const std::string screens = s.screens();
  const auto pause = screens.find("--- pause 4\n");
  if (pause == std::string::npos) return "(no error trap)";
  std::size_t at = pause + 12;
  for (int row = 1; row < r; ++row) at = screens.find('\n', at) + 1;
  std::string row = screens.substr(at, screens.find('\n', at) - at);
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// The free-space line holds the free bytes as a plain whole number; other writers on the same
// disk may change the count between two readings, so only its form is compared here (the fault
// tests compare it exactly on a file system of their own).
void expectFreeSpaceLine(const std::string& row) {
  // The shortest good line has 13 characters: a blank, one digit and the 11 of " Bytes free". The
  // assertion stops this helper before the substr calls below, whose offsets need that length.
  ASSERT_GT(row.size(), 12u);
  EXPECT_EQ(row[0], ' ');
  EXPECT_EQ(row.substr(row.size() - 11), " Bytes free");
  // What lies between the first blank and the ending must be digits alone: " 512 Bytes free" has
  // 15 characters, so the 3 from offset 1 are looked at.
  EXPECT_EQ(row.substr(1, row.size() - 12).find_first_not_of("0123456789"), std::string::npos);
}

// Gives each test a folder of its own as the current one, so the relative names that tests pass to
// file system calls and the names typed in the dialogues mean the same files.
class DriverFiles : public ::testing::Test {
 protected:
  WorkingFolder folder;
};

// The name on the disk is in capitals, while the state keeps the letters as typed and adds .DRI to
// them.
TEST_F(DriverFiles, SaveWritesTheThirtyByteFileUnderTheCapitalisedName) {
  Session s("woofer\n");
  setDriver(s.state, "WOOFER", 32.5, 0.35, 4.2);
  EXPECT_EQ(s.run(saveDriverFile), std::nullopt);
  // The dialogue finished on the keys it was given and did not ask for more.
  EXPECT_FALSE(s.scriptEnded());
  EXPECT_EQ(folder.names(), std::vector<std::string>{"WOOFER.DRI"});
  EXPECT_EQ(folder.read("WOOFER.DRI"), kWooferBytes);
  EXPECT_EQ(s.state.fileName, "woofer.DRI");
  // No driver file yet: the listing is its line end alone.
  EXPECT_TRUE(rowsAre(s, 1,
                      {
                          "",
                          "THESE ARE THE DRIVER FILES AVAILABLE ON THIS DISK . . .",
                          "",
                          "",
                          "",
                          "",
                          "ENTER FILENAME FOR CURRENT DRIVER (NO EXT.)",
                          "? woofer",
                          "",
                          "SAVING DRIVER DATA TO DISK . . .",
                          "",
                      }));
}

// One listed file pushes the question down two rows from its place in an empty folder, 7 to 9: one
// row for the cells and one for the free space.
TEST_F(DriverFiles, SaveScreenWithOneRowOfCells) {
  folder.write("A.DRI", kWooferBytes);
  Session s("b\n");
  EXPECT_EQ(s.run(saveDriverFile), std::nullopt);
  EXPECT_EQ(s.trimmedRow(2), "THESE ARE THE DRIVER FILES AVAILABLE ON THIS DISK . . .");
  EXPECT_EQ(s.trimmedRow(3), "");
  // A cell is 18 characters wide: 8 for the name, 4 for the extension, 6 more. Comparing 20 also
  // shows that no second cell starts after it.
  EXPECT_EQ(s.row(4).substr(0, 20), "A       .DRI        ");
  expectFreeSpaceLine(s.trimmedRow(5));
  EXPECT_TRUE(rowsAre(s, 6,
                      {
                          "",
                          "",
                          "",
                          "ENTER FILENAME FOR CURRENT DRIVER (NO EXT.)",
                          "? b",
                          "",
                          "SAVING DRIVER DATA TO DISK . . .",
                      }));
  // No driver was set in this session, so the file gets an empty name line and three zeros.
  EXPECT_EQ(folder.read("B.DRI"), "\r\n 0 \r\n 0 \r\n 0 \r\n");
}

// The script has no Enter, so the run stops inside the question. That is no failure: the code is
// nullopt and only scriptEnded tells it from a finished load. The load screen has one more blank
// row above the cells than the save screen, which puts them on row 5.
TEST_F(DriverFiles, LoadScreenWithOneRowOfCells) {
  folder.write("WOOFER.DRI", kWooferBytes);
  Session s("woofer");  // the script ends while the name is typed
  EXPECT_EQ(s.run(loadDriverFile), std::nullopt);
  ASSERT_TRUE(s.scriptEnded());
  EXPECT_TRUE(rowsAre(s, 1,
                      {
                          "",
                          "THESE ARE THE DRIVER FILES AVAILABLE ON THIS DISK",
                          "",
                          "",
                      }));
  EXPECT_EQ(s.row(5).substr(0, 20), "WOOFER  .DRI        ");
  expectFreeSpaceLine(s.trimmedRow(6));
  EXPECT_TRUE(rowsAre(
      s, {{7, ""}, {8, ""}, {9, ""}, {10, "ENTER FILENAME YOU WISH TO LOAD (NO EXT.)"}, {12, ""}}));
  EXPECT_EQ(s.cells(11, 1, 8), "? woofer");
}

// The four values set beforehand are not in the file, so they must come through the load
// unchanged; a load that cleared the state first would show here.
TEST_F(DriverFiles, LoadRestoresTheDriverAndNothingElse) {
  folder.write("WOOFER.DRI", kWooferBytes);
  Session s("woofer\n");
  s.state.re = 6;
  s.state.qms = 3;
  s.state.qes = 4;
  s.state.boxVolume = 2;
  EXPECT_EQ(s.run(loadDriverFile), std::nullopt);
  EXPECT_FALSE(s.scriptEnded());
  EXPECT_EQ(s.state.driverName, "WOOFER");
  EXPECT_EQ(s.state.fs, 32.5);
  EXPECT_EQ(s.state.qts, 0.35);
  EXPECT_EQ(s.state.vas, 4.2);
  EXPECT_EQ(s.state.fileName, "woofer.DRI");
  EXPECT_EQ(s.state.re, 6);
  EXPECT_EQ(s.state.qms, 3);
  EXPECT_EQ(s.state.qes, 4);
  EXPECT_EQ(s.state.boxVolume, 2);
}

// Each case is saved over the file of the one before and then loaded in a new session. The cases
// cover both ways of writing a number, such as .35 but 5E-002 for 0.05, the sign in place of the
// leading blank, and a third cut to 16 digits. A name with a comma is put in quotes so that it
// reads back as one field.
TEST_F(DriverFiles, SaveAndLoadRoundTripByteForByte) {
  const struct {
    const char* name;
    double fs, qts, vas;
    const char* bytes;
    double loadedQts;  // to 16 significant digits
  } cases[] = {
      {"WOOFER", 32.5, 0.35, 4.2, "WOOFER\r\n 32.5 \r\n .35 \r\n 4.2 \r\n", 0.35},
      {"TINY Q", 30, 0.05, 1, "TINY Q\r\n 30 \r\n 5E-002 \r\n 1 \r\n", 0.05},
      {"", 0, 0, 0, "\r\n 0 \r\n 0 \r\n 0 \r\n", 0},
      {"NEG", -1.5, -0.001, -0.35108, "NEG\r\n-1.5 \r\n-1E-003 \r\n-.35108 \r\n", -0.001},
      {"BIG", 1e16, 1.0 / 3, 123456.789,
       "BIG\r\n 1E+016 \r\n .3333333333333333 \r\n 123456.789 \r\n", 0.3333333333333333},
      {"AB, CD", 32.5, 0.35, 4.2, "\"AB, CD\"\r\n 32.5 \r\n .35 \r\n 4.2 \r\n", 0.35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(save("round", c.name, c.fs, c.qts, c.vas), std::nullopt);
    EXPECT_EQ(folder.read("ROUND.DRI"), c.bytes);
    Session load("round\n");
    // Values that no case uses: a field the load failed to set would keep 7, 8 or 9, even in the
    // case whose numbers are zero.
    setDriver(load.state, "OLD", 7, 8, 9);
    EXPECT_EQ(load.run(loadDriverFile), std::nullopt);
    EXPECT_EQ(load.state.driverName, c.name);
    EXPECT_EQ(load.state.fs, c.fs);
    EXPECT_EQ(load.state.qts, c.loadedQts);
    EXPECT_EQ(load.state.vas, c.vas);
  }
}

// The comma ends the name, so the four fields read are AB, CD, 32.5 and .35. CD read as a number
// gives 0, the others land one place late, and 4.2 stays unread.
TEST_F(DriverFiles, AnUnquotedCommaInAFileShiftsTheNumbers) {
  folder.write("AB.DRI", "AB, CD\r\n 32.5 \r\n .35 \r\n 4.2 \r\n");
  Session s("ab\n");
  EXPECT_EQ(s.run(loadDriverFile), std::nullopt);
  EXPECT_EQ(s.state.driverName, "AB");
  EXPECT_EQ(s.state.fs, 0);
  EXPECT_EQ(s.state.qts, 32.5);
  EXPECT_EQ(s.state.vas, 0.35);
}

// Fields are stored as they are read: the name has already replaced OLD when the read of fs meets
// the end of the file, so the new name stands beside the old numbers.
TEST_F(DriverFiles, ShortFileKeepsTheOldNumbersAndClosesTheFile) {
  folder.write("SHORT.DRI", "NAME ONLY\r\n");
  folder.write("WOOFER.DRI", kWooferBytes);
  const std::size_t open = openDescriptors();
  Session s("short\n");
  setDriver(s.state, "OLD", 7, 8, 9);
  EXPECT_EQ(s.run(loadDriverFile), kInputPastEnd);
  // The failure must not leave the file open, so the count of descriptors is back to what it was
  // before the session.
  EXPECT_EQ(openDescriptors(), open);
  EXPECT_EQ(s.state.driverName, "NAME ONLY");
  EXPECT_EQ(s.state.fs, 7);
  EXPECT_EQ(s.state.qts, 8);
  EXPECT_EQ(s.state.vas, 9);
  // The next load opens its file afresh.
  Session next("woofer\n");
  EXPECT_EQ(next.run(loadDriverFile), std::nullopt);
  EXPECT_EQ(next.state.fs, 32.5);
}

// The third field is about 1E318, past the largest double of about 1.8E308. It leaves Qts at its
// old 8, but reading goes on, so Vas is 2 before the overflow is reported.
TEST_F(DriverFiles, NumberBeyondTheDoubleRangeFailsAfterAllFourFields) {
  folder.write("HUGE.DRI", "HUGE\r\n 30 \r\n 999999999999999999E300 \r\n 2 \r\n");
  Session s("huge\n");
  setDriver(s.state, "OLD", 7, 8, 9);
  EXPECT_EQ(s.run(loadDriverFile), kOverflow);
  EXPECT_EQ(s.state.driverName, "HUGE");
  EXPECT_EQ(s.state.fs, 30);
  EXPECT_EQ(s.state.qts, 8);
  EXPECT_EQ(s.state.vas, 2);
}

// Neither another extension nor a name starting with a dot counts as a driver file. The script is
// empty, so scriptEnded staying false proves that the failure came before any key was asked for.
TEST_F(DriverFiles, LoadWithNoDriverFileFailsBeforeAsking) {
  folder.write("README.TXT", "not a driver");
  folder.write(".HIDDEN.DRI", kWooferBytes);
  Session s("");
  EXPECT_EQ(s.run(loadDriverFile), kFileNotFound);
  EXPECT_FALSE(s.scriptEnded());
  EXPECT_EQ(s.con().cursorRow(), 5);
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(s.trimmedRow(row), "") << row;
}

// Runs the whole program instead of the dialogue alone, so the failure reaches the error trap. Its
// message stands on row 5, where the test above finds the cursor after the same failure.
TEST_F(DriverFiles, LoadWithNoDriverFileShowsNotFound) {
  Session s(" 7");
  s.runProgram();
  EXPECT_EQ(rowAtTrap(s, 5), "DATA FILE(S) NOT FOUND");
}

// Three outcomes are told apart: a missing file, a path whose folder part is missing or is a file,
// and a directory that has the file's name, since "boxes" becomes BOXES.DRI. WOOFER.DRI also gives
// the listing a driver file, without which a load would fail before asking for the name.
TEST_F(DriverFiles, FailuresOfOpeningAndCreating) {
  folder.write("WOOFER.DRI", kWooferBytes);
  std::filesystem::create_directory("BOXES.DRI");
  std::filesystem::create_directory("sub");
  const struct {
    const char* what;
    void (*dialogue)(Console&, Disk&, DesignState&);
    const char* typed;
    std::int16_t code;
  } cases[] = {
      {"load of a missing file", loadDriverFile, "tweeter", kFileNotFound},
      {"load of a missing file in a folder", loadDriverFile, "sub/tweeter", kFileNotFound},
      {"load from a missing folder", loadDriverFile, "nosuch/woofer", kPathNotFound},
      {"load through a file as a folder", loadDriverFile, "WOOFER.DRI/x", kPathNotFound},
      {"load of a directory", loadDriverFile, "boxes", kAccessDenied},
      {"save into a missing folder", saveDriverFile, "nosuch/woofer", kPathNotFound},
      {"save through a file as a folder", saveDriverFile, "WOOFER.DRI/x", kPathNotFound},
      {"save over a directory", saveDriverFile, "boxes", kAccessDenied},
  };
  const std::size_t open = openDescriptors();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s(std::string(c.typed) + "\n");
    setDriver(s.state, "OLD", 7, 8, 9);
    EXPECT_EQ(s.run(c.dialogue), c.code);
    EXPECT_EQ(s.state.driverName, "OLD");
    EXPECT_EQ(openDescriptors(), open);
    // A failed load or save leaves nothing behind, neither here nor in the two folders, and the
    // old driver file keeps its bytes.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"BOXES.DRI", "WOOFER.DRI", "sub"}));
    EXPECT_TRUE(folder.names("BOXES.DRI").empty());
    EXPECT_TRUE(folder.names("sub").empty());
    EXPECT_EQ(folder.read("WOOFER.DRI"), kWooferBytes);
  }
}

// Opening a FIFO normally blocks until the other end is opened, and nothing opens it here, so a
// dialogue that waited would hang the test. Load and save must both come back with a code.
TEST_F(DriverFiles, FifoOfThatNameIsRefusedWithoutWaiting) {
  folder.write("WOOFER.DRI", kWooferBytes);
  ASSERT_EQ(::mkfifo("PIPE.DRI", 0644), 0);
  Session load("pipe\n");
  EXPECT_EQ(load.run(loadDriverFile), kAccessDenied);
  Session save("pipe\n");
  EXPECT_EQ(save.run(saveDriverFile), kAccessDenied);
}

// An empty line, three blanks, and Esc followed by Enter each count as no name, so three bare
// question marks come before the row with woofer.
TEST_F(DriverFiles, NameIsAskedAgainWhileEmpty) {
  Session s("\n   \n<Esc>\nwoofer\n");
  EXPECT_EQ(s.run(saveDriverFile), std::nullopt);
  EXPECT_TRUE(rowsAre(s, {{7, "ENTER FILENAME FOR CURRENT DRIVER (NO EXT.)"},
                          {8, "?"},
                          {9, "?"},
                          {10, "?"},
                          {11, "? woofer"},
                          {13, "SAVING DRIVER DATA TO DISK . . ."}}));
  EXPECT_EQ(s.state.fileName, "woofer.DRI");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"WOOFER.DRI"});
}

// Only the file's own name is put in capitals. The folder part must match letter for letter, so
// Sub/woofer is saved as Sub/WOOFER.DRI while sub/woofer finds no folder.
TEST_F(DriverFiles, DirectoryPartIsUsedAsTyped) {
  std::filesystem::create_directory("Sub");
  EXPECT_EQ(save("Sub/woofer", "WOOFER", 32.5, 0.35, 4.2), std::nullopt);
  EXPECT_EQ(folder.names("Sub"), std::vector<std::string>{"WOOFER.DRI"});
  EXPECT_EQ(folder.read("Sub/WOOFER.DRI"), kWooferBytes);
  EXPECT_EQ(save("sub/woofer", "WOOFER", 32.5, 0.35, 4.2), kPathNotFound);
  folder.write("X.DRI", "");  // the listing of the load needs one driver file here
  Session s("Sub/Woofer\n");
  EXPECT_EQ(s.run(loadDriverFile), std::nullopt);
  EXPECT_EQ(s.state.driverName, "WOOFER");
}

// A load falls back to a match that ignores case, and the listing shows the name with the letters
// it has on the disk. The fallback needs exactly one match; with woofer.dri and Woofer.Dri both
// there, the load reports that the file is not found.
TEST_F(DriverFiles, LowercaseFileLoadsWhenItIsTheOnlyMatch) {
  folder.write("woofer.dri", kWooferBytes);
  Session s("Woofer\n");
  EXPECT_EQ(s.run(loadDriverFile), std::nullopt);
  EXPECT_EQ(s.row(5).substr(0, 18), "woofer  .dri      ");
  EXPECT_EQ(s.state.vas, 4.2);
  // Two files that differ only in case: neither is the one meant.
  folder.write("Woofer.Dri", kWooferBytes);
  Session two("woofer\n");
  EXPECT_EQ(two.run(loadDriverFile), kFileNotFound);
}

// The extension is added whatever was typed, and the load does the same, so the same typing finds
// the file again.
TEST_F(DriverFiles, TypedExtensionGetsASecondOne) {
  EXPECT_EQ(save("x.dri", "X", 1, 2, 3), std::nullopt);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"X.DRI.DRI"});
  Session s("x.dri\n");
  EXPECT_EQ(s.run(loadDriverFile), std::nullopt);
  EXPECT_EQ(s.state.driverName, "X");
}

// The expected order is read from the folder itself, as a directory has no fixed order. Four cells
// of 18 fill 72 of the 80 columns, leaving 8 blanks; the fifth cell starts the next row and leaves
// 62.
TEST_F(DriverFiles, ListingCellsFourToARowInDirectoryOrder) {
  for (const char* name : {"ONE.DRI", "TWO.DRI", "THREE.DRI", "FOUR.DRI", "FIVE.DRI"})
    folder.write(name, kWooferBytes);
  Session s("");
  EXPECT_EQ(s.run(loadDriverFile), std::nullopt);
  std::vector<std::string> order;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    order.push_back(entry.path().filename().string());
  // Builds the expected cell for a name with a four-character extension: the stem padded to 8, the
  // extension, then 6 blanks where a directory would show its mark.
  auto cell = [](const std::string& name) {
    std::string stem = name.substr(0, name.size() - 4);
    stem.resize(8, ' ');
    return stem + ".DRI      ";
  };
  EXPECT_EQ(s.row(5), cell(order[0]) + cell(order[1]) + cell(order[2]) + cell(order[3]) +
                          std::string(8, ' '));
  EXPECT_EQ(s.row(6), cell(order[4]) + std::string(62, ' '));
  expectFreeSpaceLine(s.trimmedRow(7));
  EXPECT_EQ(s.trimmedRow(11), "ENTER FILENAME YOU WISH TO LOAD (NO EXT.)");
}

// A link to a directory is marked as one, while a link that leads nowhere is left out, as are DRI
// and XDRI, which have no dot before the letters. A stem longer than 8 is cut to 7 characters and
// a tilde: SUBWOOFER12 becomes SUBWOOF~.
TEST_F(DriverFiles, ListingShowsDirectoriesAndSkipsHiddenAndOtherNames) {
  std::filesystem::create_directory("BOXES.DRI");
  std::filesystem::create_directory("PLAIN");
  std::filesystem::create_symlink("BOXES.DRI", "LINKED.DRI");
  std::filesystem::create_symlink("nowhere", "DANGLING.DRI");
  for (const char* name : {".HIDDEN.DRI", ".korvane-1-1.tmp", "NOTES.TXT", "DRI", "XDRI"})
    folder.write(name, "");
  folder.write("SUBWOOFER12.dri", kWooferBytes);
  Session s("");
  EXPECT_EQ(s.run(saveDriverFile), std::nullopt);
  const std::string cells = s.row(4);
  std::vector<std::string> listed;
  // Three cells of 18 end at column 54. They are sorted before comparing because the directory's
  // order may differ between file systems.
  for (std::size_t at = 0; at < 54; at += 18) listed.push_back(cells.substr(at, 18));
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"BOXES   .DRI<DIR> ", "LINKED  .DRI<DIR> ",
                                              "SUBWOOF~.dri      "}));
  EXPECT_EQ(cells.substr(54), std::string(26, ' '));
  expectFreeSpaceLine(s.trimmedRow(5));
}

// The mode is set with chmod, so it does not depend on the umask, and it must still be there after
// the contents are replaced. The single name shows that no working file is left over.
TEST_F(DriverFiles, SaveReplacesAFileKeepingItsPermissions) {
  folder.write("WOOFER.DRI", "OLD CONTENT\r\n");
  ASSERT_EQ(::chmod("WOOFER.DRI", 0640), 0);
  EXPECT_EQ(save("woofer", "WOOFER", 32.5, 0.35, 4.2), std::nullopt);
  EXPECT_EQ(folder.read("WOOFER.DRI"), kWooferBytes);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"WOOFER.DRI"});
  struct stat status;
  ASSERT_EQ(::stat("WOOFER.DRI", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(DriverFiles, NewFileTakesTheUmask) {
  // The usual 0666 for a new file less 027 gives 0640. The umask belongs to the whole process, so
  // it is put back before anything is checked.
  const mode_t old = ::umask(027);
  EXPECT_EQ(save("woofer", "WOOFER", 32.5, 0.35, 4.2), std::nullopt);
  ::umask(old);
  struct stat status;
  ASSERT_EQ(::stat("WOOFER.DRI", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// The lines start at bytes 0, 8, 16 and 23, so the limits stop the save before its first byte,
// within each line, at each later line's start and one byte short of the end at 29. After each one
// the old file must be whole, with no second file beside it and no descriptor left open.
TEST_F(DriverFiles, SaveCutShortAtAnyByteLeavesTheOldFile) {
  // Byte limits inside each of the four lines (8, 8, 7 and 7 bytes) and at a line's start.
  const std::string old = "OLD DRIVER\r\n 1 \r\n 2 \r\n 3 \r\n";
  folder.write("WOOFER.DRI", old);
  const std::size_t open = openDescriptors();
  for (rlim_t limit : {0, 4, 8, 12, 16, 19, 23, 26, 29}) {
    SCOPED_TRACE(limit);
    std::optional<std::int16_t> code;
    {
      // The limit holds only inside these braces, so the checks below run without it.
      const FileSizeLimit cut(limit);
      code = save("woofer", "WOOFER", 32.5, 0.35, 4.2);
    }
    EXPECT_EQ(code, kDiskFull);
    EXPECT_EQ(folder.read("WOOFER.DRI"), old);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"WOOFER.DRI"});
    EXPECT_EQ(openDescriptors(), open);
  }
  // Thirty bytes is exactly the file's length, so this save just fits.
  const FileSizeLimit whole(30);
  EXPECT_EQ(save("woofer", "WOOFER", 32.5, 0.35, 4.2), std::nullopt);
  EXPECT_EQ(folder.read("WOOFER.DRI"), kWooferBytes);
}

// The limit of 10 falls inside the second line of the file. The message comes on row 11, right
// under the saving line, and the folder stays empty because there was no old file to keep.
TEST_F(DriverFiles, DiskFullShowsItsMessage) {
  Session s(" 8woofer\n");
  {
    const FileSizeLimit cut(10);
    s.runProgram();
  }
  EXPECT_EQ(rowAtTrap(s, 11), "DISK IS FULL!!");
  EXPECT_TRUE(folder.names().empty());
}

// The keys give the readings of the worked measurement: 6 ohms, 30 Hz, a 36 ohm peak, 22 and 41
// Hz, a box of 1 and 45 Hz. The file must hold the Qts and Vas that follow from them.
TEST(DriverFilesReplay, MeasureSaveAndLoadInTheWholeProgram) {
  ReplayFolder folder;
  const ReplayResult saved = folder.run(" 1TEST\n6\n30\n36\n22\n41\n1\n45\nnn8test\n9");
  ASSERT_EQ(saved.status, 0) << saved.errors;
  EXPECT_EQ(folder.read("TEST.DRI"), "TEST\r\n 30 \r\n .64460256389031 \r\n 1.43625 \r\n");
  // A fresh run loads it and saves it again under another name.
  const ReplayResult copied = folder.run(" 7test\n8copy\n9");
  ASSERT_EQ(copied.status, 0) << copied.errors;
  // Equal bytes show that a load and a second save change no digit.
  EXPECT_EQ(folder.read("COPY.DRI"), folder.read("TEST.DRI"));
}

}  // namespace
}  // namespace korvane::testing
