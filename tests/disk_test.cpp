// The disk layer on real files in a temporary folder: the errno mapping, reading, the atomic
// replacement, the listing, the case-insensitive lookup and the claim of numbered names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "disk/numbered_files.h"
#include "disk/posix_disk.h"
#include "state/failure.h"
#include "support/another_user.h"
#include "support/files.h"
#include "support/temporary_folder.h"

namespace korvane::testing {
namespace {

// The code a disk operation failed with, or 0 when it did not fail.
template <typename Operation>
std::int16_t failureOf(Operation operation) {
  // Only Failure is caught. Any other exception passes through and fails the test, so it can't be
  // taken for a code.
  try {
    operation();
  } catch (const Failure& failure) {
    return failure.code;
  }
  return 0;
}

// Reads from the current position to the end and leaves the file there, so a further readByte must
// give -1.
std::string readAll(ReadFile& file) {
  std::string bytes;
  // The byte is held in an int so that 0xFF arrives as 255 and stays distinct from the negative
  // end mark.
  for (int c; (c = file.readByte()) >= 0;) bytes += static_cast<char>(c);
  return bytes;
}

// ENOENT gives the path code here, yet a missing file in an existing folder is reported by
// ReadFile as kFileNotFound, so that distinction is not made by this mapping. The last cases,
// including 0, show the general device code for errors that have no closer match.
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

// A path without a slash belongs to the current folder, the root keeps its slash, and a trailing
// slash leaves an empty name. Joining is the reverse: "." is dropped and the root's slash is not
// doubled.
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

// The tests pass bare names such as WOOFER.DRI straight to the disk layer, so the temporary folder
// must stay the current directory for as long as the test runs.
class Disk : public ::testing::Test {
 protected:
  WorkingFolder folder;
};

TEST_F(Disk, ReadFileGivesEveryByteThenTheEnd) {
  std::string bytes;
  // Because 7 and 256 share no factor, the low bytes run through all 256 values. Byte 73 is the
  // first 0xFF (73 x 7 = 511), which a reader that mixed up signed characters would take for the
  // end.
  for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i * 7);
  folder.write("BIG.DRI", bytes);
  folder.write("EMPTY.DRI", "");
  ReadFile big("BIG.DRI");
  EXPECT_EQ(readAll(big), bytes);
  // The end is lasting: asking again gives -1 once more.
  EXPECT_EQ(big.readByte(), -1);
  ReadFile empty("EMPTY.DRI");
  EXPECT_EQ(empty.readByte(), -1);
  EXPECT_EQ(empty.readByte(), -1);
}

// Both WOOFER.DRI and woofer.dri exist, so the exact name must win without the second one making
// it ambiguous. TWEETER.DRI has no exact match and falls back to tweeter.dri.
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
  // The fallback also works inside a named folder, where MID.DRI finds Mid.Dri.
  ReadFile inFolder("sub/MID.DRI");
  EXPECT_EQ(readAll(inFolder), "mid");
  // Now two names differ from the request only in case. Neither may be picked, so the open fails
  // as if there were no file.
  folder.write("Tweeter.DRI", "second");
  EXPECT_EQ(failureOf([] { ReadFile("TWEETER.DRI"); }), kFileNotFound);
}

TEST_F(Disk, ReadFileRefusesWhatIsNotARegularFile) {
  std::filesystem::create_directory("BOXES.DRI");
  ASSERT_EQ(::mkfifo("PIPE.DRI", 0644), 0);
  // Counted before the refusals and compared after them, so that a descriptor left open on a
  // throwing path shows up.
  const std::size_t open = openDescriptors();
  EXPECT_EQ(failureOf([] { ReadFile("BOXES.DRI"); }), kAccessDenied);
  EXPECT_EQ(failureOf([] { ReadFile("PIPE.DRI"); }), kAccessDenied);  // and does not wait
  EXPECT_EQ(failureOf([] { ReadFile("/dev/null"); }), kAccessDenied);
  // A missing file and a missing folder have different codes, and the next line holds the second.
  EXPECT_EQ(failureOf([] { ReadFile("MISSING.DRI"); }), kFileNotFound);
  EXPECT_EQ(failureOf([] { ReadFile("nosuch/X.DRI"); }), kPathNotFound);
  EXPECT_EQ(openDescriptors(), open);
}

