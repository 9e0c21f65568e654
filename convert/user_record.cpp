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
    {kWord383, 0},    {kWord391, 0},
    {kWords393, 0xFF},  // five words of hex FFFF
    {kBytes403, 0},   {kWord412, 0},   {kWord414, 0},   {kByte416, 0},   {kByte417, 90},
    {kByte418, 0},    {kSet422, 0},    {kSet454, 0},    {kSet486, 0},    {kBlock568, 0},
    {kBytes928, 1},   {kSet938, 0},    {kWord940, 0},   {kWord942, 0},   {kByte944, 1},
    {kBytes945, 1},   {kByte950, 0},   {kByte951, 0},   {kByte952, 0},   {kByte953, 0},
    {kLong955, 0},    {kByte963, 0},   {kByte964, 0},   {kByte965, 0},   {kWord966, 0},
    {kWord970, 0},    {kWord974, 0},   {kLong978, 0},   {kLong986, 0},   {kLong994, 0},
    {kLong998, 0},    {kWord1004, 0},  {kByte1006, 0},  {kBytes1007, 0}, {kByte1012, 0},
};

constexpr auto kSet419Default = BitSetOf<3>({2, 3, 5, 6, 17, 19});
static_assert(kSet419Default == std::array<std::uint8_t, 3>{0x6C, 0x00, 0x0A});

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
  for (const FilledField& filled : kFilledDefaults) {
    std::fill_n(record.begin() + filled.field.offset, filled.field.size, filled.byte);
  }
  PutWord<kWord389>(record, 0xFFFF);
  PutWord<kWord934>(record, 1400);
  PutWord<kWord936>(record, 1);
  PutWord<kWord1002>(record, 65000);
  PutBytes<kSet419>(record, kSet419Default);
}

}  // namespace convert
