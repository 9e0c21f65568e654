// SPDX-License-Identifier: MIT
#include "convert/telegard_user.h"

#include "convert/date_text.h"

namespace convert {
namespace {

constexpr std::uint8_t kMale = 'M';  // any other byte, lower-case 'm' too, is 1

}  // namespace

// Text stores write only a length byte and the characters, so whatever `user` held after them, and
// in Block518, stays in the record.
void BuildTelegardUser(std::span<const std::uint8_t, kTelegardRecordSize> source, UserRecordBytes& user) {
  using namespace user_field;
  namespace from = telegard_offset;
  // These defaults share no field with the stores below, so neither overwrites the other.
  WriteNewUserDefaults(user);

  CopyText<kUserName>(user, source, from::kName);
  CopyText<kText31>(user, source, from::kText37);
  // The field has 16 bytes, one of them the length, so a 20-character text is cut to 15.
  CopyText<kText336>(user, source, from::kText74);
  CopyText<kPhone>(user, source, from::kPhone);
  CopyText<kText305>(user, source, from::kText325);
  PutLong<kDate959>(user, DateOfText(TextAt(source, from::kDateText108)));
  PutLong<kDate365>(user, DateOfText(TextAt(source, from::kDateText128)));
  PutByte<kSex>(user, source[from::kSexLetter] == kMale ? 0 : 1);
  // The cast makes the value signed: 0xFFFFFFFF becomes the real of -1, bytes 129, 0, 0, 0, 0,
  // 0x80.
  PutBytes<kReal373>(user, RealOfInteger(static_cast<std::int32_t>(LoadU32(source, from::kLong737))));
  PutLong<kLong982>(user, LoadU32(source, from::kLong743));
  PutLong<kLong990>(user, LoadU32(source, from::kLong749));
  PutWord<kWord972>(user, LoadU16(source, from::kWord755));
  PutWord<kWord976>(user, LoadU16(source, from::kWord757));
  PutWord<kWord369>(user, LoadU16(source, from::kWord759));
  PutWord<kWord968>(user, LoadU16(source, from::kWord763));
  // 0xFFFF is stored as 0xFFFFFFFF, still -1, rather than as 65535.
  PutSignExtended<kLong385>(user, LoadU16(source, from::kWord771));
  PutByte<kByte411>(user, source[from::kByte775]);
  PutWord<kWord381>(user, source[from::kByte778]);
  PutWord<kWord379>(user, source[from::kByte779]);

  // Telegard has no such texts: only their length bytes are written.
  PutText<kText62>(user, {});
  PutText<kText143>(user, {});
  PutText<kText224>(user, {});
  // The shared defaults leave this word out, so without this store it would keep the buffer's old
  // value.
  PutWord<kWord371>(user, 0);
}

}  // namespace convert
