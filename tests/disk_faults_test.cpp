// Disk faults on real file systems, each made inside a private mount namespace so that it vanishes
// even if the test dies: a full tiny tmpfs, a disk that fills only at the sync, a read-only mount,
// immutable files and directories, another user's file in a sticky directory. Skipped with a
// message where the machine refuses to make the namespace or the mount.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "disk/posix_disk.h"
#include "driver/driver.h"
#include "platform/image/image.h"
#include "state/failure.h"
#include "support/file_faults.h"
#include "support/files.h"
#include "support/session.h"
#include "support/shell.h"
#include "support/temporary_folder.h"

namespace korvane::testing {
namespace {

const std::string kOld = "OLD DRIVER\r\n 1 \r\n 2 \r\n 3 \r\n";
const std::string kWoofer = "WOOFER\r\n 32.5 \r\n .35 \r\n 4.2 \r\n";  // what saveWoofer writes

// Saves WOOFER (32.5, 0.35, 4.2) under the typed name through the dialogue; the failure code.
std::optional<std::int16_t> saveWoofer(const std::string& typed = "woofer") {
  Session s(typed + "\n");
  s.state.driverName = "WOOFER";
  s.state.fs = 32.5;
  s.state.qts = 0.35;
  s.state.vas = 4.2;
  return s.run(saveDriverFile);
}

// The row the error trap writes its message on, below the save screen's last line.
std::string trapMessageOfSave(const std::string& typed) {
  Session s(" 8" + typed + "\n");
  s.runProgram();
  const std::string screens = s.screens();
  const auto pause = screens.find("--- pause 4\n");
  if (pause == std::string::npos) return "(no error trap)";
  const auto saving = screens.find("SAVING DRIVER DATA TO DISK . . .", pause);
  if (saving == std::string::npos) return "(no save screen)";
  const auto next = screens.find('\n', saving) + 1;
  std::string message = screens.substr(next, screens.find('\n', next) - next);
  message.erase(message.find_last_not_of(' ') + 1);
  return message;
}

// Fills the file system holding folder until a write fails with ENOSPC.
void fill(const std::filesystem::path& folder) {
  const int fd = ::open((folder / "FILL").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  EXPECT_EQ(errno, ENOSPC);
  ::close(fd);
}

TEST(DiskFaults, FullTmpfsLeavesTheOldFile) {
  KORVANE_IN_PRIVATE_MOUNTS();
  const auto point = mountTmpfs("full", "size=16k");
  if (point.empty()) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  WorkingFolder folder(point);
  folder.write("WOOFER.DRI", kOld);
  fill(point);
  EXPECT_EQ(saveWoofer(), kDiskFull);
  EXPECT_EQ(saveWoofer("new"), kDiskFull);
  EXPECT_EQ(folder.read("WOOFER.DRI"), kOld);
  EXPECT_EQ(trapMessageOfSave("woofer"), "DISK IS FULL!!");
  EXPECT_EQ(folder.read("WOOFER.DRI"), kOld);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"FILL", "WOOFER.DRI"}));
}

TEST(DiskFaults, NoRoomForANewEntryLeavesTheOldFile) {
  KORVANE_IN_PRIVATE_MOUNTS();
  // Two inodes: the root folder and the old file; the temporary file gets none.
  const auto point = mountTmpfs("inodes", "size=64k,nr_inodes=2");
  if (point.empty()) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  WorkingFolder folder(point);
  folder.write("WOOFER.DRI", kOld);
  EXPECT_EQ(saveWoofer(), kDiskFull);
  EXPECT_EQ(folder.read("WOOFER.DRI"), kOld);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"WOOFER.DRI"});
}

TEST(DiskFaults, FreeSpaceLineShowsTheFreeBytesOfTheCurrentFileSystem) {
  KORVANE_IN_PRIVATE_MOUNTS();
  const auto point = mountTmpfs("space", "size=64k");
  if (point.empty()) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  WorkingFolder folder(point);
  folder.write("WOOFER.DRI", kOld);  // one page of the sixteen
  Session s("");
  EXPECT_EQ(s.run(saveDriverFile), std::nullopt);
  EXPECT_EQ(s.trimmedRow(5), " 61440 Bytes free");
}