TEST_F(Disk, ReplacementIsHiddenUntilCommitted) {
  folder.write("WOOFER.DRI", "old");
  {
    ReplacementFile file("WOOFER.DRI");
    file.write("new ");
    // The names come sorted, and a dot sorts before W, so the temporary file is the first of the
    // two.
    const std::vector<std::string> names = folder.names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0][0], '.');  // the temporary file is hidden from the listing
    EXPECT_TRUE(listMatching(".", ".DRI").size() == 1);
    file.write("content");
    // Both writes are done by now, yet a reader of the real name still gets the old content until
    // the commit.
    EXPECT_EQ(folder.read("WOOFER.DRI"), "old");
    file.commit();
  }
  EXPECT_EQ(folder.read("WOOFER.DRI"), "new content");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"WOOFER.DRI"});
}

// Leaving the scope without a commit must remove the temporary file and close it, whether or not
// anything was written. NEW.DRI must not appear either, since only a commit gives the file its
// name.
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

// The modes include a set-group-id one (02640) and one without any write bit (0400), so copying
// just the usual nine bits or assuming an owner's write bit would fail.
TEST_F(Disk, ReplacementKeepsEveryPermissionBit) {
  for (mode_t mode : {0600, 0644, 0604, 0666, 02640, 0400}) {
    SCOPED_TRACE(mode);
    folder.write("WOOFER.DRI", "old");
    ASSERT_EQ(::chmod("WOOFER.DRI", mode), 0);
    // Root passes this check even for 0400, so that mode is replaced only in a run as root. The
    // skip also passes over the chmod at the end of the loop, so a mode listed after 0400 would
    // start with a file that can't be written.
    if (::access("WOOFER.DRI", W_OK) != 0) continue;  // a read-only file is refused (not root)
    ReplacementFile file("WOOFER.DRI");
    file.write("new");
    file.commit();
    struct stat status;
    ASSERT_EQ(::stat("WOOFER.DRI", &status), 0);
    // The mask keeps the set-id and sticky bits along with the nine permission bits, and drops the
    // file type.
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
  // A name ending in "/" is a folder's, typed or in a link: a missing one is never made a file.
  std::filesystem::create_symlink("NEW/", "LINK.DRI");
  EXPECT_EQ(failureOf([] { ReplacementFile("NEW/"); }), kPathNotFound);
  EXPECT_EQ(failureOf([] { ReplacementFile("LINK.DRI"); }), kPathNotFound);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"BOXES.DRI", "LINK.DRI", "PIPE.DRI"}));
}

// Replaces target with "new", the way a save does.
void replace(const std::string& target) {
  ReplacementFile file(target);
  file.write("new");
  // Without the commit the destructor would discard the new content and the old file would stay.
  file.commit();
}

// count links in a row (at least two): WOOFER.DRI, then sub/L2 to sub/L<count>, the last naming
// target (a path from the working folder).
std::vector<std::pair<std::string, std::string>> chainOfLinks(int count,
                                                              const std::string& target) {
  std::vector<std::pair<std::string, std::string>> links{{"WOOFER.DRI", "sub/L2"}};
  for (int n = 2; n <= count; ++n) {
    links.emplace_back("sub/L" + std::to_string(n),
                       n < count ? "L" + std::to_string(n + 1) : "../" + target);
  }
  return links;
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
      {"a chain of 40, as many as the system follows", chainOfLinks(40, "real/B"), "real/B"},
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
  // One link more than the system follows is a loop to it too.
  std::filesystem::create_directories("real");
  std::filesystem::create_directories("sub");
  folder.write("real/B", "old");
  for (const auto& [link, text] : chainOfLinks(41, "real/B"))
    std::filesystem::create_symlink(text, link);
  EXPECT_EQ(failureOf([] { replace("WOOFER.DRI"); }), kPathNotFound);
  EXPECT_EQ(folder.read("real/B"), "old");
  EXPECT_EQ(folder.names("real"), std::vector<std::string>{"B"});
}

