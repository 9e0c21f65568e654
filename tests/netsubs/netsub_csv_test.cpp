// SPDX-License-Identifier: MIT
#include "netsubs/netsub_csv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "dos/code_page_437.h"
#include "tests/support/netsub_printers.h"
#include "tests/support/netsub_records.h"

namespace {

using netsubs::CsvProblem;
using netsubs::NetSubRecord;
using netsubs::ParseCsv;
using testing_support::BytesOfRecords;
using testing_support::MakeNetSub;

const std::string kHeader = "netid,netsub,comment\r\n";

// The one problem of a text that is not UTF-8.
std::string NotUtf8(const std::string& field, const std::string& byte, const std::string& more = "") {
  return field + " is not UTF-8 text: byte " + byte + " (saved as Windows-1252? save as CSV UTF-8)" + more;
}

std::string CsvOf(const std::vector<NetSubRecord>& records) {
  std::string text;
  netsubs::AppendCsvHeader(text);
  for (const NetSubRecord& record : records) netsubs::AppendCsvLine(text, record);
  return text;
}

TEST(CsvGlyphs, EveryByteHasACharacterOfItsOwnThatReadsBackAsIt) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = netsubs::CsvGlyphOf(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " shares its character";
    const NetSubRecord alone = MakeNetSub(1, std::string(1, static_cast<char>(byte)), "");
    EXPECT_EQ(BytesOfRecords(ParseCsv(CsvOf({alone})).records), BytesOfRecords({alone})) << "byte " << byte;
    if (byte != 0) {
      EXPECT_EQ(glyph, dos::Cp437Glyph(static_cast<std::uint8_t>(byte))) << byte;
    }
  }
  EXPECT_EQ(netsubs::CsvGlyphOf(0x00), U'\u2400');
  EXPECT_EQ(netsubs::CsvGlyphOf(0x20), U' ');
  // A character that stands for no byte (U+20AC, a tab) is a bad line: ParseCsv.NamesEveryBadLine.
}

TEST(AppendCsvLine, WritesEachRecordAsOneQuotedWhereNeededLine) {
  NetSubRecord cut = MakeNetSub(12, "ABCDEF", "");
  cut.NetSub.Assign("AB");  // CDEF stay after the string and are not part of it
  struct Case {
    NetSubRecord record;
    std::string line;
  };
  // A comma, a quote or a blank at either end puts a field in quotes, and quotes inside it are
  // doubled; empty fields stay bare. The string of six bytes is given with its length because its
  // first byte is zero, which would otherwise end it. Its bytes 0D and 0A come out as the glyphs
  // U+266A and U+25D9, so they cannot break the line.
  const Case cases[] = {
      {MakeNetSub(7, "General", "Chat"), "7,General,Chat\r\n"},
      {MakeNetSub(0, "", ""), "0,,\r\n"},
      {MakeNetSub(255, "a,b", "say \"hi\""), "255,\"a,b\",\"say \"\"hi\"\"\"\r\n"},
      {MakeNetSub(1, " lead", "trail "), "1,\" lead\",\"trail \"\r\n"},
      {MakeNetSub(2, std::string("\x00 \xFF\x82\x0D\x0A", 6), "\xB0\x7F"),
       "2,\u2400 \u00A0\u00E9\u266A\u25D9,\u2591\u2302\r\n"},
      {cut, "12,AB,\r\n"},
  };
  // The text starts empty for each case because AppendCsvLine adds to what is there.
  for (const Case& c : cases) {
    std::string text;
    netsubs::AppendCsvLine(text, c.record);
    EXPECT_EQ(text, c.line);
  }
  std::string header;
  netsubs::AppendCsvHeader(header);
  EXPECT_EQ(header, kHeader);
}

// Random records with every byte value and every length up to 80 in both strings, and
// random bytes after the strings: the text reads back as the same values, each string's
// bytes followed by zeros.
TEST(ParseCsv, ReadsBackWhatWasWrittenForAnyBytes) {
  std::vector<NetSubRecord> expected;
  // Fills `expected` as well: the same values, but with zeros after each string where `written`
  // has random bytes.
  const std::vector<NetSubRecord> written = testing_support::EveryByteNetSubs(4711, expected);

  const netsubs::ParsedCsv parsed = ParseCsv(CsvOf(written));
  EXPECT_EQ(parsed.problems, std::vector<CsvProblem>{});
  // Comparing bytes also checks the space after each string, so leftovers carried into a parsed
  // record would fail.
  EXPECT_EQ(BytesOfRecords(parsed.records), BytesOfRecords(expected));
}