TEST(DiskFaults, FreeSpaceLineLeavesOutTheBlocksKeptForRoot) {
  KORVANE_IN_PRIVATE_MOUNTS();
  // An ext4 image with half its blocks kept for root: the user is shown what an ordinary user
  // may still write, not every free block.
  const auto backing = mountTmpfs("reserve", "size=3m");
  if (backing.empty()) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  std::string why;
  const auto point = mountExt4Image(backing, "reserved", "2M", "-m 50", why);
  if (point.empty()) GTEST_SKIP() << "cannot make and mount an ext4 image: " << why;
  WorkingFolder folder(point);
  folder.write("WOOFER.DRI", kOld);
  struct statvfs space;
  ASSERT_EQ(::statvfs(".", &space), 0);
  ASSERT_LT(space.f_bavail, space.f_bfree);
  Session s("");
  EXPECT_EQ(s.run(saveDriverFile), std::nullopt);
  EXPECT_EQ(s.trimmedRow(5), " " + std::to_string(space.f_bavail * space.f_frsize) + " Bytes free");
}

TEST(DiskFaults, DiskThatFillsOnlyAtTheSync) {
  KORVANE_IN_PRIVATE_MOUNTS();
  // An ext4 image without a journal, on a loop device, larger than the tmpfs that holds it: every
  // write goes into the cache, and the sync finds no room behind it.
  const auto backing = mountTmpfs("backing", "size=600k");
  if (backing.empty()) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  // Blocks of one page each, so that no new block can share a page the store already holds.
  std::string why;
  const auto point = mountExt4Image(backing, "ext4", "4M", "", why);
  if (point.empty()) GTEST_SKIP() << "cannot make and mount an ext4 image: " << why;
  // Whoever writes the cache back (this test's syncs, another program's, the kernel's under
  // memory pressure), the write that finds the store full must fail, not be cut short unseen.
  if (!writeOnePageARequest(point)) {
    GTEST_SKIP() << "cannot set the loop device's largest request to a page";
  }
  WorkingFolder folder(point);
  folder.write("WOOFER.DRI", kOld);
  ::sync();
  {
    // Fill the backing store: these writes succeed, their sync fails.
    const int fd = ::open("FILL", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    for (int i = 0; i < 300; ++i) ASSERT_EQ(::write(fd, block.data(), block.size()), 4096);
    EXPECT_NE(::fsync(fd), 0);
    ::close(fd);
  }
  // The replacement's writes all succeed; its commit does not.
  std::int16_t code = 0;
  try {
    ReplacementFile file("WOOFER.DRI");
    file.write(kWoofer);
    try {
      file.commit();
    } catch (const Failure& failure) {
      code = failure.code;
    }
  } catch (const Failure& failure) {
    ADD_FAILURE() << "failed before the sync: " << failure.code;
  }
  EXPECT_EQ(code, kDiskFull);
  EXPECT_EQ(saveWoofer(), kDiskFull);
  EXPECT_EQ(folder.read("WOOFER.DRI"), kOld);
  // Pictures go through the same writer: a screenshot lost at the sync is reported, not saved.
  errno = 0;
  EXPECT_FALSE(writeImage(Canvas(), "SHOT.PBM"));
  EXPECT_EQ(failureCodeFor(errno), kDiskFull) << std::strerror(errno);
  const ShellRun replay =
      runShell(std::string(KORVANE_REPLAY) + " --keys /dev/null --image SHOT.PBM");
  EXPECT_EQ(replay.status, 1);
  EXPECT_NE(replay.output.find("cannot write image SHOT.PBM: "), std::string::npos)
      << replay.output;
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"FILL", "WOOFER.DRI", "lost+found"}));
}

TEST(DiskFaults, ReadOnlyMount) {
  KORVANE_IN_PRIVATE_MOUNTS();
  const auto point = mountTmpfs("readonly", "size=64k");
  if (point.empty()) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  WorkingFolder folder(point);
  folder.write("WOOFER.DRI", kOld);
  if (!remountReadOnly(point)) GTEST_SKIP() << "cannot remount read-only: " << std::strerror(errno);
  EXPECT_EQ(saveWoofer(), kWriteProtected);
  EXPECT_EQ(saveWoofer("new"), kWriteProtected);
  EXPECT_EQ(trapMessageOfSave("new"), "DISK IS WRITE PROTECTED!!");
  EXPECT_EQ(folder.read("WOOFER.DRI"), kOld);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"WOOFER.DRI"});
  Session load("woofer\n");  // reading still works
  EXPECT_EQ(load.run(loadDriverFile), std::nullopt);
  EXPECT_EQ(load.state.driverName, "OLD DRIVER");
}

