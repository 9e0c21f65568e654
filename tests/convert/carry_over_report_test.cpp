// SPDX-License-Identifier: MIT
#include "convert/carry_over_report.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/conversion_run.h"
#include "convert/lsd_user.h"
#include "convert/telegard_user.h"
#include "tests/convert/source_records.h"
#include "tests/support/temp_dir.h"

namespace {

using convert_testing::Bytes;
using convert_testing::SourceRecord;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

// A Telegard user who loses nothing; each case changes one field of it.
SourceRecord WholeTelegardUser(const std::string& name) {
  SourceRecord record(convert::kTelegardRecordSize);
  record.Text(0, name).Text(37, "Real Name").Text(74, "Springfield").Text(95, "555-123-4567");
  record.Text(108, "05/15/82").Text(128, "01/02/95").Text(325, "note").Byte(736, 'M');
  return record;
}

Bytes ListOf(const std::vector<SourceRecord>& records) {
  Bytes list;
  for (const SourceRecord& record : records)
    list.insert(list.end(), record.bytes().begin(), record.bytes().end());
  return list;
}

std::string ReportOf(const convert::Conversion& conversion, const Bytes& list, bool check = false) {
  ScopedTempDir dir;
  WriteFileBytes(conversion.source_name, list);
  convert::ProgressLine progress(-1, {});  // the console is not looked at here
  const convert::RunResult run = convert::RunConversion(conversion, progress, {"", "", check});
  EXPECT_TRUE(run.ok()) << run.message;
  return run.report.Text({conversion.help.name, run.list, run.users, check});
}

TEST(CarryOverReport, TellsEachTelegardLossByKindWithWhatTheRecordSaidAndWhatWasStored) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const std::string long_name = "A USER NAME OF THIRTY-SIX CHARACTERS";
  const std::vector<SourceRecord> users = {
      WholeTelegardUser("CLEAN USER"),
      WholeTelegardUser("BORN 1972").Text(108, "05/15/72"),       // before 1980: wraps
      WholeTelegardUser("TWO DIGIT 2003").Text(108, "01/02/03"),  // 1903
      WholeTelegardUser("NO DATE").Text(128, ""),                 // no date at all
      WholeTelegardUser("APRIL 31").Text(128, "04/31/89"),        // no such day: stored as it is
      WholeTelegardUser("Y2K BOARD").Text(128, "9/5/101"),        // the year a board wrote for 2001
      WholeTelegardUser(long_name),                               // cut to 30
      WholeTelegardUser("CITY").Text(74, "Some City, ST 12345"),  // cut to 15
      WholeTelegardUser("LOWER M").Byte(736, 'm'),                // not M: 1
      WholeTelegardUser("NO LETTER").Byte(736, 0),
      WholeTelegardUser("Ren\x82").Text(108, "2/29/1979"),                 // the glyph, not the byte
      WholeTelegardUser("LEAP DAY").Text(108, "02/29/96").Byte(736, 'F'),  // a day that is: nothing lost
  };
  EXPECT_EQ(ReportOf(convert::kTelegardConversion, ListOf(users)),
            "telegard-convert: what did not carry over from USER.LST:\n"
            "Dates not carried over (6 users):\n"
            "  User #2 BORN 1972: date at 108 \"05/15/72\" is 1972-05-15, stored as 2100-05-15\n"
            "  User #3 TWO DIGIT 2003: date at 108 \"01/02/03\" is 1903-01-02, stored as 2031-01-02\n"
            "  User #4 NO DATE: date at 128 \"\" is no date, stored as 2048-00-00\n"
            "  User #5 APRIL 31: date at 128 \"04/31/89\" is no date, stored as 1989-04-31\n"
            "  User #6 Y2K BOARD: date at 128 \"9/5/101\" is 0101-09-05, stored as 2021-09-05\n"
            "  User #11 Ren\u00e9: date at 108 \"2/29/1979\" is no date, stored as 2107-02-29\n"
            "Texts cut to their fields (2 users):\n"
            "  User #7 " +
                long_name + ": name \"" + long_name +
                "\" stored as \"A USER NAME OF THIRTY-SIX CHAR\"\n"
                "  User #8 CITY: text at 74 \"Some City, ST 12345\" stored as \"Some City, ST 1\"\n"
                "Values clamped or wrapped (2 users):\n"
                "  User #9 LOWER M: sex letter \"m\" (byte 109) stored as 1, the value for \"F\"\n"
                "  User #10 NO LETTER: sex letter \" \" (byte 0) stored as 1, the value for \"F\"\n"
                "telegard-convert: 12 users converted; 10 need a look\n");
  std::setlocale(LC_CTYPE, "C");
}

TEST(CarryOverReport, SaysNothingWhenEverythingCarriedOver) {
  EXPECT_EQ(
      ReportOf(convert::kTelegardConversion, ListOf({WholeTelegardUser("ONE"), WholeTelegardUser("TWO")})),
      "");
  EXPECT_EQ(ReportOf(convert::kLsdConversion, Bytes(3 * convert::kLsdRecordSize, 0)), "");
}

// One line per record and kind, whatever it lost of that kind; the first 20 records, then
// a count; --check says it wrote nothing.
TEST(CarryOverReport, ShowsTheFirstTwentyRecordsOfAKindAndCountsTheRest) {
  std::vector<SourceRecord> users;
  for (int n = 1; n <= 23; ++n)
    users.push_back(WholeTelegardUser("USER " + std::to_string(n)).Text(108, "").Text(128, "13/01/90"));
  std::string expected =
      "telegard-convert: what did not carry over from USER.LST:\nDates not carried over (23 users):\n";
  for (int n = 1; n <= 20; ++n) {
    expected +=
        "  User #" + std::to_string(n) + " USER " + std::to_string(n) +
        ": date at 108 \"\" is no date, stored as 2048-00-00; date at 128 \"13/01/90\" is no date, stored as "
        "1990-13-01\n";
  }
  expected += "  and 3 more users\ntelegard-convert: 23 users checked, none written; 23 need a look\n";
  EXPECT_EQ(ReportOf(convert::kTelegardConversion, ListOf(users), true), expected);
}

// LSD dates and numbers are copied as they are; what it loses is texts, and a telephone
// text of more than ten characters, whose reshaping drops the rest.
TEST(CarryOverReport, TellsLsdTextsCutAndTelephoneNumbersReshapedShort) {
  const std::vector<SourceRecord> users = {
      SourceRecord(convert::kLsdRecordSize).Text(0, "TEN DIGITS").Text(78, "2125551234"),
      SourceRecord(convert::kLsdRecordSize).Text(0, "DASHED").Text(78, "212-555-1234"),
      // A name has room for 30 characters: one longer runs into the next text, here as its
      // length byte 0.
      SourceRecord(convert::kLsdRecordSize).Text(0, std::string(30, 'N') + '\0'),
  };
  EXPECT_EQ(ReportOf(convert::kLsdConversion, ListOf(users)),
            "lsd-convert: what did not carry over from USERS:\n"
            "Texts cut to their fields (2 users):\n"
            "  User #2 DASHED: phone \"212-555-1234\" stored as \"212--55-5-12\"\n"
            "  User #3 " +
                std::string(30, 'N') + " : name \"" + std::string(30, 'N') + " \" stored as \"" +
                std::string(30, 'N') +
                "\"\n"
                "lsd-convert: 3 users converted; 2 need a look\n");
}

}  // namespace
