// SPDX-License-Identifier: MIT
#include "convert/date_text.h"

#include <cstddef>
#include <cstdio>

namespace convert {
namespace {

constexpr std::size_t kDateTextLength = 15;
constexpr std::int16_t kNotANumber = -1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// p is a 1-based position, as in the texts the rule was written for.
std::uint16_t NextNumber(std::string_view text, std::size_t& p) {
  const std::size_t start = p;
  while (p <= text.size() && IsDigit(text[p - 1])) ++p;
  const std::string_view digits = text.substr(start - 1, p - start);
  const std::uint16_t number = digits.empty() ? 0 : static_cast<std::uint16_t>(NumberOfText(digits));
  if (p < text.size()) ++p;  // one separator, whatever it is; never past the last character
  return number;
}

// Sign, digits and an optional fraction. Rounding half away from zero depends on the
// tenths digit alone.
bool ReadDecimal(std::string_view text, int& rounded) {
  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (negative) ++i;
  int whole = 0;
  const std::size_t whole_start = i;
  while (i < text.size() && IsDigit(text[i])) whole = whole * 10 + (text[i++] - '0');
  if (i == whole_start) return false;
  int tenths = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    const std::size_t fraction_start = i;
    if (i < text.size() && IsDigit(text[i])) tenths = text[i] - '0';
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == fraction_start) return false;
  }
  if (i != text.size()) return false;
  const int magnitude = whole + (tenths >= 5 ? 1 : 0);
  if (whole > 32767) return false;  // at most 5 characters: nothing below -32767 fits
  rounded = negative ? -magnitude : magnitude;
  return true;
}

// A year of 1 to 99 is one of the 1900s; 0 and the rest stay as they are.
std::uint16_t WithCentury(std::uint16_t year) {
  return year >= 1 && year <= 99 ? static_cast<std::uint16_t>(year + 1900) : year;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::int16_t NumberOfText(std::string_view text) {
  if (text.empty() || text.size() > 5) return kNotANumber;
  if (!IsDigit(text[0]) && text[0] != '-') return kNotANumber;
  int value = 0;
  if (!ReadDecimal(text, value)) return kNotANumber;
  return static_cast<std::int16_t>(value);
}

DateNumbers SplitDateText(std::string_view text) {
  std::size_t p = 1;
  DateNumbers numbers;
  numbers.first = NextNumber(text, p);
  numbers.second = NextNumber(text, p);
  numbers.third = NextNumber(text, p);
  return numbers;
}

std::uint32_t DateOfText(std::string_view text) {
  const DateNumbers numbers = SplitDateText(text.substr(0, kDateTextLength));
  const std::uint16_t month = numbers.first;
  const std::uint16_t day = numbers.second;
  const std::uint16_t year = WithCentury(numbers.third);
  const auto date = static_cast<std::uint16_t>((year - 1980) * 512 + month * 32 + day);
  return static_cast<std::uint32_t>(date) << 16;
}

std::optional<CalendarDate> CalendarDateOfText(std::string_view text) {
  const DateNumbers numbers = SplitDateText(text.substr(0, kDateTextLength));
  // A number too long to read is -1, which is 65535 here and no year of the calendar.
  const CalendarDate date{WithCentury(numbers.third), numbers.first, numbers.second};
  if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12) return std::nullopt;
  if (date.day < 1 || date.day > DaysInMonth(date.year, date.month)) return std::nullopt;
  return date;
}

CalendarDate CalendarDateOfPacked(std::uint32_t packed) {
  const auto word = static_cast<std::uint16_t>(packed >> 16);
  return {kFirstPackedYear + (word >> 9), (word >> 5) & 0x0F, word & 0x1F};
}

std::string IsoDate(const CalendarDate& date) {
  char text[24];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace convert