// The code replace(target) failed with as the user nobody, in a child process; AsNobody::kRefused
// where the machine refuses the change of user.
int replaceAsNobody(const std::string& target) {
  // The change of user is made in a child so that the test itself stays root and can go on
  // changing owners and modes in later cases.
  AsNobody child([&] { return static_cast<int>(failureOf([&] { replace(target); })); });
  return child.wait();
}

struct stat statusOf(const std::string& path) {
  // Zeroed first, so a failed lstat gives an empty status instead of stray values. lstat describes
  // a link itself and not what it points at.
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status;
}

// Folders that the user nobody may pass through: the working folder's owner only may at first.
class OtherUsers : public Disk {
 protected:
  void SetUp() override {
    // Giving files to another user needs root. A skip in SetUp also keeps the test body from
    // running.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as the user nobody as well";
    ASSERT_EQ(::chmod(".", 0755), 0);
  }
};

// Root does the saving here, so owner 0 marks the user's own links and kNobody someone else's. The
// rule applies where the folder is both sticky and writable by everyone: the same foreign links
// are refused under 01777 and followed under 01755.
TEST_F(OtherUsers, InASharedFolderEveryLinkOnThePathMustBeTheUsersOrTheFolderOwners) {
  // In a sticky folder that everyone may write, another user's link must not make a save
  // overwrite a file it points at, whether the link is the file's name or a folder on the way.
  struct Link {
    // The path is the link's own place, the text is what it holds, and the owner is set after it
    // is made.
    const char* path;
    const char* text;
    uid_t owner;
  };
  const struct {
    const char* name;
    mode_t sharedMode;
    uid_t sharedOwner;
    std::vector<Link> links;
    const char* saved;
    std::int16_t code;  // 0: saved through to secret/secret.DRI
  } cases[] = {
      {"another user's link as the name",
       01777,
       0,
       {{"shared/PLANT.DRI", "../secret/secret.DRI", kNobody}},
       "shared/PLANT.DRI",
       kAccessDenied},
      {"another user's folder link behind the user's own link",
       01777,
       0,
       {{"shared/VD", "../secret", kNobody}, {"shared/EV5.DRI", "VD/secret.DRI", 0}},
       "shared/EV5.DRI",
       kAccessDenied},
      {"another user's folder link typed in the path",
       01777,
       0,
       {{"shared/VD", "../secret", kNobody}},
       "shared/VD/secret.DRI",
       kAccessDenied},
      {"the user's own links",
       01777,
       0,
       {{"shared/VD", "../secret", 0}, {"shared/EV5.DRI", "VD/secret.DRI", 0}},
       "shared/EV5.DRI",
       0},
      {"links of the shared folder's owner",
       01777,
       kNobody,
       {{"shared/VD", "../secret", kNobody}, {"shared/EV5.DRI", "VD/secret.DRI", kNobody}},
       "shared/EV5.DRI",
       0},
      {"another user's link in a sticky folder only its owner may write",
       01755,
       0,
       {{"shared/VD", "../secret", kNobody}, {"shared/EV5.DRI", "VD/secret.DRI", kNobody}},
       "shared/EV5.DRI",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directory("shared");
    std::filesystem::create_directory("secret");
    folder.write("secret/secret.DRI", "old");
    for (const Link& link : c.links) {
      std::filesystem::create_symlink(link.text, link.path);
      // lchown changes the link. A plain chown would follow it and hand over the secret folder or
      // file instead.
      ASSERT_EQ(::lchown(link.path, link.owner, link.owner), 0);
    }
    ASSERT_EQ(::chown("shared", c.sharedOwner, c.sharedOwner), 0);
    // The mode is set explicitly because the umask would otherwise take bits away from a newly
    // made folder.
    ASSERT_EQ(::chmod("shared", c.sharedMode), 0);
    EXPECT_EQ(failureOf([&] { replace(c.saved); }), c.code);
    // A refusal must leave the target's content alone, so both the code and the bytes are checked.
    EXPECT_EQ(folder.read("secret/secret.DRI"), c.code == 0 ? "new" : "old");
    EXPECT_EQ(folder.names("secret"), std::vector<std::string>{"secret.DRI"});
    for (const Link& link : c.links) EXPECT_TRUE(std::filesystem::is_symlink(link.path));
    std::filesystem::remove_all("shared");
    std::filesystem::remove_all("secret");
  }
}

TEST_F(OtherUsers, AReplacedFileKeepsItsOwnerWhereTheSaverMayAndNeverGivesSetIdBitsToAnother) {
  // A file planted with every bit set (6777) must not come out of a save as the saver's own
  // set-user-id file: root keeps the file its owner's and its group's, anyone else makes it their
  // own without the set-id and sticky bits. The other permission bits stay as they were. Root
  // replaces a file even in a sticky folder of another user's, where others write in place.
  struct Owner {
    uid_t user;
    gid_t group;
  };
  constexpr Owner roots{0, 0}, nobodys{kNobody, kNobody}, rootInNobodys{0, kNobody};
  const struct {
    const char* name;
    bool savedByNobody;
    mode_t folderMode;  // of nobody's folder
    Owner fileOwner;
    mode_t mode;
    Owner ownerAfter;
    mode_t modeAfter;
  } cases[] = {
      {"root over nobody's file", false, 0755, nobodys, 06777, nobodys, 06777},
      {"root over nobody's plain file", false, 0755, nobodys, 0640, nobodys, 0640},
      {"root over its file of nobody's group", false, 0755, rootInNobodys, 02660, rootInNobodys,
       02660},
      {"root in nobody's sticky folder", false, 01777, nobodys, 0640, nobodys, 0640},
      {"nobody over root's file", true, 0755, roots, 07777, nobodys, 0777},
      {"nobody over root's plain file", true, 0755, roots, 0646, nobodys, 0646},
  };
  std::filesystem::create_directory("nobodys");
  ASSERT_EQ(::chown("nobodys", kNobody, kNobody), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::chmod("nobodys", c.folderMode), 0);
    folder.write("nobodys/PLANT.DRI", "PLANTED\r\n");
    ASSERT_EQ(::chown("nobodys/PLANT.DRI", c.fileOwner.user, c.fileOwner.group), 0);
    ASSERT_EQ(::chmod("nobodys/PLANT.DRI", c.mode), 0);
    const ino_t planted = statusOf("nobodys/PLANT.DRI").st_ino;
    const int code = c.savedByNobody ? replaceAsNobody("nobodys/PLANT.DRI")
                                     : failureOf([] { replace("nobodys/PLANT.DRI"); });
    if (code == AsNobody::kRefused) GTEST_SKIP() << "cannot change to the user nobody here";
    EXPECT_EQ(code, 0);
    const struct stat after = statusOf("nobodys/PLANT.DRI");
    EXPECT_NE(after.st_ino, planted);  // replaced, not written in place
    EXPECT_EQ(after.st_uid, c.ownerAfter.user);
    EXPECT_EQ(after.st_gid, c.ownerAfter.group);
    EXPECT_EQ(after.st_mode & 07777, c.modeAfter);
    EXPECT_EQ(folder.read("nobodys/PLANT.DRI"), "new");
    EXPECT_EQ(folder.names("nobodys"), std::vector<std::string>{"PLANT.DRI"});
  }
}

