// SPDX-License-Identifier: MIT
#include "dos/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "dos/dos_error.h"
#include "tests/support/dropped_privileges.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::kNobody;
using testing_support::ReadFileText;
using testing_support::ScopedTempDir;

constexpr gid_t kLpGroup = 7;
constexpr std::string_view kOld = "old content\n";
constexpr std::string_view kNew = "the new content, longer than the old\n";

void WriteText(const std::string& path, std::string_view text) {
  testing_support::WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// old.txt with the old content, owned by `uid`:`gid` with `mode`.
void MakeOld(uid_t uid, gid_t gid, mode_t mode) {
  WriteText("old.txt", kOld);
  ASSERT_EQ(chown("old.txt", uid, gid), 0);
  ASSERT_EQ(chmod("old.txt", mode), 0);
}

// Replaces `name` with the new content in a child process, as nobody when asked; the DOS
// code of the first step that failed.
int ReplaceInChild(const std::string& name, bool as_nobody) {
  const pid_t child = fork();
  if (child == 0) {
    if (as_nobody && !testing_support::DropPrivileges()) _exit(99);
    dos::ReplacementFile file = dos::ReplacementFile::Begin(name);
    dos::IoResult result = file.Opened();
    if (result.ok()) result = file.Write(kNew);
    if (result.ok()) result = file.Commit();
    _exit(result.error);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::set<std::string> Entries() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename());
  return names;
}

// What the replaced file is afterwards, byte for byte and by stat, run as root and as an
// ordinary user; the directory holds nothing else afterwards (no temporary file).
TEST(ReplacementFile, KeepsOwnerGroupModeAndLinksOrRefusesAFileTheUserMayNotWrite) {
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to make files of other owners";
  struct Case {
    const char* what;
    bool as_nobody;
    std::function<void()> arrange;  // in a directory of mode 0777 owned by root
    int error;
    std::string_view content;  // of old.txt afterwards
    uid_t uid;
    gid_t gid;
    mode_t mode;
    std::set<std::string> entries = {"old.txt"};
  };
  const Case cases[] = {
      {"root over nobody's 600", false, [] { MakeOld(kNobody, kNobody, 0600); }, 0, kNew, kNobody, kNobody,
       0600},
      {"root over a 640 of group lp", false, [] { MakeOld(kNobody, kLpGroup, 0640); }, 0, kNew, kNobody,
       kLpGroup, 0640},
      {"root over a read-only 444", false, [] { MakeOld(0, 0, 0444); }, 5, kOld, 0, 0, 0444},
      {"root over a file of two hard links",
       false,
       [] {
         MakeOld(kNobody, kNobody, 0640);
         std::filesystem::create_hard_link("old.txt", "link.txt");
       },
       0,
       kNew,
       kNobody,
       kNobody,
       0640,
       {"old.txt", "link.txt"}},
      {"nobody over its own 600", true, [] { MakeOld(kNobody, kNobody, 0600); }, 0, kNew, kNobody, kNobody,
       0600},
      {"nobody over root's 666: in place", true, [] { MakeOld(0, 0, 0666); }, 0, kNew, 0, 0, 0666},
      {"nobody over root's 644: refused", true, [] { MakeOld(0, 0, 0644); }, 5, kOld, 0, 0, 0644},
      {"nobody over its own 444: refused", true, [] { MakeOld(kNobody, kNobody, 0444); }, 5, kOld, kNobody,
       kNobody, 0444},
      {"nobody in a directory it cannot write: in place", true,
       [] {
         MakeOld(kNobody, kNobody, 0620);
         chmod(".", 0755);
       },
       0, kNew, kNobody, kNobody, 0620},
      {"nobody, a hard link to root's 666",
       true,
       [] {
         MakeOld(0, 0, 0666);
         std::filesystem::create_hard_link("old.txt", "link.txt");
       },
       0,
       kNew,
       0,
       0,
       0666,
       {"old.txt", "link.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    ASSERT_EQ(chmod(".", 0777), 0);
    c.arrange();
    EXPECT_EQ(ReplaceInChild("old.txt", c.as_nobody), c.error);
    chmod(".", 0700);
    EXPECT_EQ(ReadFileText("old.txt"), c.content);
    struct stat info;
    ASSERT_EQ(stat("old.txt", &info), 0);
    EXPECT_EQ(info.st_uid, c.uid);
    EXPECT_EQ(info.st_gid, c.gid);
    EXPECT_EQ(info.st_mode & 07777, c.mode);
    if (c.entries.contains("link.txt")) {
      EXPECT_EQ(ReadFileText("link.txt"), c.content) << "the other link sees the same file";
      EXPECT_EQ(info.st_nlink, 2u);
    }
    EXPECT_EQ(Entries(), c.entries);
  }
}

// Through a symbolic link the file it names is replaced and the link stays; a FIFO or a
// directory is refused; and in place, a disk without room for the new content leaves the
// old content whole.
TEST(ReplacementFile, FollowsLinksRefusesWhatIsNoFileAndKeepsTheOldContentWhenNoRoom) {
  ScopedTempDir dir;
  WriteText("old.txt", kOld);
  std::filesystem::create_symlink("old.txt", "sym.txt");
  EXPECT_EQ(ReplaceInChild("sym.txt", false), 0);
  EXPECT_TRUE(std::filesystem::is_symlink("sym.txt"));
  EXPECT_EQ(ReadFileText("old.txt"), kNew);

  ASSERT_EQ(mkfifo("fifo", 0666), 0);
  EXPECT_EQ(ReplaceInChild("fifo", false), dos::kAccessDenied);
  std::filesystem::create_directory("dir");
  EXPECT_EQ(ReplaceInChild("dir", false), dos::kAccessDenied);

  WriteText("linked.txt", kOld);
  std::filesystem::create_hard_link("linked.txt", "other.txt");  // so it is written in place
  {
    const testing_support::FileSizeLimit limit(kOld.size() + 4);
    EXPECT_EQ(ReplaceInChild("linked.txt", false), dos::kDiskWriteError);
  }
  EXPECT_EQ(ReadFileText("linked.txt"), kOld);
}

// A temporary file that a killed run left is removed by the next replacement of the same
// file; one of a run still going (this process's) is left alone.
TEST(ReplacementFile, RemovesTheTemporariesOfRunsThatHaveEnded) {
  ScopedTempDir dir;
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string stale = ".old.txt." + std::to_string(ended) + "-0";
  const std::string running = ".old.txt." + std::to_string(getpid()) + "-7";
  WriteText("old.txt", kOld);
  WriteText(stale, "half an export");
  WriteText(running, "being written");
  WriteText(".other.txt." + std::to_string(ended) + "-0", "another file's");
  EXPECT_EQ(ReplaceInChild("old.txt", false), 0);
  EXPECT_EQ(Entries(),
            (std::set<std::string>{"old.txt", running, ".other.txt." + std::to_string(ended) + "-0"}));
}

// SIGTERM, SIGHUP or SIGINT while the new content is being written: the temporary file goes
// before the signal ends the program by itself, and the old file stays.
TEST(ReplacementFile, AnEndingSignalRemovesTheTemporaryFileAndStillEndsTheProgram) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal_number);
    ScopedTempDir dir;
    WriteText("old.txt", kOld);
    const pid_t child = fork();
    if (child == 0) {
      std::signal(signal_number, SIG_DFL);
      dos::ReplacementFile file = dos::ReplacementFile::Begin("old.txt");
      if (!file.Write(kNew).ok()) _exit(98);
      raise(signal_number);
      _exit(99);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_EQ(Entries(), std::set<std::string>{"old.txt"});
    EXPECT_EQ(ReadFileText("old.txt"), kOld);
  }
}

}  // namespace
