// SPDX-License-Identifier: MIT
// The LSD 1.27 user list, USERS: 1202-byte records, of which the converter reads the
// fields named here and no other byte. Its date and real are already in the Korvanta
// encodings and are copied as they are; only the telephone number is reshaped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "convert/record_losses.h"
#include "convert/user_record.h"

namespace convert {

inline constexpr std::size_t kLsdRecordSize = 1202;

namespace lsd_offset {
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kText31 = 31;
inline constexpr std::size_t kText62 = 62;
inline constexpr std::size_t kPhoneDigits = 78;
inline constexpr std::size_t kDate89 = 89;
inline constexpr std::size_t kWord93 = 93;
inline constexpr std::size_t kWord95 = 95;
inline constexpr std::size_t kWord101 = 101;
inline constexpr std::size_t kWord103 = 103;
inline constexpr std::size_t kWord105 = 105;
inline constexpr std::size_t kReal107 = 107;
inline constexpr std::size_t kWord123 = 123;
inline constexpr std::size_t kWord125 = 125;  // signed
inline constexpr std::size_t kWord127 = 127;
inline constexpr std::size_t kByte143 = 143;
inline constexpr std::size_t kText247 = 247;
inline constexpr std::size_t kText278 = 278;
inline constexpr std::size_t kText309 = 309;
inline constexpr std::size_t kText340 = 340;
inline constexpr std::size_t kLong371 = 371;
inline constexpr std::size_t kLong375 = 375;
static_assert(kLong375 + 4 <= kLsdRecordSize);
}  // namespace lsd_offset

// "2125551234" as "212-555-1234": characters 1-3, 4-6 and 7-10, always with both dashes;
// it counts characters and does not look for digits.
std::string ReshapePhone(std::string_view digits);

// Fills every field of `user` except Block518 from the LSD record and the defaults.
void BuildLsdUser(std::span<const std::uint8_t, kLsdRecordSize> source, UserRecordBytes& user);

// What the user record built from `source` could not keep of it: texts longer than their
// fields, and a telephone text of more than ten characters, whose rest the reshaping drops.
void NoteLsdLosses(std::span<const std::uint8_t, kLsdRecordSize> source, RecordLosses& losses);

}  // namespace convert
