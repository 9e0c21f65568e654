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

// Byte order puts capitals before small letters ('N' is 0x4E, 'n' is 0x6E), so "NETSUBS.DAT" wins
// over both others. An exact match gets no preference: asking for "netsubs.dat" beside
// "Netsubs.dat" still gives "Netsubs.dat".
TEST(ResolveName, EverySpellingReachesTheFirstCaseInsensitiveMatchInByteOrder) {
  struct Case {
    std::vector<std::string> entries;
    std::string chosen;
  };
  const Case cases[] = {
      {{"NETSUBS.DAT", "NetSubs.dat", "netsubs.dat"}, "NETSUBS.DAT"},
      {{"netsubs.dat", "Netsubs.dat"}, "Netsubs.dat"},
      {{"netsubs.dat"}, "netsubs.dat"},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    for (const std::string& entry : c.entries) WriteFileBytes(entry, {});
    for (const char* asked : {"netsubs.dat", "Netsubs.dat", "NETSUBS.DAT", "nEtSuBs.DaT"})
      EXPECT_EQ(dos::ResolveName(asked), c.chosen) << asked;
  }
}

TEST(ResolveName, GivesBackTheCallersSpellingForANewFile) {
  ScopedTempDir dir;
  EXPECT_EQ(dos::ResolveName("USERSNEW"), "USERSNEW");
  // Once an entry matches, its spelling replaces the caller's, so a create under the result reuses
  // that file instead of putting a second one beside it.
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
  // The length is passed so that the NUL stays inside the name: 3 + 1 + 4 = 8 characters. Without
  // it the string would end at "net".
  EXPECT_FALSE(dos::FileExists(std::string("net\0subs", 8)));
}

TEST(FileExists, SearchesOnlyTheFirst79Characters) {
  ScopedTempDir dir;
  const std::string name79(79, 'a');
  WriteFileBytes(name79, {});
  EXPECT_TRUE(dos::FileExists(name79 + "tail that is never looked at"));
  // The 'b' is character 79, still within the part that is compared, so the names differ. The last
  // 'a' is character 80 and plays no part.
  EXPECT_FALSE(dos::FileExists(std::string(78, 'a') + "b" + "a"));
}

}  // namespace
