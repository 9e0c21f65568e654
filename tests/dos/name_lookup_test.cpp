// SPDX-License-Identifier: MIT
#include "dos/name_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/dropped_privileges.h"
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
  // Capitals come before small letters in byte order, so "Netsubs.dat" beats "netsubs.dat" at its
  // first letter and "netsubs.daT" wins at its last. The final case lacks one letter and must not
  // match, as a name has to agree over its full length.
  const Case cases[] = {
      {{"NETSUBS.DAT", "NetSubs.dat", "netsubs.dat"}, "NETSUBS.DAT"},
      {{"netsubs.dat", "Netsubs.dat"}, "Netsubs.dat"},
      {{"netsubs.dat", "netsubs.daT"}, "netsubs.daT"},
      {{"netsubs.dat"}, "netsubs.dat"},
      {{"NETSUBS.DA"}, ""},
  };
  for (const int others : {0, 5000}) {
    ScopedTempDir dir;
    // None of these names can match the one asked for; they only make the directory large.
    for (int k = 0; k < others; ++k) WriteFileBytes("MSG" + std::to_string(k) + ".DAT", {});
    for (const Case& c : cases) {
      for (const std::string& entry : c.entries) WriteFileBytes(entry, {});
      for (const char* asked : {"netsubs.dat", "Netsubs.dat", "NETSUBS.DAT", "nEtSuBs.DaT"}) {
        // With no match ResolveName hands back the spelling asked for, while FindName returns an
        // empty optional. An empty chosen stands for that case in both checks.
        EXPECT_EQ(dos::ResolveName(asked), c.chosen.empty() ? asked : c.chosen) << asked << ", " << others;
        EXPECT_EQ(dos::FindName(asked).value_or(""), c.chosen) << asked << ", " << others;
      }
      // Only the entries of this case go, so the next one starts without leftovers and the 5,000
      // other files need not be written again.
      for (const std::string& entry : c.entries) std::filesystem::remove(entry);
    }
  }
}

TEST(ResolveName, GivesBackTheCallersSpellingForANewFile) {
  ScopedTempDir dir;
  // Nothing matches yet, so the name comes back as it was given. Once "usersnew" exists, the same
  // call must return the spelling on disk.
  EXPECT_EQ(dos::ResolveName("USERSNEW"), "USERSNEW");
  WriteFileBytes("usersnew", {});
  EXPECT_EQ(dos::ResolveName("USERSNEW"), "usersnew");
}

TEST(ResolveName, LooksInTheDirectoryPartOfTheName) {
  ScopedTempDir dir;
  std::filesystem::create_directory("sub");
  WriteFileBytes("sub/User.Lst", {});
  // The answer keeps the directory part, so it can be opened as it stands.
  EXPECT_EQ(dos::ResolveName("sub/USER.LST"), "sub/User.Lst");
}

// One search for several names answers each as FindName does, whichever way it searches:
// the entries read (a small directory, or few names among 5,000 other files), the
// spellings tried (names of few letters among the 5,000), or the spellings tried because
// the directory cannot be listed (mode 0333, as nobody).
struct NamesCase {
  std::vector<std::string> entries;
  // Answers are matched to questions by position: found[i] belongs to asked[i].
  std::vector<std::string_view> asked;
  std::vector<std::string> found;  // "" for none
};

const std::vector<NamesCase>& NamesCases() {
  // Names with few letters have few spellings: "B1", "A-2" and "c3" have two each, six in all,
  // against 1,024 for the ten letters of "netsubs.dat". That decides which search pays off among
  // 5,000 files. One case also asks for the same entry in two spellings and for a name in another
  // directory.
  static const std::vector<NamesCase> cases = {
      {{"netsubs.dat", "NETSUBS.BAK", "netsubs.bak", "Netsubs.Bk1"},
       {"netsubs.dat", "netsubs.bak", "netsubs.bk1", "netsubs.bk2"},
       {"netsubs.dat", "NETSUBS.BAK", "Netsubs.Bk1", ""}},
      {{"netsubs.daT", "netsubs.dat"}, {"NETSUBS.DAT", "netsubs.run"}, {"netsubs.daT", ""}},
      {{}, {"netsubs.dat", "netsubs.txt"}, {"", ""}},
      {{"list.csv"}, {"LIST.CSV", "list.csv", "sub/list.csv"}, {"list.csv", "list.csv", "sub/List.Csv"}},
      {{"b1", "B1", "a-2"}, {"B1", "A-2", "c3"}, {"B1", "a-2", ""}},
  };
  return cases;
}

