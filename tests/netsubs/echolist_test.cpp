// SPDX-License-Identifier: MIT
#include "netsubs/echolist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/netsub_printers.h"
#include "tests/support/netsub_records.h"

namespace {

using namespace std::string_literals;

using netsubs::AreaListForm;
using netsubs::ListedArea;
using netsubs::NetSubRecord;
using netsubs::ParseAreaList;
using testing_support::MakeNetSub;

// An echolist as a network publishes it: a header of comments, then the areas.
const std::string kEcholist =
    ";\r\n"
    "; ORBITNET.NA - the conferences of OrbitNet, zone 77\r\n"
    "; Updated weekly.  Tag, then description.\r\n"
    ";\r\n"
    "ORB_CHAT          General chatter for OrbitNet sysops\r\n"
    "ORB_DEV\tSoftware development\r\n"
    "ORB.ANNOUNCE      Announcements (read only)\r\n"
    "\r\n"
    "ORB_TEST\r\n";

// An AREAS.BBS as a tosser keeps it: comments, the origin line, then area lines of every kind.
const std::string kAreasBbs =
    "; AREAS.BBS for The Lighthouse\r\n"
    "The Lighthouse * Harbour Town ! Sam Sysop\r\n"
    ";path                 tag           nodes\r\n"
    "C:\\MSG\\CHAT           ORB_CHAT      77:100/1 2 3\r\n"
    "$C:\\MSG\\DEV           ORB_DEV       77:100/1\r\n"
    "#$C:\\MSG\\PASS         ORB_PASS      77:100/1 .5\r\n"
    "P                     ORB_P         77:100/1 200/7@orbitnet\r\n"
    "-P ORB_FLAG 77:100/1\r\n"
    "-$ /var/spool/msg/test ORB_TEST -x 77:100/1\r\n";

// Numbers the areas one after another from `first_line`, so it suits only lists whose area lines
// have no comment or blank line between them.
std::vector<ListedArea> Areas(std::vector<std::pair<std::string, std::string>> pairs, int first_line = 1) {
  std::vector<ListedArea> areas;
  int line = first_line;
  for (auto& [tag, description] : pairs) areas.push_back({tag, description, line++});
  return areas;
}

TEST(ParseEcholist, TakesTheAreaLinesOfAPublishedListAndSkipsItsComments) {
  const auto parsed = ParseAreaList(kEcholist, AreaListForm::kEcholist);
  ASSERT_TRUE(parsed.ok()) << parsed.refusal;
  // Lines are counted as they stand in the file, skipped ones too: the header takes 1 to 4 and the
  // blank line is 8, which puts ORB_TEST on 9.
  const std::vector<ListedArea> expected{{"ORB_CHAT", "General chatter for OrbitNet sysops", 5},
                                         {"ORB_DEV", "Software development", 6},
                                         {"ORB.ANNOUNCE", "Announcements (read only)", 7},
                                         {"ORB_TEST", "", 9}};
  EXPECT_EQ(parsed.areas, expected);
}

TEST(ParseEcholist, ReadsEachKindOfLine) {
  // The lengths sit on the limits: 30 is the longest tag that passes without a word, 31 the first
  // that is reported and 80 the last that is taken. The next test has the 81 that is refused.
  const std::string tag30(30, 'T'), tag31(31, 'T'), tag80(80, 'T'), text80(80, 'd');
  struct Case {
    std::string what, text;
    std::vector<ListedArea> areas;
    std::vector<int> long_tag_lines = {};
  };
  // A comment may be indented, though an area line may not, and # or % makes a comment only at the
  // start of a line, as both may stand inside a tag. The byte order mark is a literal of its own
  // because a hex escape takes in all hex digits after it, and the A of AREA is one.
  const Case cases[] = {
      {"tab between", "AREA\tThe area\n", {{"AREA", "The area", 1}}},
      {"blanks between, inner blanks kept",
       "AREA     Two  words   here   \n",
       {{"AREA", "Two  words   here", 1}}},
      {"a tab inside the description is a blank", "AREA  one\ttwo\n", {{"AREA", "one two", 1}}},
      {"a tag alone", "AREA\nOTHER   \n", {{"AREA", "", 1}, {"OTHER", "", 2}}},
      {"every comment mark", "; a\n# b\n% c\n* d\n   ; indented\nAREA x\n", {{"AREA", "x", 6}}},
      {"blank lines", "\n   \n\t\nAREA x\n\n", {{"AREA", "x", 4}}},
      {"LF, CR LF and CR alone",
       "A1 x\nA2 y\r\nA3 z\rA4 w",
       {{"A1", "x", 1}, {"A2", "y", 2}, {"A3", "z", 3}, {"A4", "w", 4}}},
      {"a DOS end-of-file mark at the end", "AREA x\r\n\x1A", {{"AREA", "x", 1}}},
      {"a UTF-8 byte order mark",
       "\xEF\xBB\xBF"
       "AREA x\n",
       {{"AREA", "x", 1}}},
      {"punctuation of tags", "N.E_W-S!$&+@'()[]{}^~#% x\n", {{"N.E_W-S!$&+@'()[]{}^~#%", "x", 1}}},
      {"a tag of 30 is shown whole", tag30 + " x\n", {{tag30, "x", 1}}},
      {"a tag of 31 to 80 is taken and said",
       "A x\n" + tag31 + " x\n" + tag80 + "\n",
       {{"A", "x", 1}, {tag31, "x", 2}, {tag80, "", 3}},
       {2, 3}},
      {"a description of 80", "AREA " + text80 + "\n", {{"AREA", text80, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto parsed = ParseAreaList(c.text, AreaListForm::kEcholist);
    EXPECT_EQ(parsed.refusal, "");
    // A long tag is no problem in this sense: its line goes to `long_tag_lines` and its area is
    // still taken, whereas a problem would cost the whole list.
    EXPECT_EQ(parsed.problems, std::vector<netsubs::CsvProblem>{});
    EXPECT_EQ(parsed.areas, c.areas);
    EXPECT_EQ(parsed.long_tag_lines, c.long_tag_lines);
  }
}

// The bad line stands between two good ones, which shows that the parser gives back no area at all
// when one line is bad, and not merely the areas without it.
TEST(ParseEcholist, NamesEveryBadLineAndTakesNoArea) {
  struct Case {
    std::string what, line;
    std::string problem;
  };
  // `problem` is a part of the message, so a case can give just the words that matter to it. The
  // two cases of 81 are one past the limit of 80 that the test above takes.
  const Case cases[] = {
      {"indented", "   AREA Description", "the line starts with a blank: an area line starts with its tag"},
      {"a comma in the tag", "AREA,X Description", "the tag AREA,X holds ',', which no area tag has"},
      {"a slash in the tag", "AREA/X Description", "holds '/'"},
      {"a byte beyond ASCII",
       "AR\x82"
       "A Description",
       "holds byte 0x82"},
      {"a tag of 81", std::string(81, 'T') + " x", "the tag has 81 characters; at most 80 fit"},
      {"a description of 81", "AREA " + std::string(81, 'd'),
       "the description has 81 characters; at most 80 fit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto parsed = ParseAreaList("GOOD Fine\n" + c.line + "\nALSO Fine\n", AreaListForm::kEcholist);
    EXPECT_EQ(parsed.refusal, "");
    // Stops here when the count is wrong, as the lines below read the first element.
    ASSERT_EQ(parsed.problems.size(), 1u);
    EXPECT_EQ(parsed.problems[0].line, 2);
    EXPECT_NE(parsed.problems[0].what.find(c.problem), std::string::npos) << parsed.problems[0].what;
    EXPECT_TRUE(parsed.areas.empty());
  }
}

TEST(ParseEcholist, KeepsFiftyProblemsAndCountsTheRest) {
  std::string text;
  for (int n = 0; n < 60; ++n) text += "AREA" + std::to_string(n) + ",X Description\n";
  const auto parsed = ParseAreaList(text, AreaListForm::kEcholist);
  ASSERT_EQ(parsed.problems.size(), netsubs::kCsvProblemsKept);
  EXPECT_EQ(parsed.problems.back().line, 50);
  EXPECT_EQ(parsed.problems_not_kept, 10u);
}

// A refusal speaks for the text as a whole, so it comes without areas and without problems of
// single lines; otherwise a file of the wrong kind would bury the user in complaints about its
// lines.
TEST(ParseAreaList, RefusesAWholeTextThatIsAnotherThingAndSaysWhatItIs) {
  std::string dat;
  for (const auto& byte : testing_support::BytesOfRecords({MakeNetSub(5, "ORB_CHAT", "Chat")}))
    dat += static_cast<char>(byte);
  struct Case {
    std::string what, text;
    AreaListForm form;
    std::string refusal;
  };
  // The texts with a zero byte need the s suffix: made from a plain literal, the string would end
  // at the first zero and the byte under test would be lost. Where the text is a form that another
  // option takes, the refusal names that option. The word that starts every line is matched in any
  // case, as Area and AREA count as the same one.
  const Case cases[] = {
      {"binary", "AREA x\nAR\0EA y\n"s, AreaListForm::kEcholist,
       "not an echolist (.NA): it holds binary bytes (0x00 on line 2), not the text of a list"},
      {"a netsubs.dat", dat, AreaListForm::kAreasBbs,
       "not an AREAS.BBS: it holds binary bytes (0x05 on line 1)"},
      {"a ZIP archive", "PK\x03\x04rest", AreaListForm::kEcholist,
       "it is a ZIP archive: unpack the list from it first"},
      {"UTF-16",
       "\xFF\xFE"
       "A\0R\0"s,
       AreaListForm::kEcholist, "it is UTF-16 text"},
      {"this program's CSV", "netid,netsub,comment\r\n5,ORB_CHAT,Chat\r\n", AreaListForm::kEcholist,
       "not an echolist (.NA): it is this program's CSV (its first line is the header netid,netsub,comment); "
       "--import takes it"},
      {"the CSV's semicolon form", "NetID;NetSub;Comment\n", AreaListForm::kAreasBbs, "--import takes it"},
      {"an AREAS.BBS for an echolist", kAreasBbs, AreaListForm::kEcholist,
       "not an echolist (.NA): it looks like an AREAS.BBS (each line a path or passthrough mark, the tag and "
       "the nodes that carry it); --import-areas takes it"},
      {"an echolist for an AREAS.BBS", kEcholist, AreaListForm::kAreasBbs,
       "not an AREAS.BBS: it looks like an echolist (.NA: each line the tag, then a description); "
       "--import-na takes it"},
      {"a file-area list",
       "; files\nArea 4DOS   0 ! 4DOS utilities\nArea ARC  0 ! Archivers\nAREA GAMES 0 ! Games\n",
       AreaListForm::kEcholist, "every line starts with 'Area': it looks like a tosser's configuration"},
      {"a tosser's configuration",
       "EchoArea ORB_CHAT /msg/chat -b Squish\nEchoArea ORB_DEV /msg/dev\nEchoArea ORB_TEST /msg/test\n"
       "EchoArea ORB_ADS /msg/ads\n",
       AreaListForm::kAreasBbs, "every line starts with 'EchoArea'"},
      {"comments only", "; nothing yet\n\n", AreaListForm::kEcholist, "it holds no area line"},
      {"empty", "", AreaListForm::kEcholist, "it holds no area line"},
      {"an origin line alone", "; list\nThe Lighthouse ! Sam\n", AreaListForm::kAreasBbs,
       "it holds no area line, only the board's origin line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto parsed = ParseAreaList(c.text, c.form);
    EXPECT_NE(parsed.refusal.find(c.refusal), std::string::npos) << parsed.refusal;
    EXPECT_TRUE(parsed.areas.empty());
    EXPECT_TRUE(parsed.problems.empty());
  }
}

TEST(ParseAreasBbs, TakesTheTagOfEveryAreaLineAfterTheOriginLine) {
  const auto parsed = ParseAreaList(kAreasBbs, AreaListForm::kAreasBbs);
  // A failure shows the refusal or, if there is none, the first problem; the check for an empty
  // list keeps the message from reading an element that is not there.
  ASSERT_TRUE(parsed.ok()) << parsed.refusal << (parsed.problems.empty() ? "" : parsed.problems[0].what);
  EXPECT_EQ(parsed.areas, Areas({{"ORB_CHAT", ""},
                                 {"ORB_DEV", ""},
                                 {"ORB_PASS", ""},
                                 {"ORB_P", ""},
                                 {"ORB_FLAG", ""},
                                 {"ORB_TEST", ""}},
                                4));
}

// With no origin line the first area must not be swallowed as one, so the numbering starts at 1.
// The second line also shows that an area without nodes is taken.
TEST(ParseAreasBbs, TakesAFirstLineThatIsPlainlyAnAreaAsOne) {
  const auto parsed =
      ParseAreaList("C:\\MSG\\CHAT ORB_CHAT 77:100/1\nC:\\MSG\\DEV ORB_DEV\n", AreaListForm::kAreasBbs);
  EXPECT_EQ(parsed.areas, Areas({{"ORB_CHAT", ""}, {"ORB_DEV", ""}}));
}

TEST(ParseAreasBbs, NamesEveryBadLine) {
  struct Case {
    std::string what, line, problem;
  };
  const Case cases[] = {
      {"no path", "ORB_CHAT 77:100/1", "'ORB_CHAT' is neither a path nor a passthrough mark"},
      {"a path alone", "C:\\MSG\\CHAT", "a path without a tag"},
      {"a bad tag", "C:\\MSG\\CHAT ORB,CHAT 77:100/1", "holds ','"},
      {"a word among the nodes", "C:\\MSG\\CHAT ORB_CHAT 77:100/1 Chat", "'Chat' is not a node address"},
      {"options alone", "-$ -P", "no tag after the options"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The origin line and a good area come first, so that the bad line, the third, cannot pass for
    // the origin line.
    const auto parsed =
        ParseAreaList("Board ! Sysop\nC:\\MSG\\A ORB_A 77:1/1\n" + c.line + "\n", AreaListForm::kAreasBbs);
    EXPECT_EQ(parsed.refusal, "");
    ASSERT_EQ(parsed.problems.size(), 1u);
    EXPECT_EQ(parsed.problems[0].line, 3);
    EXPECT_NE(parsed.problems[0].what.find(c.problem), std::string::npos) << parsed.problems[0].what;
  }
}

TEST(ParseEcholist, TakesCodePage437AsItIsAndUtf8AsTheBytesItStandsFor) {
  // 0x82 0x84 are e-acute and a-umlaut in code page 437, and no UTF-8.
  const auto cp437 = ParseAreaList(
      "AREA Caf\x82 "
      "B\x84r\n",
      AreaListForm::kEcholist);
  // Bytes that are no UTF-8 pass through unchanged.
  EXPECT_EQ(cp437.areas, Areas({{"AREA", "Caf\x82 B\x84r"}}));
  // Valid UTF-8 is turned into code page 437, one byte a character: é becomes 0x82, ä 0x84 and the
  // three shades 0xB0 to 0xB2.
  const auto utf8 = ParseAreaList("AREA Café Bär ░▒▓\n", AreaListForm::kEcholist);
  EXPECT_EQ(utf8.areas, Areas({{"AREA", "Caf\x82 B\x84r \xB0\xB1\xB2"}}));
  // The description counts characters, not UTF-8 bytes: 80 of two bytes each fit.
  std::string long_utf8;
  // 160 bytes in the text but 80 once converted, so a limit checked before the conversion would
  // refuse it.
  for (int n = 0; n < 80; ++n) long_utf8 += "é";
  EXPECT_TRUE(ParseAreaList("AREA " + long_utf8 + "\n", AreaListForm::kEcholist).ok());

  // The euro sign is valid UTF-8 but has no byte in code page 437. It must be named as a problem
  // of its line, not let through as the three bytes that encode it.
  const auto euro = ParseAreaList("AREA Fine é\nPRICES In €\n", AreaListForm::kEcholist);
  ASSERT_EQ(euro.problems.size(), 1u);
  EXPECT_EQ(
      euro.problems[0],
      (netsubs::CsvProblem{2, "the description holds U+20AC, a character that code page 437 does not have"}));
}

TEST(NewAreasOf, AddsOnlyTagsTheNetworkDoesNotHoldInAnyCase) {
  // Network 5 holds ORB_CHAT and ORB_TEST in other letter case, which makes two already there.
  // ORB_DEV is held by network 6 only, so it is added. ORB_NEW is added too, and orb_new after it
  // counts as repeated, not as already there.
  const std::vector<NetSubRecord> list{MakeNetSub(5, "orb_chat", "old"),
                                       MakeNetSub(6, "ORB_DEV", "other net"), MakeNetSub(5, "Orb_Test", "")};
  const auto areas = Areas({{"ORB_CHAT", "Chat"},
                            {"ORB_DEV", "Development"},
                            {"ORB_TEST", ""},
                            {"ORB_NEW", "New"},
                            {"orb_new", "Again"}});
  const auto added = netsubs::NewAreasOf(areas, 5, list);
  EXPECT_EQ(added.already_there, 2u);
  EXPECT_EQ(added.repeated, 1u);
  ASSERT_EQ(added.records.size(), 2u);
  const auto expected_dev = MakeNetSub(5, "ORB_DEV", "Development"),
             expected_new = MakeNetSub(5, "ORB_NEW", "New");
  // Compares whole records and not just their texts, so the bytes that a tag or description leaves
  // unused must match as well, as they go into the list file.
  EXPECT_EQ(std::memcmp(&added.records[0], &expected_dev, sizeof(NetSubRecord)), 0);
  EXPECT_EQ(std::memcmp(&added.records[1], &expected_new, sizeof(NetSubRecord)), 0);
}

TEST(EcholistLine, RefusesByNameWhatWouldNotReadBackTheSame) {
  struct Case {
    std::string what;
    NetSubRecord record;
    std::string why;
  };
  // An empty `why` means that the record can be written. Blanks count differently in the two
  // fields: one anywhere in the tag would end it early on reading, while in the comment only those
  // at either end would be lost.
  const Case cases[] = {
      {"a tag and a description", MakeNetSub(1, "ORB_CHAT", "Chat \x82 here"), ""},
      {"a tag alone", MakeNetSub(1, "ORB_CHAT", ""), ""},
      {"empty", MakeNetSub(1, "", "Chat"), "the Net Sub is empty"},
      {"a blank in the tag", MakeNetSub(1, "ORB CHAT", "Chat"), "the Net Sub holds a blank"},
      {"a comment mark first", MakeNetSub(1, ";ORB", "Chat"), "which makes the line a comment"},
      {"a comma", MakeNetSub(1, "ORB,CHAT", "Chat"), "the Net Sub is no tag: the tag ORB,CHAT holds ','"},
      {"a control byte in the comment", MakeNetSub(1, "ORB", "a\rb"), "the control byte 0x0D"},
      {"a blank at the comment's end", MakeNetSub(1, "ORB", "Chat "), "starts or ends with a blank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string why = netsubs::WhyNoEcholistLine(c.record);
    // The empty case needs its own comparison, as searching for an empty text succeeds in any
    // message and would prove nothing.
    if (c.why.empty())
      EXPECT_EQ(why, "");
    else
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

TEST(EcholistLine, WritesColumnsThatReadBackAsTheSameTagsAndDescriptions) {
  // Chosen for what could go wrong on the way back: no description, a tag longer than the usual
  // column, and two blanks in a row among bytes above ASCII, which must come back as they were.
  const std::vector<NetSubRecord> records{MakeNetSub(5, "ORB_CHAT", "General chatter"),
                                          MakeNetSub(5, "ORB_TEST", ""),
                                          MakeNetSub(5, std::string(40, 'L'), "After a long tag"),
                                          MakeNetSub(5, "ORB.CAFE", "Caf\x82  \xB0\xB1")};
  // The column counts from 0 and leaves one blank after the longest tag: 40 characters fill
  // columns 0 to 39, the blank is 40 and the description starts at 41.
  const std::size_t column = netsubs::EcholistDescriptionColumn(40);
  EXPECT_EQ(column, 41u);
  std::string text;
  for (const NetSubRecord& record : records) netsubs::AppendEcholistLine(text, record, column);
  // The 8 characters of ORB_CHAT and 33 blanks make up the 41 before the description, and the line
  // ends in CR LF.
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "ORB_CHAT" + std::string(33, ' ') + "General chatter\r\n");
  const auto parsed = ParseAreaList(text, AreaListForm::kEcholist);
  // Holds although one tag has 40 characters, since a tag over 30 is reported but not refused.
  ASSERT_TRUE(parsed.ok());
  ASSERT_EQ(parsed.areas.size(), records.size());
  for (std::size_t n = 0; n < records.size(); ++n) {
    EXPECT_EQ(parsed.areas[n].tag, records[n].NetSub.view());
    EXPECT_EQ(parsed.areas[n].description, records[n].Comment.view());
  }
  // Short tags do not pull the column to the left: the constant is its least value.
  EXPECT_EQ(netsubs::EcholistDescriptionColumn(1), netsubs::kEcholistDescriptionColumn);
}

}  // namespace