// A child saves over and over as nobody while this process, as root, keeps exchanging the file and
// the pipe. Neither folder mode lets nobody rename over root's file, so each save has to take the
// in-place route.
TEST_F(OtherUsers, AFileSwappedForAPipeDuringAnInPlaceSaveIsNeitherWaitedOnNorEmptied) {
  // Where a save must write in place, another user who may write the folder can swap the file
  // for a pipe (or back) at any moment. The save must refuse a pipe without waiting for its
  // reader, and must never empty a file other than the one it checked.
  const struct {
    const char* name;
    mode_t mode;  // of the folder, root's
  } cases[] = {
      {"a folder nobody may write", 0755},
      {"a sticky folder everyone may write", 01777},
  };
  std::filesystem::create_directory("aside");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directory("folder");
    ASSERT_EQ(::chmod("folder", c.mode), 0);
    folder.write("folder/WOOFER.DRI", "old");
    ASSERT_EQ(::chmod("folder/WOOFER.DRI", 0666), 0);
    ASSERT_EQ(::mkfifo("aside/SWAP", 0666), 0);
    // mkfifo's mode is subject to the umask, and nobody must be allowed to write the pipe, or the
    // save would be refused for the wrong reason.
    ASSERT_EQ(::chmod("aside/SWAP", 0666), 0);
    // A trial exchange shows whether the file system supports it. The second call undoes it, so
    // the file is back under its own name before the saves begin.
    if (::renameat2(AT_FDCWD, "folder/WOOFER.DRI", AT_FDCWD, "aside/SWAP", RENAME_EXCHANGE) != 0)
      GTEST_SKIP() << "this file system cannot swap two names: " << std::strerror(errno);
    ASSERT_EQ(::renameat2(AT_FDCWD, "folder/WOOFER.DRI", AT_FDCWD, "aside/SWAP", RENAME_EXCHANGE),
              0);
    constexpr int kSaves = 400;
    AsNobody saver([] {
      ::signal(SIGPIPE, SIG_IGN);
      // Success and a refusal are both fair outcomes, depending on what the name held at that
      // moment. Any other code ends the child at once and becomes its status.
      for (int n = 0; n < kSaves; ++n) {
        const std::int16_t code = failureOf([] { replace("folder/WOOFER.DRI"); });
        if (code != 0 && code != kAccessDenied) return static_cast<int>(code);
      }
      return 0;
    });
    // Gathers whatever bytes reach the pipe over all rounds; it has to stay empty.
    std::string piped;
    int swaps = 0;
    while (saver.running()) {
      // Exchanging twice puts the pipe in the folder for a moment and then takes it out again, so
      // each round ends with the file in place.
      for (int twice = 0; twice < 2; ++twice)
        ::renameat2(AT_FDCWD, "folder/WOOFER.DRI", AT_FDCWD, "aside/SWAP", RENAME_EXCHANGE);
      ++swaps;
      // The pipe is aside again: whatever a save opened it for comes out here.
      const int pipe = ::open("aside/SWAP", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      char buffer[256];
      // The pipe is opened without blocking, so the read ends the loop with 0 when there is no
      // writer, or with an error when one is open but has sent nothing.
      for (ssize_t n; (n = ::read(pipe, buffer, sizeof buffer)) > 0;) piped.append(buffer, n);
      ::close(pipe);
    }
    const int status = saver.wait();
    if (status == AsNobody::kRefused) GTEST_SKIP() << "cannot change to the user nobody here";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(piped, "");
    // Shows that at least one round of exchanges ran beside the saves.
    EXPECT_GT(swaps, 0);
    // Whole, whichever saves got through (how many does depend on the machine's load).
    const std::string during = folder.read("folder/WOOFER.DRI");
    // An empty or partial file would mean that a save had emptied the file without finishing it.
    EXPECT_TRUE(during == "old" || during == "new") << during;
    // Left alone, the file is written in place.
    EXPECT_EQ(replaceAsNobody("folder/WOOFER.DRI"), 0);
    EXPECT_EQ(folder.read("folder/WOOFER.DRI"), "new");
    // The next case makes the folder and the pipe again under the same names.
    std::filesystem::remove_all("folder");
    std::filesystem::remove("aside/SWAP");
  }
}

