// SPDX-License-Identifier: MIT
#include "convert/output_backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "tests/support/dropped_privileges.h"
#include "tests/support/temp_dir.h"

namespace {

// As DOS names a backup: the extension, if any, becomes BAK; a dot in a directory's name
// is no extension.
TEST(BackupName, ReplacesTheExtensionInTheNamesOwnCase) {
  struct Case {
    std::string_view output;
    std::string_view backup;
  };
  const Case cases[] = {
      {"USERSNEW", "USERSNEW.BAK"},
      {"usersnew", "usersnew.bak"},
      {"UsersNew", "UsersNew.BAK"},
      {"USERS.NEW", "USERS.BAK"},
      {"../new/users.new", "../new/users.bak"},
      {"old.d/USERSNEW", "old.d/USERSNEW.BAK"},
      {"/mnt/a.b/x.y.z", "/mnt/a.b/x.y.bak"},
      {"2026", "2026.BAK"},
  };
  for (const Case& c : cases) EXPECT_EQ(convert::BackupNameOf(c.output), c.backup) << c.output;
}

// Root's run over a board user's output: the backup is the user's file as the output
// was, not root's, and the last result is put back into the output whatever was there.
TEST(OutputBackup, KeepsTheOutputsOwnerGroupAndModeAndPutsItBack) {
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "giving a file away takes root";
  testing_support::ScopedTempDir dir;
  testing_support::WriteFileBytes("USERSNEW", {'l', 'a', 's', 't'});
  testing_support::WriteFileBytes("USERS", {'i', 'n'});
  ASSERT_EQ(chown("USERSNEW", testing_support::kNobody, testing_support::kNobody), 0);
  ASSERT_EQ(chmod("USERSNEW", 0640), 0);
  struct stat input;
  ASSERT_EQ(stat("USERS", &input), 0);

  const convert::BackupOutcome kept = convert::KeepBackupOf("USERSNEW", input);
  ASSERT_TRUE(kept.result.ok()) << kept.result.error;
  EXPECT_TRUE(kept.kept);
  struct stat backup;
  ASSERT_EQ(stat("USERSNEW.BAK", &backup), 0);
  EXPECT_EQ(backup.st_uid, testing_support::kNobody);
  EXPECT_EQ(backup.st_gid, testing_support::kNobody);
  EXPECT_EQ(backup.st_mode & 07777, 0640u);
  EXPECT_EQ(testing_support::ReadFileText("USERSNEW.BAK"), "last");

  testing_support::WriteFileBytes("USERSNEW", {'h', 'a', 'l', 'f', ' ', 'a', ' ', 'r', 'u', 'n'});
  ASSERT_TRUE(convert::PutBackFrom("USERSNEW.BAK", "USERSNEW").ok());
  EXPECT_EQ(testing_support::ReadFileText("USERSNEW"), "last");
}

// The temporary copy that a killed run left beside the backup goes with the next run's
// backup; none of the run's own is left.
TEST(OutputBackup, RemovesTheTemporaryCopyOfARunThatWasKilled) {
  testing_support::ScopedTempDir dir;
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string stale = ".USERSNEW.BAK." + std::to_string(ended) + "-0";
  testing_support::WriteFileBytes(stale, {'h', 'a', 'l', 'f'});
  testing_support::WriteFileBytes("USERSNEW", {'l', 'a', 's', 't'});
  testing_support::WriteFileBytes("USERS", {'i', 'n'});
  struct stat input;
  ASSERT_EQ(stat("USERS", &input), 0);
  ASSERT_TRUE(convert::KeepBackupOf("USERSNEW", input).kept);
  std::set<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    entries.insert(entry.path().filename().string());
  EXPECT_EQ(entries, (std::set<std::string>{"USERS", "USERSNEW", "USERSNEW.BAK"}));
}

}  // namespace