TEST(DiskFaults, ImmutableFileOrDirectory) {
  KORVANE_IN_PRIVATE_MOUNTS();
  const auto point = mountTmpfs("immutable", "size=64k");
  if (point.empty()) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  WorkingFolder folder(point);
  folder.write("WOOFER.DRI", kOld);
  std::filesystem::create_directory("locked");
  folder.write("locked/WOOFER.DRI", kOld);
  if (!setImmutable(point / "WOOFER.DRI", true) || !setImmutable(point / "locked", true))
    GTEST_SKIP() << "cannot set the immutable flag here: " << std::strerror(errno);
  // Root may change modes at will; the immutable flag stops even root.
  EXPECT_EQ(saveWoofer(), kAccessDenied);
  EXPECT_EQ(saveWoofer("locked/woofer"), kAccessDenied);
  EXPECT_EQ(saveWoofer("locked/new"), kAccessDenied);
  EXPECT_EQ(folder.read("WOOFER.DRI"), kOld);
  EXPECT_EQ(folder.read("locked/WOOFER.DRI"), kOld);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"WOOFER.DRI", "locked"}));
  EXPECT_EQ(folder.names("locked"), std::vector<std::string>{"WOOFER.DRI"});
}

// Saves WOOFER over WOOFER.DRI, a file of root's, and checks that it was written in place: the
// new bytes in the same file, its owner and mode kept.
void expectSavedInPlace(mode_t mode) {
  struct stat before;
  ASSERT_EQ(::stat("WOOFER.DRI", &before), 0);
  EXPECT_EQ(saveWoofer(), std::nullopt);
  EXPECT_EQ(readFile("WOOFER.DRI"), kWoofer);
  struct stat after;
  ASSERT_EQ(::stat("WOOFER.DRI", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(after.st_mode & 07777, mode);
}

TEST(DiskFaults, AnotherUsersWritableFileInAStickyFolderIsWrittenInPlace) {
  KORVANE_IN_PRIVATE_MOUNTS();
  // In a sticky folder a user may write another user's file but not rename over it: the save
  // writes the file in place, which keeps its owner and mode. A file the user may not write
  // stays as it was, and the user's own new files are saved the usual way.
  std::string why;
  if (!asNobodyIn("sticky", "size=64k,mode=1777",
                  {{"WOOFER.DRI", kOld, 0666}, {"KEPT.DRI", kOld, 0644}}, why)) {
    GTEST_SKIP() << why;
  }
  ASSERT_NO_FATAL_FAILURE(expectSavedInPlace(0666));
  EXPECT_EQ(saveWoofer("kept"), kAccessDenied);
  EXPECT_EQ(readFile("KEPT.DRI"), kOld);
  EXPECT_EQ(saveWoofer("new"), std::nullopt);
  EXPECT_EQ(namesIn("."), (std::vector<std::string>{"KEPT.DRI", "NEW.DRI", "WOOFER.DRI"}));
}

TEST(DiskFaults, ReadOnlyFileIsNotReplaced) {
  KORVANE_IN_PRIVATE_MOUNTS();
  std::string why;
  if (!asNobodyIn("readonlyfile", "size=64k,mode=0777", {{"WOOFER.DRI", kOld, 0444}}, why)) {
    GTEST_SKIP() << why;
  }
  EXPECT_EQ(saveWoofer(), kAccessDenied);
  EXPECT_EQ(readFile("WOOFER.DRI"), kOld);
  EXPECT_EQ(namesIn("."), std::vector<std::string>{"WOOFER.DRI"});
  EXPECT_EQ(saveWoofer("new"), std::nullopt);  // the folder itself is writable
}

TEST(DiskFaults, WritableFileInAFolderTheUserMayNotWriteIsWrittenInPlace) {
  KORVANE_IN_PRIVATE_MOUNTS();
  // No temporary file can be made beside the file, so the save empties the file and writes it,
  // as a save always did before saves became atomic; a new file cannot be made at all.
  std::string why;
  if (!asNobodyIn("closed", "size=64k,mode=0555",
                  {{"WOOFER.DRI", kOld, 0606}, {"KEPT.DRI", kOld, 0444}}, why)) {
    GTEST_SKIP() << why;
  }
  ASSERT_NO_FATAL_FAILURE(expectSavedInPlace(0606));
  EXPECT_EQ(saveWoofer("new"), kAccessDenied);
  EXPECT_EQ(saveWoofer("kept"), kAccessDenied);
  EXPECT_EQ(readFile("KEPT.DRI"), kOld);
  {
    // Every write is checked: a fault in place is reported, and leaves what was written.
    const FileSizeLimit room(10);
    EXPECT_EQ(saveWoofer(), kDiskFull);
  }
  EXPECT_EQ(readFile("WOOFER.DRI"), "WOOFER\r\n 3");
  EXPECT_EQ(namesIn("."), (std::vector<std::string>{"KEPT.DRI", "WOOFER.DRI"}));
}

}  // namespace
}  // namespace korvane::testing
