// The disk layer on real files in a temporary folder: the errno mapping, reading, the atomic
// replacement, the listing and the case-insensitive lookup.
#include "disk/disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "state/failure.h"
#include "support/files.h"
#include "support/temporary_folder.h"

namespace korvane::testing {
namespace {

// The code a disk operation failed with, or 0 when it did not fail.
template <typename Operation>
std::int16_t failureOf(Operation operation) {
  try {
    operation();
  } catch (const Failure& failure) {
    return failure.code;
  }
  return 0;
}

std::string readAll(ReadFile& file) {
  std::string bytes;
  for (int c; (c = file.readByte()) >= 0;) bytes += static_cast<char>(c);
  return bytes;
}

TEST(FailureCodeFor, OperatingSystemErrorsMapOntoTheProgramsCodes) {
  const struct {
    int error;
    std::int16_t code;
  } cases[] = {
      {ENOENT, kPathNotFound},    {ENOTDIR, kPathNotFound},    {ENAMETOOLONG, kPathNotFound},
      {ELOOP, kPathNotFound},     {EACCES, kAccessDenied},     {EPERM, kAccessDenied},
      {EISDIR, kAccessDenied},    {EBUSY, kAccessDenied},      {ETXTBSY, kAccessDenied},
      {EMLINK, kAccessDenied},    {EROFS, kWriteProtected},    {ENOSPC, kDiskFull},
      {EDQUOT, kDiskFull},        {EFBIG, kDiskFull},          {ENXIO, kDriveNotReady},
      {ENODEV, kDriveNotReady},   {ENOMEDIUM, kDriveNotReady}, {ENOTCONN, kDriveNotReady},
      {ESTALE, kDriveNotReady},   {EIO, kDiskMediaError},      {EBADMSG, kDiskMediaError},
      {EUCLEAN, kDiskMediaError}, {EINVAL, kDeviceIoError},    {ENOMEM, kDeviceIoError},
      {EMFILE, kDeviceIoError},   {0, kDeviceIoError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(failureCodeFor(c.error), c.code);
  }
}

TEST(SplitPath, DirectoryAndName) {
  const struct {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"WOOFER.DRI", ".", "WOOFER.DRI"},
      {"sub/WOOFER.DRI", "sub", "WOOFER.DRI"},
      {"a/b/C.DRI", "a/b", "C.DRI"},
      {"/X.DRI", "/", "X.DRI"},
      {"sub/", "sub", ""},
      {"", ".", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const PathParts parts = splitPath(c.path);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.name, c.name);
  }
  EXPECT_EQ(joinPath(".", "X.DRI"), "X.DRI");
  EXPECT_EQ(joinPath("sub", "X.DRI"), "sub/X.DRI");
  EXPECT_EQ(joinPath("/", "X.DRI"), "/X.DRI");
}

class Disk : public ::testing::Test {
 protected:
  WorkingFolder folder;
};

TEST_F(Disk, ReadFileGivesEveryByteThenTheEnd) {
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i * 7);
  folder.write("BIG.DRI", bytes);
  folder.write("EMPTY.DRI", "");
  ReadFile big("BIG.DRI");
  EXPECT_EQ(readAll(big), bytes);
  EXPECT_EQ(big.readByte(), -1);
  ReadFile empty("EMPTY.DRI");
  EXPECT_EQ(empty.readByte(), -1);
  EXPECT_EQ(empty.readByte(), -1);
}

TEST_F(Disk, ReadFilePrefersTheExactNameAndFallsBackToTheOneCaseMatch) {
  folder.write("WOOFER.DRI", "exact");
  folder.write("woofer.dri", "lower");
  folder.write("tweeter.dri", "tweeter");
  std::filesystem::create_directory("sub");
  folder.write("sub/Mid.Dri", "mid");
  ReadFile exact("WOOFER.DRI");
  EXPECT_EQ(readAll(exact), "exact");
  ReadFile fallback("TWEETER.DRI");
  EXPECT_EQ(readAll(fallback), "tweeter");
  ReadFile inFolder("sub/MID.DRI");
  EXPECT_EQ(readAll(inFolder), "mid");
  folder.write("Tweeter.DRI", "second");
  EXPECT_EQ(failureOf([] { ReadFile("TWEETER.DRI"); }), kFileNotFound);
}

TEST_F(Disk, ReadFileRefusesWhatIsNotARegularFile) {
  std::filesystem::create_directory("BOXES.DRI");
  ASSERT_EQ(::mkfifo("PIPE.DRI", 0644), 0);
  const std::size_t open = openDescriptors();
  EXPECT_EQ(failureOf([] { ReadFile("BOXES.DRI"); }), kAccessDenied);
  EXPECT_EQ(failureOf([] { ReadFile("PIPE.DRI"); }), kAccessDenied);  // and does not wait
  EXPECT_EQ(failureOf([] { ReadFile("/dev/null"); }), kAccessDenied);
  EXPECT_EQ(failureOf([] { ReadFile("MISSING.DRI"); }), kFileNotFound);
  EXPECT_EQ(failureOf([] { ReadFile("nosuch/X.DRI"); }), kPathNotFound);
  EXPECT_EQ(openDescriptors(), open);
}

TEST_F(Disk, ReplacementIsHiddenUntilCommitted) {
  folder.write("WOOFER.DRI", "old");
  {
    ReplacementFile file("WOOFER.DRI");
    file.write("new ");
    const std::vector<std::string> names = folder.names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0][0], '.');  // the temporary file is hidden from the listing
    EXPECT_TRUE(listMatching(".", ".DRI").size() == 1);
    file.write("content");
    EXPECT_EQ(folder.read("WOOFER.DRI"), "old");
    file.commit();
  }
  EXPECT_EQ(folder.read("WOOFER.DRI"), "new content");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"WOOFER.DRI"});
}

