// SPDX-License-Identifier: MIT
#include "convert/user_record.h"

#include <algorithm>
#include <bit>

namespace convert {
namespace {

using namespace user_field;

// A field whose every byte holds the same value.
struct FilledField {
  Field field;
  std::uint8_t byte;
};

constexpr FilledField kFilledDefaults[] = {
    {kWord383, 0},  {kWord391, 0},  {kWords393, 0xFF},  // five words of hex FFFF
    {kBytes403, 0}, {kWord412, 0},  {kWord414, 0},     {kByte416, 0},   {kByte417, 90}, {kByte418, 0},
    {kSet422, 0},   {kSet454, 0},   {kSet486, 0},      {kBlock568, 0},  {kBytes928, 1}, {kSet938, 0},
    {kWord940, 0},  {kWord942, 0},  {kByte944, 1},     {kBytes945, 1},  {kByte950, 0},  {kByte951, 0},
    {kByte952, 0},  {kByte953, 0},  {kLong955, 0},     {kByte963, 0},   {kByte964, 0},  {kByte965, 0},
    {kWord966, 0},  {kWord970, 0},  {kWord974, 0},     {kLong978, 0},   {kLong986, 0},  {kLong994, 0},
    {kLong998, 0},  {kWord1004, 0}, {kByte1006, 0},    {kBytes1007, 0}, {kByte1012, 0},
};

constexpr auto kSet419Default = BitSetOf<3>({2, 3, 5, 6, 17, 19});
static_assert(kSet419Default == std::array<std::uint8_t, 3>{0x6C, 0x00, 0x0A});

struct WordDefault {
  Field field;
  std::uint16_t value;
};

constexpr WordDefault kWordDefaults[] = {
    {kWord389, 0xFFFF}, {kWord934, 1400}, {kWord936, 1}, {kWord1002, 65000}};

// The defaults laid out once, at compile time, as a record image and the runs of bytes it
// sets; each record then gets them with a handful of block copies instead of one store
// per field, which matters at tens of thousands of records.
struct ByteRun {
  std::size_t offset = 0;
  std::size_t size = 0;
};

struct DefaultImage {
  UserRecordBytes bytes{};
  std::array<ByteRun, 16> runs{};
  std::size_t run_count = 0;
};

constexpr DefaultImage MakeDefaultImage() {
  DefaultImage image;
  std::array<bool, kUserRecordSize> set{};
  auto mark = [&set](Field field) {
    for (std::size_t i = 0; i < field.size; ++i) set[field.offset + i] = true;
  };
  for (const FilledField& filled : kFilledDefaults) {
    for (std::size_t i = 0; i < filled.field.size; ++i) image.bytes[filled.field.offset + i] = filled.byte;
    mark(filled.field);
  }
  for (const WordDefault& word : kWordDefaults) {
    StoreU16(image.bytes, word.field.offset, word.value);
    mark(word.field);
  }
  for (std::size_t i = 0; i < kSet419Default.size(); ++i) image.bytes[kSet419.offset + i] = kSet419Default[i];
  mark(kSet419);
  for (std::size_t i = 0; i < kUserRecordSize; ++i) {
    if (!set[i]) continue;
    if (image.run_count > 0 &&
        image.runs[image.run_count - 1].offset + image.runs[image.run_count - 1].size == i) {
      ++image.runs[image.run_count - 1].size;
    } else {
      image.runs[image.run_count++] = {i, 1};  // overflows the array, and so fails to compile, past 16
    }
  }
  return image;
}

constexpr DefaultImage kDefaultImage = MakeDefaultImage();

}  // namespace

std::array<std::uint8_t, 6> RealOfInteger(std::int32_t value) {
  std::array<std::uint8_t, 6> real{};
  if (value == 0) return real;
  // Widened first so that the magnitude of the most negative value fits.
  const std::uint64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
  const int exponent = std::bit_width(magnitude) - 1;  // 2^exponent <= magnitude
  // The bits below the leading 1, moved to the top of the 39 fraction bits.
  const std::uint64_t fraction = (magnitude - (std::uint64_t{1} << exponent)) << (39 - exponent);
  real[0] = static_cast<std::uint8_t>(129 + exponent);
  for (int i = 0; i < 5; ++i) real[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
  if (value < 0) real[5] |= 0x80;
  return real;
}

void PutTextAt(UserRecordBytes& record, Field field, std::string_view text) {
  const std::size_t length = std::min(text.size(), field.size - 1);
  record[field.offset] = static_cast<std::uint8_t>(length);
  std::copy_n(text.begin(), length, record.begin() + field.offset + 1);
}

void WriteNewUserDefaults(UserRecordBytes& record) {
  for (std::size_t r = 0; r < kDefaultImage.run_count; ++r) {
    const ByteRun run = kDefaultImage.runs[r];
    std::copy_n(kDefaultImage.bytes.begin() + run.offset, run.size, record.begin() + run.offset);
  }
}

}  // namespace convert