TEST_F(OtherUsers, AHardLinkToTheSaversOwnFileSwappedInDuringAnInPlaceSaveIsNotWritten) {
  // In a sticky folder the saver writes another user's file in place but replaces its own. That
  // user (root here) can swap in, after the check, a hard link to a file of the saver's that the
  // save must not touch: a regular file the saver may write, so only the check that the open file
  // is the one checked keeps the save from emptying it.
  std::filesystem::create_directory("aside");
  std::filesystem::create_directory("folder");
  ASSERT_EQ(::chmod("folder", 01777), 0);
  folder.write("aside/CHECKED", "old");  // root's, which the saver may write
  ASSERT_EQ(::chmod("aside/CHECKED", 0666), 0);
  folder.write("aside/OWN", "the saver's own");
  ASSERT_EQ(::chown("aside/OWN", kNobody, kNobody), 0);
  ASSERT_EQ(::link("aside/CHECKED", "folder/WOOFER.DRI"), 0);
  constexpr int kSaves = 400;
  AsNobody saver([] {
    for (int n = 0; n < kSaves; ++n) {
      const std::int16_t code = failureOf([] { replace("folder/WOOFER.DRI"); });
      if (code != 0 && code != kAccessDenied) return static_cast<int>(code);
    }
    return 0;
  });
  int swaps = 0;
  while (saver.running()) {
    // The name holds the saver's own file, then root's again, each put there in one rename.
    for (const char* in : {"aside/OWN", "aside/CHECKED"}) {
      ::link(in, "folder/SWAP");
      ::rename("folder/SWAP", "folder/WOOFER.DRI");
      ::unlink("folder/SWAP");  // left where the name already held the same file
    }
    ++swaps;
  }
  const int status = saver.wait();
  if (status == AsNobody::kRefused) GTEST_SKIP() << "cannot change to the user nobody here";
  EXPECT_EQ(status, 0);
  EXPECT_GT(swaps, 0);
  EXPECT_EQ(folder.read("aside/OWN"), "the saver's own");
  const std::string checked = folder.read("aside/CHECKED");
  EXPECT_TRUE(checked == "old" || checked == "new") << checked;
}

