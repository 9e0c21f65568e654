// SPDX-License-Identifier: MIT
// The 1013-byte Korvanta v1.37 user record, declared once as named fields (offset, size)
// and written only through the typed stores below, which check each field's size at
// compile time. Fields whose meaning the converters do not show are named by kind and
// offset. Nothing is aligned or padded: the record is a plain byte array.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "convert/record_bytes.h"

namespace convert {

inline constexpr std::size_t kUserRecordSize = 1013;
using UserRecordBytes = std::array<std::uint8_t, kUserRecordSize>;

struct Field {
  std::size_t offset;
  std::size_t size;
};

namespace user_field {
inline constexpr Field kUserName{0, 31};
inline constexpr Field kText31{31, 31};
inline constexpr Field kText62{62, 81};
inline constexpr Field kText143{143, 81};
inline constexpr Field kText224{224, 81};
inline constexpr Field kText305{305, 31};
inline constexpr Field kText336{336, 16};
inline constexpr Field kPhone{352, 13};
inline constexpr Field kDate365{365, 4};
inline constexpr Field kWord369{369, 2};
inline constexpr Field kWord371{371, 2};
inline constexpr Field kReal373{373, 6};
inline constexpr Field kWord379{379, 2};
inline constexpr Field kWord381{381, 2};
inline constexpr Field kWord383{383, 2};
inline constexpr Field kLong385{385, 4};
inline constexpr Field kWord389{389, 2};
inline constexpr Field kWord391{391, 2};
inline constexpr Field kWords393{393, 10};
inline constexpr Field kBytes403{403, 8};
inline constexpr Field kByte411{411, 1};
inline constexpr Field kWord412{412, 2};
inline constexpr Field kWord414{414, 2};
inline constexpr Field kByte416{416, 1};
inline constexpr Field kByte417{417, 1};
inline constexpr Field kByte418{418, 1};
inline constexpr Field kSet419{419, 3};
inline constexpr Field kSet422{422, 32};
inline constexpr Field kSet454{454, 32};
inline constexpr Field kSet486{486, 32};
inline constexpr Field kBlock518{518, 50};  // never written
inline constexpr Field kBlock568{568, 360};
inline constexpr Field kBytes928{928, 6};
inline constexpr Field kWord934{934, 2};
inline constexpr Field kWord936{936, 2};
inline constexpr Field kSet938{938, 2};
inline constexpr Field kWord940{940, 2};
inline constexpr Field kWord942{942, 2};
inline constexpr Field kByte944{944, 1};
inline constexpr Field kBytes945{945, 5};
inline constexpr Field kByte950{950, 1};
inline constexpr Field kByte951{951, 1};
inline constexpr Field kByte952{952, 1};
inline constexpr Field kByte953{953, 1};
inline constexpr Field kSex{954, 1};
inline constexpr Field kLong955{955, 4};
inline constexpr Field kDate959{959, 4};
inline constexpr Field kByte963{963, 1};
inline constexpr Field kByte964{964, 1};
inline constexpr Field kByte965{965, 1};
inline constexpr Field kWord966{966, 2};
inline constexpr Field kWord968{968, 2};
inline constexpr Field kWord970{970, 2};
inline constexpr Field kWord972{972, 2};
inline constexpr Field kWord974{974, 2};
inline constexpr Field kWord976{976, 2};
inline constexpr Field kLong978{978, 4};
inline constexpr Field kLong982{982, 4};
inline constexpr Field kLong986{986, 4};
inline constexpr Field kLong990{990, 4};
inline constexpr Field kLong994{994, 4};
inline constexpr Field kLong998{998, 4};
inline constexpr Field kWord1002{1002, 2};
inline constexpr Field kWord1004{1004, 2};
inline constexpr Field kByte1006{1006, 1};
inline constexpr Field kBytes1007{1007, 5};
inline constexpr Field kByte1012{1012, 1};

// Every field in record order; the check below proves they tile the record exactly.
inline constexpr Field kAll[] = {
    kUserName, kText31,   kText62,    kText143,  kText224,  kText305,  kText336, kPhone,   kDate365,
    kWord369,  kWord371,  kReal373,   kWord379,  kWord381,  kWord383,  kLong385, kWord389, kWord391,
    kWords393, kBytes403, kByte411,   kWord412,  kWord414,  kByte416,  kByte417, kByte418, kSet419,
    kSet422,   kSet454,   kSet486,    kBlock518, kBlock568, kBytes928, kWord934, kWord936, kSet938,
    kWord940,  kWord942,  kByte944,   kBytes945, kByte950,  kByte951,  kByte952, kByte953, kSex,
    kLong955,  kDate959,  kByte963,   kByte964,  kByte965,  kWord966,  kWord968, kWord970, kWord972,
    kWord974,  kWord976,  kLong978,   kLong982,  kLong986,  kLong990,  kLong994, kLong998, kWord1002,
    kWord1004, kByte1006, kBytes1007, kByte1012,
};
}  // namespace user_field

constexpr bool FieldsTile(std::span<const Field> fields, std::size_t total) {
  std::size_t next = 0;
  for (const Field& field : fields) {
    if (field.offset != next || field.size == 0) return false;
    next += field.size;
  }
  return next == total;
}
static_assert(FieldsTile(user_field::kAll, kUserRecordSize));

// The 6-byte real of exactly the value of `value` (every 32-bit integer is exact in it).
std::array<std::uint8_t, 6> RealOfInteger(std::int32_t value);

// A bit set of `Bytes` bytes holding `elements`: element n is bit n mod 8 of byte n div 8.
template <std::size_t Bytes>
constexpr std::array<std::uint8_t, Bytes> BitSetOf(std::initializer_list<unsigned> elements) {
  std::array<std::uint8_t, Bytes> set{};
  for (unsigned n : elements) set[n / 8] = static_cast<std::uint8_t>(set[n / 8] | (1u << (n % 8)));
  return set;
}

// Typed stores: each refuses at compile time a field of the wrong size.
template <Field F>
void PutByte(UserRecordBytes& record, std::uint8_t value) {
  static_assert(F.size == 1);
  record[F.offset] = value;
}

template <Field F>
void PutWord(UserRecordBytes& record, std::uint16_t value) {
  static_assert(F.size == 2);
  StoreU16(record, F.offset, value);
}

template <Field F>
void PutLong(UserRecordBytes& record, std::uint32_t value) {
  static_assert(F.size == 4);
  StoreU32(record, F.offset, value);
}

// A signed 16-bit source value as the same signed 32-bit value.
template <Field F>
void PutSignExtended(UserRecordBytes& record, std::uint16_t value) {
  PutLong<F>(record, static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(value))));
}

template <Field F, std::size_t N>
void PutBytes(UserRecordBytes& record, const std::array<std::uint8_t, N>& bytes) {
  static_assert(F.size == N);
  std::copy(bytes.begin(), bytes.end(), record.begin() + F.offset);
}

// Stores `text` cut to the field's capacity: only the length byte and the characters are
// written; the bytes after them keep what they held.
void PutTextAt(UserRecordBytes& record, Field field, std::string_view text);

template <Field F>
void PutText(UserRecordBytes& record, std::string_view text) {
  static_assert(F.size >= 2 && F.size <= 256);
  PutTextAt(record, F, text);
}

// The source text at `source_offset`, cut to the field's capacity.
template <Field F>
void CopyText(UserRecordBytes& record, std::span<const std::uint8_t> source, std::size_t source_offset) {
  PutText<F>(record, TextAt(source, source_offset));
}

// Every field that both converters fill with the same new-user value, which is every field
// except the source fields, the per-list fields (texts 62/143/224, Word371, Sex, Date959)
// and Block518.
void WriteNewUserDefaults(UserRecordBytes& record);

}  // namespace convert
