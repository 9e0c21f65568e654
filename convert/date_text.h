// SPDX-License-Identifier: MIT
// Date texts of the Telegard list ("12/25/89": month, day, year) turned into DOS packed
// dates. None of this fails: every text, empty or malformed, yields some value, and the
// parts are 16-bit words whose arithmetic wraps, packed without masking, so an
// out-of-range part spills into its neighbours' bits: 12/31/79 and 12/31/2107 give the
// same date word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace convert {

struct DateNumbers {
  std::uint16_t first = 0;
  std::uint16_t second = 0;
  std::uint16_t third = 0;
};

// The packed date-time of a date text: the date word in the high 16 bits, time 0.
std::uint32_t DateOfText(std::string_view text);

// The first three runs of digits of `text`, each step skipping exactly one separator after
// its number; a run that is missing reads as 0.
DateNumbers SplitDateText(std::string_view text);

// A calendar date as a text means it, before it is packed.
struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const CalendarDate&) const = default;
};

// What a date text says as the conversion reads it (the first three numbers, the century
// rule for a year of 1 to 99); nothing when that is no day of the calendar (an empty
// text, month 13, April 31, a year of 0 or one too long to read).
std::optional<CalendarDate> CalendarDateOfText(std::string_view text);

// The day a packed date-time's date word names, its parts as they are, unchecked
// (month 0 and day 0 included).
CalendarDate CalendarDateOfPacked(std::uint32_t packed);

// "2100-05-15"; parts out of their range are shown as they are ("2048-00-00").
std::string IsoDate(const CalendarDate& date);

// The years that a packed date can hold.
inline constexpr int kFirstPackedYear = 1980;
inline constexpr int kLastPackedYear = 2107;

// A decimal number of at most 5 characters within -32767..32767, rounded half away from
// zero; -1 for anything else.
std::int16_t NumberOfText(std::string_view text);

}  // namespace convert