// Gives a plain bool and not test expectations, so that the child process of the death test can
// turn it into an exit code.
bool FindsAsExpected(const NamesCase& c) {
  const std::vector<std::optional<std::string>> found = dos::FindNames(c.asked);
  for (std::size_t i = 0; i < c.asked.size(); ++i) {
    if (found[i].value_or("") != c.found[i]) return false;
    // The expected answer alone would not show that the two functions agree on the missing names,
    // so the optionals are compared as well.
    if (found[i] != dos::FindName(c.asked[i])) return false;
  }
  return found.size() == c.asked.size();
}

void MakeEntries(const NamesCase& c) {
  // The directory stays from case to case, and create_directory does not fail when it already
  // exists.
  std::filesystem::create_directory("sub");
  WriteFileBytes("sub/List.Csv", {});
  for (const std::string& entry : c.entries) WriteFileBytes(entry, {});
}

TEST(FindNames, AnswersEachNameAsFindNameDoesInOneSearch) {
  for (const int others : {0, 5000}) {
    ScopedTempDir dir;
    for (int k = 0; k < others; ++k) WriteFileBytes("MSG" + std::to_string(k) + ".DAT", {});
    for (const NamesCase& c : NamesCases()) {
      MakeEntries(c);
      EXPECT_TRUE(FindsAsExpected(c)) << c.asked[0] << ", " << others << " other files";
      for (const std::string& entry : c.entries) std::filesystem::remove(entry);
    }
  }
}

TEST(FindNamesDeathTest, TriesTheSpellingsInADirectoryThatCannotBeListed) {
  // Root may list a directory whatever its mode, so the test means something only once the
  // privileges are gone.
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to drop privileges";
  for (const NamesCase& c : NamesCases()) {
    ScopedTempDir dir;
    MakeEntries(c);
    // Write and search permission without read: a file can still be reached by its exact name, but
    // the names cannot be listed.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0333));
    // The privileges are dropped in the child process only, so the test itself goes on as root.
    // Exit code 99 sets a failed drop apart from a wrong answer, which gives 1.
    EXPECT_EXIT(
        {
          if (!testing_support::DropPrivileges()) _exit(99);
          _exit(FindsAsExpected(c) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << c.asked[0];
  }
}

TEST(FindNames, NamesThatCannotBeSearchedFindNothingAndSpoilNoOther) {
  ScopedTempDir dir;
  WriteFileBytes("netsubs.dat", {});
  // The length 8 is needed to keep the zero byte and what follows it; without it the name would
  // end at "net".
  const std::string_view asked[] = {"", std::string_view("net\0subs", 8), "netsubs.dat", "no-such-dir/x",
                                    "."};
  const std::vector<std::optional<std::string>> found = dos::FindNames(asked);
  ASSERT_EQ(found.size(), 5u);
  EXPECT_FALSE(found[0]);
  EXPECT_FALSE(found[1]);
  EXPECT_EQ(found[2].value_or(""), "netsubs.dat");
  EXPECT_FALSE(found[3]);
  EXPECT_EQ(found[4].value_or(""), ".");
}

TEST(FileExists, CountsAnyEntryInAnyCase) {
  ScopedTempDir dir;
  EXPECT_FALSE(dos::FileExists("Netsubs.dat"));
  std::filesystem::create_directory("NETSUBS.DAT");
  // A directory counts as an existing name too, although it could not be opened as a record file.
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
  // The first 79 characters equal the whole name on disk, so the tail makes no difference.
  EXPECT_TRUE(dos::FileExists(name79 + "tail that is never looked at"));
  // Differs from the file's name at the 79th character, which shows that the last one searched
  // still counts.
  EXPECT_FALSE(dos::FileExists(std::string(78, 'a') + "b" + "a"));
}

}  // namespace
