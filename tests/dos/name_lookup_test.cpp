// SPDX-License-Identifier: MIT
#include "dos/name_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

// In a small directory the entries are read; in one of thousands of files (5,000 here, past
// the size where that costs more) the spellings are tried one by one instead. Both must
// choose alike.
TEST(ResolveName, EverySpellingReachesTheFirstCaseInsensitiveMatchInByteOrder) {
  struct Case {
    std::vector<std::string> entries;
    std::string chosen;
  };
  const Case cases[] = {
      {{"NETSUBS.DAT", "NetSubs.dat", "netsubs.dat"}, "NETSUBS.DAT"},
      {{"netsubs.dat", "Netsubs.dat"}, "Netsubs.dat"},
      {{"netsubs.dat", "netsubs.daT"}, "netsubs.daT"},
      {{"netsubs.dat"}, "netsubs.dat"},
      {{"NETSUBS.DA"}, ""},
  };
  for (const int others : {0, 5000}) {
    ScopedTempDir dir;
    for (int k = 0; k < others; ++k) WriteFileBytes("MSG" + std::to_string(k) + ".DAT", {});
    for (const Case& c : cases) {
      for (const std::string& entry : c.entries) WriteFileBytes(entry, {});
      for (const char* asked : {"netsubs.dat", "Netsubs.dat", "NETSUBS.DAT", "nEtSuBs.DaT"}) {
        EXPECT_EQ(dos::ResolveName(asked), c.chosen.empty() ? asked : c.chosen) << asked << ", " << others;
        EXPECT_EQ(dos::FindName(asked).value_or(""), c.chosen) << asked << ", " << others;
      }
      for (const std::string& entry : c.entries) std::filesystem::remove(entry);
    }
  }
}

TEST(ResolveName, GivesBackTheCallersSpellingForANewFile) {
  ScopedTempDir dir;
  EXPECT_EQ(dos::ResolveName("USERSNEW"), "USERSNEW");
  WriteFileBytes("usersnew", {});
  EXPECT_EQ(dos::ResolveName("USERSNEW"), "usersnew");
}

TEST(ResolveName, LooksInTheDirectoryPartOfTheName) {
  ScopedTempDir dir;
  std::filesystem::create_directory("sub");
  WriteFileBytes("sub/User.Lst", {});
  EXPECT_EQ(dos::ResolveName("sub/USER.LST"), "sub/User.Lst");
}

TEST(FileExists, CountsAnyEntryInAnyCase) {
  ScopedTempDir dir;
  EXPECT_FALSE(dos::FileExists("Netsubs.dat"));
  std::filesystem::create_directory("NETSUBS.DAT");
  EXPECT_TRUE(dos::FileExists("Netsubs.dat"));
  WriteFileBytes("users", {});
  EXPECT_TRUE(dos::FileExists("USERS"));
}

TEST(FileExists, IsFalseForNamesThatCannotBeSearched) {
  ScopedTempDir dir;
  EXPECT_FALSE(dos::FileExists(""));
  EXPECT_FALSE(dos::FileExists("no-such-dir/netsubs.dat"));
  EXPECT_FALSE(dos::FileExists(std::string("net\0subs", 8)));
}

TEST(FileExists, SearchesOnlyTheFirst79Characters) {
  ScopedTempDir dir;
  const std::string name79(79, 'a');
  WriteFileBytes(name79, {});
  EXPECT_TRUE(dos::FileExists(name79 + "tail that is never looked at"));
  EXPECT_FALSE(dos::FileExists(std::string(78, 'a') + "b" + "a"));
}

}  // namespace
