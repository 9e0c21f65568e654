// SPDX-License-Identifier: MIT
#include "convert/lsd_user.h"

#include <algorithm>
#include <array>
#include <string>

namespace convert {
namespace {

// substr throws when start lies beyond the end, so a short text gives an empty part instead; a
// length that runs past the end is simply cut.
std::string_view Part(std::string_view text, std::size_t start, std::size_t length) {
  return start < text.size() ? text.substr(start, length) : std::string_view{};
}

constexpr std::size_t kPhoneDigits = 10;  // characters after the tenth are not used

struct TextFrom {
  std::size_t source_offset;
  Field field;
  std::string_view label;
};

constexpr TextFrom kTexts[] = {
    {lsd_offset::kName, user_field::kUserName, "name"},
    {lsd_offset::kText31, user_field::kText31, "text at 31"},
    {lsd_offset::kText62, user_field::kText336, "text at 62"},
    {lsd_offset::kText247, user_field::kText305, "text at 247"},
    {lsd_offset::kText278, user_field::kText62, "text at 278"},
    {lsd_offset::kText309, user_field::kText143, "text at 309"},
    {lsd_offset::kText340, user_field::kText224, "text at 340"},
};

}  // namespace

// Short input keeps both dashes: "21255" gives "212-55-" and an empty text gives "--". Characters
// after the tenth are dropped.
std::string ReshapePhone(std::string_view digits) {
  std::string phone;
  phone.append(Part(digits, 0, 3)).append("-");
  phone.append(Part(digits, 3, 3)).append("-");
  phone.append(Part(digits, 6, 4));
  return phone;
}

void BuildLsdUser(std::span<const std::uint8_t, kLsdRecordSize> source, UserRecordBytes& user) {
  using namespace user_field;
  namespace from = lsd_offset;
  // Has to come first, because the writes below replace some of these defaults.
  WriteNewUserDefaults(user);

  CopyText<kUserName>(user, source, from::kName);
  CopyText<kText31>(user, source, from::kText31);
  // Equal numbers in source and target names do not pair up: source text 62 goes to kText336,
  // while the user's kText62 is filled from source text 278.
  CopyText<kText336>(user, source, from::kText62);
  PutText<kPhone>(user, ReshapePhone(TextAt(source, from::kPhoneDigits)));
  PutLong<kDate365>(user, LoadU32(source, from::kDate89));
  PutWord<kWord369>(user, LoadU16(source, from::kWord93));
  PutWord<kWord371>(user, LoadU16(source, from::kWord95));
  PutWord<kWord968>(user, LoadU16(source, from::kWord101));
  PutWord<kWord972>(user, LoadU16(source, from::kWord103));
  PutWord<kWord976>(user, LoadU16(source, from::kWord105));
  std::array<std::uint8_t, kReal373.size> real;
  std::copy_n(source.begin() + from::kReal107, real.size(), real.begin());
  PutBytes<kReal373>(user, real);
  PutWord<kWord379>(user, LoadU16(source, from::kWord123));
  // The source word is signed, so 0xFFFF must arrive in the wider field as -1, not as 65535.
  PutSignExtended<kLong385>(user, LoadU16(source, from::kWord125));
  PutWord<kWord381>(user, LoadU16(source, from::kWord127));
  PutByte<kByte411>(user, source[from::kByte143]);
  CopyText<kText305>(user, source, from::kText247);
  CopyText<kText62>(user, source, from::kText278);
  CopyText<kText143>(user, source, from::kText309);
  CopyText<kText224>(user, source, from::kText340);
  PutLong<kLong982>(user, LoadU32(source, from::kLong371));
  PutLong<kLong990>(user, LoadU32(source, from::kLong375));

  PutByte<kSex>(user, 0);
  PutLong<kDate959>(user, 0);
}

void NoteLsdLosses(std::span<const std::uint8_t, kLsdRecordSize> source, RecordLosses& losses) {
  for (const TextFrom& text : kTexts)
    losses.NoteTextCut(text.label, TextAt(source, text.source_offset), text.field.size - 1);
  const std::string_view phone = TextAt(source, lsd_offset::kPhoneDigits);
  if (phone.size() > kPhoneDigits) {
    losses.Note(LossKind::kTextCut, [phone] {
      std::string detail("phone ");
      return detail.append(Quoted(phone)).append(" stored as ").append(Quoted(ReshapePhone(phone)));
    });
  }
}

}  // namespace convert
