// SPDX-License-Identifier: MIT
#include "convert/user_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using convert::RealOfInteger;
using convert::UserRecordBytes;
using Real = std::array<std::uint8_t, 6>;

// The first byte is the exponent plus 129, and zero there means the number 0. The other five hold
// the fraction, lowest byte first, without its leading 1, and the top bit of the last byte is the
// sign. For 5 = 1.25 * 4 the exponent byte is 129 + 2 = 0x83 and the fraction .25 sets 0x20; -5
// adds 0x80, giving 0xA0.
TEST(RealOfInteger, EncodesKnownValues) {
  const std::pair<std::int32_t, Real> cases[] = {
      {0, {0, 0, 0, 0, 0, 0}},
      {1, {0x81, 0, 0, 0, 0, 0}},
      {-1, {0x81, 0, 0, 0, 0, 0x80}},
      {2, {0x82, 0, 0, 0, 0, 0}},
      {3, {0x82, 0, 0, 0, 0, 0x40}},
      {5, {0x83, 0, 0, 0, 0, 0x20}},
      {-5, {0x83, 0, 0, 0, 0, 0xA0}},
      {32767, {0x8F, 0, 0, 0, 0xFE, 0x7F}},
      {65536, {0x91, 0, 0, 0, 0, 0}},
      {1 << 30, {0x9F, 0, 0, 0, 0, 0}},
      {std::numeric_limits<std::int32_t>::max(), {0x9F, 0, 0xFE, 0xFF, 0xFF, 0x7F}},
      {std::numeric_limits<std::int32_t>::min(), {0xA0, 0, 0, 0, 0, 0x80}},
  };
  for (const auto& [value, bytes] : cases) EXPECT_EQ(RealOfInteger(value), bytes) << value;
}

// Decodes a 6-byte real that holds an integer, or reports that it does not hold one exactly.
bool IntegerOfReal(const Real& real, std::int64_t& value) {
  if (real[0] == 0) {
    value = 0;
    return true;
  }
  std::uint64_t fraction = 0;
  // Goes from the last byte down to the second, so that the sign ends up in bit 39 with the
  // fraction below it.
  for (int i = 4; i >= 0; --i) fraction = (fraction << 8) | real[1 + i];
  const bool negative = (fraction >> 39) != 0;
  // Puts the leading 1, which the format leaves out, in the place of the sign bit.
  const std::uint64_t mantissa = (fraction & ((std::uint64_t{1} << 39) - 1)) | (std::uint64_t{1} << 39);
  // The shift is the number of mantissa bits below the units. For 5 it is 39 - 2 = 37, and
  // 0xA000000000 >> 37 gives 5 back.
  const int shift = 39 - (real[0] - 129);
  // A shift above 39 means a magnitude below 1, a negative one a value too large for the 40 bits,
  // and a set bit under the units a fraction. None of these is an exact integer here.
  if (shift < 0 || shift > 39 || (mantissa & ((std::uint64_t{1} << shift) - 1)) != 0) return false;
  const auto magnitude = static_cast<std::int64_t>(mantissa >> shift);
  value = negative ? -magnitude : magnitude;
  return true;
}

TEST(RealOfInteger, HoldsEveryPowerOfTwoAndItsNeighboursExactly) {
  std::vector<std::int64_t> values;
  for (int k = 0; k < 31; ++k) {
    const std::int64_t power = std::int64_t{1} << k;
    // The sums and negations are done in 64 bits. The largest magnitude is 2^30 + 1, so the later
    // cast to 32 bits loses nothing.
    for (std::int64_t v : {power - 1, power, power + 1}) values.insert(values.end(), {v, -v});
  }
  for (std::int64_t v : values) {
    std::int64_t decoded = 0;
    ASSERT_TRUE(IntegerOfReal(RealOfInteger(static_cast<std::int32_t>(v)), decoded)) << v;
    EXPECT_EQ(decoded, v);
  }
}

UserRecordBytes FilledWith(std::uint8_t byte) {
  UserRecordBytes record;
  record.fill(byte);
  return record;
}

