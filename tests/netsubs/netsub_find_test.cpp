// SPDX-License-Identifier: MIT
#include "netsubs/netsub_find.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "netsubs/netsub_file.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::MakeNetSub;

TEST(NetSubHolds, MatchesAsciiLettersInAnyCaseAndOtherBytesOnlyAsThemselves) {
  struct Case {
    const char* what;
    std::string sub, comment, text;
    bool holds;
  };
  const std::string long_sub = std::string(60, '-') + "TAIL";
  const Case cases[] = {
      {"in Net Sub, other case", "KVN_GENERAL", "", "kvn_gen", true},
      {"in Comment", "Chat", "General talk", "TALK", true},
      {"across the two fields is no match", "Chat", "General", "chatgen", false},
      {"past the field's width (stored by other software)", long_sub, "", "tail", true},
      {"a code page 437 letter is not folded", "\x90t\x82", "", "\x82T\x82", false},
      {"it matches itself", "\x90t\x82", "", "T\x82", true},
      {"@ and [ are not letters", "@", "", "`", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(netsubs::NetSubHolds(MakeNetSub(1, c.sub, c.comment), c.text), c.holds) << c.what;
}

TEST(RecordNumberIn, TakesDigitsWithTheirHashAndNothingElse) {
  struct Case {
    std::string text;
    bool hash_needed;
    std::optional<std::int32_t> n;
  };
  const Case cases[] = {
      {"#150", true, 150},         {"150", true, std::nullopt},
      {"150", false, 150},         {"#0", false, 0},
      {"#", true, std::nullopt},   {"#1a", true, std::nullopt},
      {"# 1", true, std::nullopt}, {"", false, std::nullopt},
      {"-1", false, std::nullopt}, {"99999999999999999999", false, INT32_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(netsubs::RecordNumberIn(c.text, c.hash_needed), c.n) << c.text;
}

TEST(FindNetSub, LooksFromTheGivenRecordAndWrapsOnce) {
  netsubs::NetSubList netsub_list;
  testing_support::ScopedTempDir dir;
  testing_support::WriteFileBytes(
      "netsubs.dat", testing_support::BytesOfRecords({MakeNetSub(1, "a", ""), MakeNetSub(2, "b", "x"),
                                                      MakeNetSub(3, "c", ""), MakeNetSub(4, "d", "x")}));
  netsubs::EnsureNetSubFile(netsub_list);
  const dos::RecordFile list = netsubs::OpenNetSubFileToRead(netsub_list);
  EXPECT_EQ(netsubs::FindNetSub(list, 0, "x"), 1);
  EXPECT_EQ(netsubs::FindNetSub(list, 2, "x"), 3);
  EXPECT_EQ(netsubs::FindNetSub(list, 3, "A"), 0) << "round past the end";
  EXPECT_EQ(netsubs::FindNetSub(list, 4, "b"), 1) << "from the new record: from the start";
  EXPECT_EQ(netsubs::FindNetSub(list, 0, "zz"), std::nullopt);
}

}  // namespace