TEST_F(Disk, ReplacementNeverCommittedLeavesNoTrace) {
  folder.write("WOOFER.DRI", "old");
  const std::size_t open = openDescriptors();
  {
    ReplacementFile file("WOOFER.DRI");
    file.write("half");
  }
  { ReplacementFile file("NEW.DRI"); }
  EXPECT_EQ(folder.names(), std::vector<std::string>{"WOOFER.DRI"});
  EXPECT_EQ(folder.read("WOOFER.DRI"), "old");
  EXPECT_EQ(openDescriptors(), open);
}

TEST_F(Disk, ReplacementKeepsEveryPermissionBit) {
  for (mode_t mode : {0600, 0644, 0604, 0666, 02640, 0400}) {
    SCOPED_TRACE(mode);
    folder.write("WOOFER.DRI", "old");
    ASSERT_EQ(::chmod("WOOFER.DRI", mode), 0);
    if (::access("WOOFER.DRI", W_OK) != 0) continue;  // a read-only file is refused (not root)
    ReplacementFile file("WOOFER.DRI");
    file.write("new");
    file.commit();
    struct stat status;
    ASSERT_EQ(::stat("WOOFER.DRI", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode);
    EXPECT_EQ(folder.read("WOOFER.DRI"), "new");
    ASSERT_EQ(::chmod("WOOFER.DRI", 0644), 0);
  }
}

TEST_F(Disk, ReplacementRefusesWhatIsNotARegularFile) {
  std::filesystem::create_directory("BOXES.DRI");
  ASSERT_EQ(::mkfifo("PIPE.DRI", 0644), 0);
  EXPECT_EQ(failureOf([] { ReplacementFile("BOXES.DRI"); }), kAccessDenied);
  EXPECT_EQ(failureOf([] { ReplacementFile("PIPE.DRI"); }), kAccessDenied);
  EXPECT_EQ(failureOf([] { ReplacementFile("nosuch/X.DRI"); }), kPathNotFound);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"BOXES.DRI", "PIPE.DRI"}));
}

// Replaces target with "new", the way a save does.
void replace(const std::string& target) {
  ReplacementFile file(target);
  file.write("new");
  file.commit();
}

TEST_F(Disk, ReplacementThroughASymbolicLinkWritesTheFileItNames) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
    const char* real;                                        // the file that gets the new content
  } cases[] = {
      {"link beside", {{"WOOFER.DRI", "real/WOOFER.DRI"}}, "real/WOOFER.DRI"},
      {"link from a subfolder", {{"sub/WOOFER.DRI", "../real/WOOFER.DRI"}}, "real/WOOFER.DRI"},
      {"chain", {{"WOOFER.DRI", "sub/A"}, {"sub/A", "../real/B"}}, "real/B"},
      {"absolute", {{"WOOFER.DRI", "@/real/WOOFER.DRI"}}, "real/WOOFER.DRI"},
      {"dangling", {{"WOOFER.DRI", "real/MISSING.DRI"}}, "real/MISSING.DRI"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories("real");
    std::filesystem::create_directories("sub");
    if (std::string(c.name) != "dangling") folder.write(c.real, "old");
    for (const auto& [link, text] : c.links) {
      const std::string to = text[0] == '@' ? folder.path().string() + text.substr(1) : text;
      std::filesystem::create_symlink(to, link);
    }
    const std::string& named = c.links.front().first;
    replace(named);
    EXPECT_EQ(folder.read(c.real), "new");
    EXPECT_EQ(folder.read(named), "new");
    for (const auto& [link, text] : c.links) EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(folder.names("real"), std::vector<std::string>{splitPath(c.real).name});
    for (const char* in : {".", "real", "sub"})
      for (const std::string& name : folder.names(in)) EXPECT_NE(name[0], '.') << name;
    std::filesystem::remove_all("real");
    std::filesystem::remove_all("sub");
    std::filesystem::remove("WOOFER.DRI");
  }
  std::filesystem::create_symlink("B.DRI", "A.DRI");
  std::filesystem::create_symlink("A.DRI", "B.DRI");
  EXPECT_EQ(failureOf([] { replace("A.DRI"); }), kPathNotFound);  // a loop, as the system says
}

