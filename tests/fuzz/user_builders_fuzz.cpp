// SPDX-License-Identifier: MIT
// Both record builders on arbitrary source records, into one reused output buffer as in a
// conversion run. Every text in the output must stay within its capacity and the new-user
// defaults must hold whatever the source held.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "convert/lsd_user.h"
#include "convert/telegard_user.h"
#include "convert/user_record.h"

namespace {

using namespace convert;

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckText(const UserRecordBytes& user, Field field) { Require(user[field.offset] <= field.size - 1); }

void CheckRecord(const UserRecordBytes& user) {
  for (Field text : {user_field::kUserName, user_field::kText31, user_field::kText62, user_field::kText143,
                     user_field::kText224, user_field::kText305, user_field::kText336, user_field::kPhone}) {
    CheckText(user, text);
  }
  Require(user[user_field::kByte417.offset] == 90);
  Require(user[user_field::kWord934.offset] == 0x78 && user[user_field::kWord934.offset + 1] == 0x05);
  Require(std::all_of(user.begin() + 568, user.begin() + 928, [](std::uint8_t b) { return b == 0; }));
  Require(user[user_field::kSex.offset] <= 1);
}

template <std::size_t Size>
std::array<std::uint8_t, Size> SourceOf(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, Size> source{};
  if (size > 0) std::copy_n(data, std::min(size, Size), source.begin());
  return source;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static UserRecordBytes user{};
  const auto telegard = SourceOf<kTelegardRecordSize>(data, size);
  BuildTelegardUser(telegard, user);
  CheckRecord(user);
  const auto lsd = SourceOf<kLsdRecordSize>(data, size);
  BuildLsdUser(lsd, user);
  CheckRecord(user);
  Require(user[user_field::kSex.offset] == 0);
  return 0;
}