TEST_F(Disk, EntriesPlantedAtPredictableTemporaryNamesDoNotBlockASave) {
  // Another user of a shared folder could once guess every name a save would try.
  std::vector<std::string> planted;
  // Two prefixes times 200 numbers gives 400 links, all carrying this process's number because the
  // saves run in this same process.
  for (int n = 0; n < 200; ++n) {
    for (const std::string prefix : {".korvane-", ".korvane-image-"}) {
      planted.push_back(prefix + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp");
      // The links point nowhere, so a save that used one of these names would either find it taken
      // or fail to open what it names.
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
  // folder.names() is sorted, so the expected list must be too. It still holds all the planted
  // links, and no temporary file beside them.
  std::sort(planted.begin(), planted.end());
  EXPECT_EQ(folder.names(), planted);
}

// Names that start with a dot, lack the full ending or have more after it are left out. So are the
// link that leads nowhere and the pipe.
TEST_F(Disk, ListingMatchesAnyCaseInDirectoryOrder) {
  for (const char* name :
       {"A.DRI", "b.dri", "C.Dri", ".H.DRI", "D.DRX", "DRI", ".DRI", "E.DRI.BAK"})
    folder.write(name, "");
  std::filesystem::create_directory("F.DRI");
  std::filesystem::create_symlink("A.DRI", "G.DRI");
  std::filesystem::create_symlink("F.DRI", "H.DRI");
  std::filesystem::create_symlink("nowhere", "I.DRI");
  ASSERT_EQ(::mkfifo("J.DRI", 0644), 0);
  // The file system decides the order, so the expected list is built by walking the folder in the
  // same way and keeping the names that should match.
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
    // The flag follows links: H.DRI leads to the folder F.DRI and counts as one, while G.DRI leads
    // to a file and does not.
    EXPECT_EQ(entry.isDirectory, entry.name == "F.DRI" || entry.name == "H.DRI") << entry.name;
  }
  EXPECT_EQ(listed, expected);
}

TEST_F(Disk, ListingAndLookupFailures) {
  folder.write("FILE", "");
  EXPECT_EQ(failureOf([] { listMatching("nosuch", ".DRI"); }), kPathNotFound);
  // A plain file given as the folder is reported like a missing folder.
  EXPECT_EQ(failureOf([] { listMatching("FILE", ".DRI"); }), kPathNotFound);
  EXPECT_EQ(failureOf([] { findIgnoringCase("nosuch", "X"); }), kPathNotFound);
  EXPECT_EQ(failureOf([] { freeBytes("nosuch"); }), kPathNotFound);
  // A folder without matches gives an empty list, not a failure.
  EXPECT_TRUE(listMatching(".", ".DRI").empty());
}

// No match and several matches both give an empty result, so a caller can't tell them apart from
// it.
TEST_F(Disk, FindIgnoringCaseWantsExactlyOneMatch) {
  EXPECT_EQ(findIgnoringCase(".", "WOOFER.DRI"), std::nullopt);
  folder.write("woofer.dri", "");
  EXPECT_EQ(findIgnoringCase(".", "WOOFER.DRI"), "woofer.dri");
  // The whole name has to match; woofer.dri is not found by its beginning.
  EXPECT_EQ(findIgnoringCase(".", "WOOFER.DR"), std::nullopt);
  folder.write("Woofer.Dri", "");
  EXPECT_EQ(findIgnoringCase(".", "WOOFER.DRI"), std::nullopt);
}

TEST_F(Disk, NumberedFilesTakeTheLowestNumberWhoseNamesAreAllFree) {
  // DESIGN01 has one name taken and DESIGN02 another; a name of the stem in small letters or
  // with other extensions takes nothing.
  folder.write("DESIGN01.CSV", "keep me");
  folder.write("DESIGN02.FRD", "and me");
  folder.write("design03.frd", "");
  folder.write("DESIGN03.PNG", "");
  std::string problem;
  const NumberedFiles claimed = claimNumberedFiles(".", "DESIGN", {".FRD", ".CSV"}, problem);
  EXPECT_EQ(claimed.number, 3);
  EXPECT_EQ(claimed.names, (std::vector<std::string>{"DESIGN03.FRD", "DESIGN03.CSV"}));
  EXPECT_EQ(claimed.paths, (std::vector<std::string>{"./DESIGN03.FRD", "./DESIGN03.CSV"}));
  EXPECT_EQ(folder.read("DESIGN03.FRD"), "");
  // Nothing is left of the numbers passed over, and what was there is kept.
  EXPECT_EQ(namesIn("."),
            (std::vector<std::string>{"DESIGN01.CSV", "DESIGN02.FRD", "DESIGN03.CSV",
                                      "DESIGN03.FRD", "DESIGN03.PNG", "design03.frd"}));
  EXPECT_EQ(folder.read("DESIGN01.CSV"), "keep me");
  EXPECT_EQ(folder.read("DESIGN02.FRD"), "and me");
  releaseNumberedFiles(claimed);
  EXPECT_EQ(namesIn(".").size(), 4u);
}

TEST_F(Disk, NumberedFilesSayWhyNoneCanBeClaimed) {
  std::string problem;
  EXPECT_EQ(claimNumberedFiles("gone", "DESIGN", {".FRD"}, problem).number, 0);
  EXPECT_EQ(problem, std::string("gone/DESIGN01.FRD: ") + std::strerror(ENOENT));
  for (int n = 1; n <= 999; ++n) folder.write(numberedName("X", n, ".SVG"), "");
  EXPECT_EQ(claimNumberedFiles(".", "X", {".SVG"}, problem).names, std::vector<std::string>{});
  EXPECT_EQ(problem, "every name from X01.SVG to X999.SVG is taken");
  EXPECT_EQ(numberedName("SCREEN", 100, ".PNG"), "SCREEN100.PNG");
}

}  // namespace
}  // namespace korvane::testing