TEST_F(Disk, ALinkPlantedByAnotherUserInASharedFolderIsNotFollowed) {
  // In a sticky folder that everyone may write, a link of another user must not make a save
  // overwrite the file it points at; one of the user's own links is followed.
  std::filesystem::create_directory("shared");
  ASSERT_EQ(::chmod("shared", 01777), 0);
  folder.write("mine", "old");
  std::filesystem::create_symlink("../mine", "shared/PLANTED.DRI");
  std::filesystem::create_symlink("../mine", "shared/OWN.DRI");
  if (::lchown("shared/PLANTED.DRI", 65534, 65534) != 0)
    GTEST_SKIP() << "cannot give a link to the user nobody (needs root): " << std::strerror(errno);
  EXPECT_EQ(failureOf([] { replace("shared/PLANTED.DRI"); }), kAccessDenied);
  EXPECT_EQ(folder.read("mine"), "old");
  EXPECT_EQ(folder.names("shared"), (std::vector<std::string>{"OWN.DRI", "PLANTED.DRI"}));
  replace("shared/OWN.DRI");
  EXPECT_EQ(folder.read("mine"), "new");
}

TEST_F(Disk, EntriesPlantedAtPredictableTemporaryNamesDoNotBlockASave) {
  // Another user of a shared folder could once guess every name a save would try.
  std::vector<std::string> planted;
  for (int n = 0; n < 200; ++n) {
    for (const std::string prefix : {".korvane-", ".korvane-image-"}) {
      planted.push_back(prefix + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp");
      std::filesystem::create_symlink("/nowhere", planted.back());
    }
  }
  folder.write("WOOFER.DRI", "old");
  replace("WOOFER.DRI");
  replace("NEW.DRI");
  EXPECT_EQ(folder.read("WOOFER.DRI"), "new");
  EXPECT_EQ(folder.read("NEW.DRI"), "new");
  planted.push_back("NEW.DRI");
  planted.push_back("WOOFER.DRI");
  std::sort(planted.begin(), planted.end());
  EXPECT_EQ(folder.names(), planted);
}

TEST_F(Disk, ListingMatchesAnyCaseInDirectoryOrder) {
  for (const char* name :
       {"A.DRI", "b.dri", "C.Dri", ".H.DRI", "D.DRX", "DRI", ".DRI", "E.DRI.BAK"})
    folder.write(name, "");
  std::filesystem::create_directory("F.DRI");
  std::filesystem::create_symlink("A.DRI", "G.DRI");
  std::filesystem::create_symlink("F.DRI", "H.DRI");
  std::filesystem::create_symlink("nowhere", "I.DRI");
  ASSERT_EQ(::mkfifo("J.DRI", 0644), 0);
  std::vector<std::string> expected;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name == "A.DRI" || name == "b.dri" || name == "C.Dri" || name == "F.DRI" ||
        name == "G.DRI" || name == "H.DRI") {
      expected.push_back(name);
    }
  }
  std::vector<std::string> listed;
  for (const DirectoryEntry& entry : listMatching(".", ".DRI")) {
    listed.push_back(entry.name);
    EXPECT_EQ(entry.isDirectory, entry.name == "F.DRI" || entry.name == "H.DRI") << entry.name;
  }
  EXPECT_EQ(listed, expected);
}

TEST_F(Disk, ListingAndLookupFailures) {
  folder.write("FILE", "");
  EXPECT_EQ(failureOf([] { listMatching("nosuch", ".DRI"); }), kPathNotFound);
  EXPECT_EQ(failureOf([] { listMatching("FILE", ".DRI"); }), kPathNotFound);
  EXPECT_EQ(failureOf([] { findIgnoringCase("nosuch", "X"); }), kPathNotFound);
  EXPECT_EQ(failureOf([] { freeBytes("nosuch"); }), kPathNotFound);
  EXPECT_TRUE(listMatching(".", ".DRI").empty());
}

TEST_F(Disk, FindIgnoringCaseWantsExactlyOneMatch) {
  EXPECT_EQ(findIgnoringCase(".", "WOOFER.DRI"), std::nullopt);
  folder.write("woofer.dri", "");
  EXPECT_EQ(findIgnoringCase(".", "WOOFER.DRI"), "woofer.dri");
  EXPECT_EQ(findIgnoringCase(".", "WOOFER.DR"), std::nullopt);
  folder.write("Woofer.Dri", "");
  EXPECT_EQ(findIgnoringCase(".", "WOOFER.DRI"), std::nullopt);
}

}  // namespace
}  // namespace korvane::testing