TEST(NewUserDefaults, HoldTheirValuesAtTheirOffsets) {
  // A non-zero fill is needed to show that defaults of 0 are really written; on a cleared record
  // those checks would pass without any write.
  UserRecordBytes record = FilledWith(0xAA);
  convert::WriteNewUserDefaults(record);
  EXPECT_EQ(record[417], 90);
  // Words are stored low byte first: 1400 is 0x0578, so 0x78 comes at 934 and 0x05 at 935.
  EXPECT_EQ(record[934] | (record[935] << 8), 1400);
  EXPECT_EQ(record[936] | (record[937] << 8), 1);
  EXPECT_EQ(record[1002] | (record[1003] << 8), 65000);
  for (int i = 389; i < 391; ++i) EXPECT_EQ(record[i], 0xFF) << i;
  for (int i = 393; i < 403; ++i) EXPECT_EQ(record[i], 0xFF) << i;
  EXPECT_EQ(record[419], 0x6C);
  EXPECT_EQ(record[420], 0x00);
  EXPECT_EQ(record[421], 0x0A);
  for (int i = 928; i < 934; ++i) EXPECT_EQ(record[i], 1) << i;
  for (int i = 944; i < 950; ++i) EXPECT_EQ(record[i], 1) << i;
  for (int i = 568; i < 928; ++i) ASSERT_EQ(record[i], 0) << i;
}

// The defaults write every byte except the fields that come from the source or differ
// between the lists, and Block518; they write none of those.
TEST(NewUserDefaults, LeaveExactlyTheSourceFieldsAndBlock518) {
  // Each pair is a first offset and the offset just past the end. A field that starts or stops
  // getting a default must be changed here too.
  const std::pair<int, int> untouched[] = {
      {0, 383},    // texts, Phone, Date365, Word369, Word371, Real373, Word379, Word381
      {385, 389},  // Long385
      {411, 412}, {518, 568}, {954, 955}, {959, 963}, {968, 970},
      {972, 974}, {976, 978}, {982, 986}, {990, 994},
  };
  std::array<bool, convert::kUserRecordSize> expect_untouched{};
  for (const auto& [begin, end] : untouched) {
    for (int i = begin; i < end; ++i) expect_untouched[i] = true;
  }
  // Writing a byte that equals the fill cannot be seen, so a second run with another fill catches
  // it. No default may equal either fill value, or it is reported as not written.
  for (std::uint8_t sentinel : {0xAA, 0x55}) {
    UserRecordBytes record = FilledWith(sentinel);
    convert::WriteNewUserDefaults(record);
    for (std::size_t i = 0; i < record.size(); ++i) {
      if (record[i] == sentinel) {
        EXPECT_TRUE(expect_untouched[i]) << "offset " << i << " not written";
      }
      if (expect_untouched[i]) {
        EXPECT_EQ(record[i], sentinel) << "offset " << i << " overwritten";
      }
    }
  }
}

TEST(PutText, CutsToTheCapacityAndWritesOnlyLengthAndCharacters) {
  using convert::user_field::kUserName;
  UserRecordBytes record = FilledWith(0xAA);
  // Six characters over the field's capacity of 30, so the length byte must show the cut length
  // and not 36.
  const std::string long_name(36, 'N');
  convert::PutText<kUserName>(record, long_name);
  EXPECT_EQ(record[0], 30);
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(record[i], 'N') << i;
  EXPECT_EQ(record[31], 0xAA);  // the next field

  convert::PutText<kUserName>(record, "AB");
  EXPECT_EQ(record[0], 2);
  EXPECT_EQ(record[1], 'A');
  EXPECT_EQ(record[2], 'B');
  EXPECT_EQ(record[3], 'N');  // the tail of the longer text stays behind

  // Text of exactly the capacity is kept whole.
  convert::PutText<kUserName>(record, std::string(30, 'x'));
  EXPECT_EQ(record[0], 30);
  EXPECT_EQ(record[30], 'x');
}

// The 16-bit word is taken as signed and widened to four bytes, low byte first. 0xFFFE is -2 and
// becomes 0xFFFFFFFE, while 0x7FFF, the largest positive word, gets zeros above it.
TEST(PutSignExtended, KeepsTheSignedValue) {
  using convert::user_field::kLong385;
  const std::pair<std::uint16_t, std::uint32_t> cases[] = {
      {0x0000, 0x00000000}, {0x0001, 0x00000001}, {0x7FFF, 0x00007FFF},
      {0x8000, 0xFFFF8000}, {0xFFFE, 0xFFFFFFFE}, {0xFFFF, 0xFFFFFFFF},
  };
  for (const auto& [word, expected] : cases) {
    UserRecordBytes record{};
    convert::PutSignExtended<kLong385>(record, word);
    // The top byte is made unsigned before its shift, because a byte of 0x80 or more would
    // otherwise be shifted into the sign bit of an int.
    const std::uint32_t stored = record[385] | (record[386] << 8) | (record[387] << 16) |
                                 (static_cast<std::uint32_t>(record[388]) << 24);
    EXPECT_EQ(stored, expected) << std::hex << word;
  }
}

}  // namespace
