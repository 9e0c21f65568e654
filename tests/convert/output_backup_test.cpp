// SPDX-License-Identifier: MIT
#include "convert/output_backup.h"

#include <gtest/gtest.h>

#include <string_view>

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

}  // namespace