// Text as spreadsheets and editors write it.
TEST(ParseCsv, TakesTheFormsOfCsvInUse) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<NetSubRecord> records;
  };
  const std::string eighty(80, 'e');
  const Case cases[] = {
      {"LF line ends, none after the last line",
       "netid,netsub,comment\n7,General,Chat\n3,B,C",
       {MakeNetSub(7, "General", "Chat"), MakeNetSub(3, "B", "C")}},
      {"CR LF line ends", kHeader + "7,General,Chat\r\n", {MakeNetSub(7, "General", "Chat")}},
      {"a byte order mark, the header in capitals",
       "\xEF\xBB\xBFNETID,NetSub,Comment\r\n1,a,b\r\n",
       {MakeNetSub(1, "a", "b")}},
      {"quoted fields, the header too",
       "\"netid\",\"netsub\",\"comment\"\n\"7\",\"a,\"\"b\"\"\",\"\"\n",
       {MakeNetSub(7, "a,\"b\"", "")}},
      {"empty lines",
       kHeader + "\r\n1,a,b\n\n2,c,d\r\n\r\n",
       {MakeNetSub(1, "a", "b"), MakeNetSub(2, "c", "d")}},
      {"leading zeros, 80 characters",
       kHeader + "007," + eighty + "," + eighty + "\r\n",
       {MakeNetSub(7, eighty, eighty)}},
      {"a header alone", kHeader, {}},
      {"semicolons, as a spreadsheet writes them where the comma is the decimal mark",
       "\xEF\xBB\xBFnetid;netsub;comment\r\n7;General, all;\"a;b\"\r\n8;\"x\"\"y\";\r\n",
       {MakeNetSub(7, "General, all", "a;b"), MakeNetSub(8, "x\"y", "")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const netsubs::ParsedCsv parsed = ParseCsv(c.text);
    EXPECT_EQ(parsed.problems, std::vector<CsvProblem>{});
    EXPECT_EQ(BytesOfRecords(parsed.records), BytesOfRecords(c.records));
  }
}

// Every bad line is named with its line number and what is wrong; good lines around it
// still parse, but the caller takes nothing while any problem stands.
TEST(ParseCsv, NamesEveryBadLine) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<CsvProblem> problems;
  };
  const std::string header_problem = "the first line is not the header netid,netsub,comment";
  const std::string eighty_one(81, 'x');
  const Case cases[] = {
      {"net id 256", kHeader + "256,a,b\r\n", {{2, "netid \"256\" is not a number from 0 to 255"}}},
      {"net id -1", kHeader + "-1,a,b\r\n", {{2, "netid \"-1\" is not a number from 0 to 255"}}},
      {"net id x", kHeader + "x,a,b\r\n", {{2, "netid \"x\" is not a number from 0 to 255"}}},
      {"an empty net id", kHeader + ",a,b\r\n", {{2, "netid \"\" is not a number from 0 to 255"}}},
      {"a control byte in a net id is not shown",
       kHeader + "\x1b[2J,a,b\r\n",
       {{2, "netid \"?[2J\" is not a number from 0 to 255"}}},
      {"81 characters",
       kHeader + "1," + eighty_one + ",b\r\n",
       {{2, "netsub has 81 characters; at most 80 fit"}}},
      {"a character outside code page 437",
       kHeader + "1,a,5 \u20AC\r\n",
       {{2, "comment holds U+20AC, a character that code page 437 does not have"}}},
      {"a tab",
       kHeader + "1,a\tb,c\r\n",
       {{2, "netsub holds U+0009, a character that code page 437 does not have"}}},
      // Bytes below 0x20 and 0x7F are not their own characters, wherever they stand among
      // eight bytes of plain letters.
      {"a control byte after seven letters",
       kHeader + "1,abcdefg\x01hij,c\r\n",
       {{2, "netsub holds U+0001, a character that code page 437 does not have"}}},
      {"a DEL after three letters",
       kHeader + "1,a,abc\x7F"
                 "defghij\r\n",
       {{2, "comment holds U+007F, a character that code page 437 does not have"}}},
      {"a control byte after eight letters",
       kHeader + "1,abcdefgh\x1Fijklmnop,c\r\n",
       {{2, "netsub holds U+001F, a character that code page 437 does not have"}}},
      {"invalid UTF-8: Latin-1", kHeader + "1,Caf\xE9,c\r\n", {{2, NotUtf8("netsub", "0xE9")}}},
      {"invalid UTF-8: an overlong slash", kHeader + "1,\xC0\xAF,c\r\n", {{2, NotUtf8("netsub", "0xC0")}}},
      {"invalid UTF-8: a cut character", kHeader + "1,a,\xE2\x82\r\n", {{2, NotUtf8("comment", "0xE2")}}},
      {"an unterminated quote",
       kHeader + "1,a,b\r\n2,\"open,c\r\n3,d,e\r\n",
       {{3, "a quoted field is not closed before the end of the text"}}},
      {"a stray quote",
       kHeader + "1,a\"b,c\r\n2,\"x\"y,c\r\n",
       {{2, "a quote inside a field: quote the whole field and double its quotes"},
        {3, "a quote inside a field: quote the whole field and double its quotes"}}},
      {"a missing header", "1,a,b\r\n2,c,d\r\n", {{1, header_problem}}},
      {"an empty text", "", {{1, header_problem}}},
      {"a wrong column count",
       kHeader + "1,a\r\n2,b,c,d\r\n",
       {{2, "2 fields where 3 are needed: netid,netsub,comment"},
        {3, "4 fields where 3 are needed: netid,netsub,comment"}}},
      {"every bad line, counted past a field of two lines",
       kHeader + "1,\"two\nlines\",c\r\n300,a,b\r\n4,ok,ok\r\nx,\u20AC," + eighty_one + "\r\n",
       {{2, "netsub holds U+000A, a character that code page 437 does not have"},
        {4, "netid \"300\" is not a number from 0 to 255"},
        {6, "netid \"x\" is not a number from 0 to 255"},
        {6, "netsub holds U+20AC, a character that code page 437 does not have"},
        {6, "comment has 81 characters; at most 80 fit"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseCsv(c.text).problems, c.problems);
  }
  // A view with no data at all, not even an empty string's, reads as the empty text.
  EXPECT_EQ(ParseCsv(std::string_view()).problems, (std::vector<CsvProblem>{{1, header_problem}}));
}

// What spreadsheets and other tools write instead: a text in Windows-1252 named once, at
// its first bad byte, however many lines show it, among the other problems by line; lines
// ended by a CR alone named as such; a text of many bad lines cut to the first 50 problems
// and a count of the rest, the not-UTF-8 problem kept however late it comes.
TEST(ParseCsv, NamesTheFormsOfOtherToolsOnceAndCapsTheReport) {
  const std::string header_problem = "the first line is not the header netid,netsub,comment";
  const netsubs::ParsedCsv windows = ParseCsv(kHeader +
                                              "1,Caf\xE9,b\r\n300,a,b\r\n2,Stra\xDF"
                                              "e,\xE4\r\n3,\xFC,ok\r\n");
  EXPECT_EQ(windows.problems,
            (std::vector<CsvProblem>{{2, NotUtf8("netsub", "0xE9", "; 2 more lines are not UTF-8 either")},
                                     {3, "netid \"300\" is not a number from 0 to 255"}}));
  EXPECT_EQ(windows.records.size(), 0u);

  EXPECT_EQ(ParseCsv("netid,netsub,comment\r1,a,b\r2,c,d\r").problems,
            (std::vector<CsvProblem>{
                {1, "the lines end in a CR alone (old Mac text): save with CR LF or LF line ends"}}));

  std::string many = kHeader;
  for (int n = 0; n < 60; ++n) many += "x,a,b\r\n";
  many += "1,\xE9,b\r\n";
  const netsubs::ParsedCsv capped = ParseCsv(many);
  ASSERT_EQ(capped.problems.size(), netsubs::kCsvProblemsKept);
  EXPECT_EQ(capped.problems_not_kept, 11u);
  EXPECT_EQ(capped.problems.front(), (CsvProblem{2, "netid \"x\" is not a number from 0 to 255"}));
  EXPECT_EQ(capped.problems.back(), (CsvProblem{62, NotUtf8("netsub", "0xE9")}));
}

// The reader decodes the common characters from their UTF-8 bytes and a small table; each
// other form must still get the exact message, also at the end of the text and past the
// 80th character.
TEST(ParseCsv, RefusesEachFormTheShortcutsMustNotTake) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<CsvProblem> problems;
  };
  const std::string eighty_five(85, 'x');
  const Case cases[] = {
      {"an overlong form of a letter", kHeader + "1,\xE0\x81\x81,c\r\n", {{2, NotUtf8("netsub", "0xE0")}}},
      {"a surrogate", kHeader + "1,a,\xED\xA0\x80\r\n", {{2, NotUtf8("comment", "0xED")}}},
      {"a character of four bytes",
       kHeader + "1,\"\xF0\x9F\x98\x80\",c\r\n",
       {{2, "netsub holds U+1F600, a character that code page 437 does not have"}}},
      {"a character cut by the end of the text", kHeader + "1,a,\xE2\x96", {{2, NotUtf8("comment", "0xE2")}}},
      {"a character cut by a doubled quote",
       kHeader + "1,\"\xC3\"\"\",c\r\n",
       {{2, NotUtf8("netsub", "0xC3")}}},
      {"a character without a byte after the 80th",
       kHeader + "1," + eighty_five + "\u20AC,c\r\n",
       {{2, "netsub holds U+20AC, a character that code page 437 does not have"}}},
      {"a CR inside a field",
       kHeader + "1,a\rb,\"c\rd\"\r\n",
       {{2, "netsub holds U+000D, a character that code page 437 does not have"},
        {2, "comment holds U+000D, a character that code page 437 does not have"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseCsv(c.text).problems, c.problems);
  }
}

}  // namespace
