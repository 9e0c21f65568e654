// SPDX-License-Identifier: MIT
#include "convert/date_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using convert::DateOfText;
using convert::NumberOfText;
using convert::SplitDateText;

// The date sits in the upper 16 bits as (year - 1980) * 512 + month * 32 + day, cut to 16 bits.
// For 12/25/89 that is 9 * 512 + 384 + 25 = 5017, or 0x1399.
TEST(DateOfText, PacksMonthDayYearWithTheirWrapAround) {
  struct Case {
    std::string_view text;
    std::uint32_t packed;
  };
  // The cut means that different dates can share one value: a year of 1979 gives -512 + 384 + 31 =
  // -97, which wraps to 0xFF9F, the same as 2107 gives with 65439.
  const Case cases[] = {
      {"12/25/89", 0x13990000},
      {"01/01/80", 0x00210000},
      {"12/25/1989", 0x13990000},  // a four-digit year gets nothing added
      {"", 0x88000000},            // year 0 stays 0 and wraps
      {"1/2/3", 0x66220000},       // 1903, before 1980
      {"12/31/79", 0xFF9F0000},
      {"12/31/2107", 0xFF9F0000},
      {" 12/25/89", 0x920C0000},  // month 0, day 12, year 1925
      {"12-25-89", 0x13990000},
      {"12.25.89", 0x13990000},
      {"12//89", (((1989 - 1980) * 512 + 12 * 32 + 0) & 0xFFFF) << 16},
      {"1/1/123456", 0x86210000},  // a six-digit year reads as -1, packed as 65535
      {"1/1/32768", 0x86210000},   // so does a five-digit year above 32767
      {"1/1/32767", static_cast<std::uint32_t>(((32767 - 1980) * 512 + 33) & 0xFFFF) << 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateOfText(c.text), c.packed)
        << '"' << c.text << '"' << std::hex << " gave " << DateOfText(c.text);
  }
}

TEST(DateOfText, NeverLooksPastTheFifteenthCharacter) {
  // The year's digits start at character 13: cut after 15 they read 199, not 1999.
  const std::uint32_t year_199 = static_cast<std::uint32_t>(((199 - 1980) * 512 + 1 * 32 + 2) & 0xFFFF) << 16;
  // This text has 16 characters and the next one is its first 15, so both must pack alike.
  EXPECT_EQ(DateOfText("00001/00002/1999"), year_199);
  EXPECT_EQ(DateOfText("00001/00002/199"), year_199);
}

// Only one character is passed over between numbers, whatever it is. In "12//89" the second slash
// therefore stands where the second number should start, which reads as 0. A number that is
// refused, such as 123456, is still passed over whole and shows as 0xFFFF.
TEST(SplitDateText, SkipsExactlyOneSeparatorAfterEachNumber) {
  struct Case {
    std::string_view text;
    std::uint16_t first, second, third;
  };
  const Case cases[] = {
      {"12/25/89", 12, 25, 89},
      {"12//89", 12, 0, 89},
      {"//5", 0, 0, 5},
      {"a1b2c3", 0, 1, 2},
      {"1/", 1, 0, 0},  // the last character is never skipped
      {"7", 7, 0, 0},
      {"1/2/3/4", 1, 2, 3},
      {"123456/2/3", 0xFFFF, 2, 3},
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const convert::DateNumbers numbers = SplitDateText(c.text);
    EXPECT_EQ(numbers.first, c.first) << c.text;
    EXPECT_EQ(numbers.second, c.second) << c.text;
    EXPECT_EQ(numbers.third, c.third) << c.text;
  }
}

TEST(NumberOfText, ReadsShortDecimalsAndRefusesTheRest) {
  struct Case {
    std::string_view text;
    std::int16_t number;
  };
  const Case cases[] = {
      {"0", 0},      {"89", 89},     {"00089", 89}, {"32767", 32767}, {"-5", -5}, {"2.5", 3},
      {"-2.5", -3},  {"2.49", 2},    {"0.5", 1},    {"-9999", -9999}, {"", -1},   {"32768", -1},
      {"99999", -1}, {"123456", -1}, {"-", -1},     {"+5", -1},       {".5", -1}, {"5.", -1},
      {"1a", -1},    {" 5", -1},     {"5 ", -1},    {"1.2.3", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberOfText(c.text), c.number) << '"' << c.text << '"';
}

}  // namespace
