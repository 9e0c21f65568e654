// SPDX-License-Identifier: MIT
#include "convert/telegard_user.h"

#include <optional>
#include <string>
#include <string_view>

#include "convert/date_text.h"

namespace convert {
namespace {

// Turns one source record into a user record and separately reports what could not be kept.
// BuildTelegardUser writes the whole result and reports nothing. NoteTelegardLosses runs
// afterwards on the same source and the finished record, because it reads the stored dates back
// from it. The two tables serve only that second step and repeat the text and date pairs of the
// first, so a changed mapping must be changed in both.
constexpr std::uint8_t kMale = 'M';  // any other byte, lower-case 'm' too, is 1
constexpr std::uint8_t kFemale = 'F';

struct TextFrom {
  std::size_t source_offset;
  Field field;
  std::string_view label;
};

constexpr TextFrom kTexts[] = {
    {telegard_offset::kName, user_field::kUserName, "name"},
    {telegard_offset::kText37, user_field::kText31, "text at 37"},
    {telegard_offset::kText74, user_field::kText336, "text at 74"},
    {telegard_offset::kPhone, user_field::kPhone, "phone"},
    {telegard_offset::kText325, user_field::kText305, "text at 325"},
};

constexpr TextFrom kDates[] = {
    {telegard_offset::kDateText108, user_field::kDate959, "date at 108"},
    {telegard_offset::kDateText128, user_field::kDate365, "date at 128"},
};

// False both for a text that gave no date and for a date whose year cannot be packed; the detail
// text tells the two apart.
bool IsHeld(const std::optional<CalendarDate>& date) {
  return date && date->year >= kFirstPackedYear && date->year <= kLastPackedYear;
}

void NoteDate(std::string_view label, std::string_view text, std::uint32_t stored, RecordLosses& losses) {
  const std::optional<CalendarDate> date = CalendarDateOfText(text);
  if (IsHeld(date)) return;  // packed exactly
  // Capturing by reference is sound because Note calls the lambda before it returns or not at all.
  losses.Note(LossKind::kDate, [&] {
    std::string detail(label);
    detail.append(" ").append(Quoted(text));
    detail.append(date ? " is " + IsoDate(*date) : std::string(" is no date"));
    return detail.append(", stored as ").append(IsoDate(CalendarDateOfPacked(stored)));
  });
}

}  // namespace

void BuildTelegardUser(std::span<const std::uint8_t, kTelegardRecordSize> source, UserRecordBytes& user) {
  using namespace user_field;
  namespace from = telegard_offset;
  // The defaults and the stores below touch different fields. Block518 and the bytes past each
  // text's end keep what the caller's array held.
  WriteNewUserDefaults(user);

  CopyText<kUserName>(user, source, from::kName);
  CopyText<kText31>(user, source, from::kText37);
  CopyText<kText336>(user, source, from::kText74);
  CopyText<kPhone>(user, source, from::kPhone);
  CopyText<kText305>(user, source, from::kText325);
  PutLong<kDate959>(user, DateOfText(TextAt(source, from::kDateText108)));
  PutLong<kDate365>(user, DateOfText(TextAt(source, from::kDateText128)));
  PutByte<kSex>(user, source[from::kSexLetter] == kMale ? 0 : 1);
  // The cast makes the value signed: FFFFFFFF becomes -1, stored as 81 00 00 00 00 80.
  PutBytes<kReal373>(user, RealOfInteger(static_cast<std::int32_t>(LoadU32(source, from::kLong737))));
  PutLong<kLong982>(user, LoadU32(source, from::kLong743));
  PutLong<kLong990>(user, LoadU32(source, from::kLong749));
  PutWord<kWord972>(user, LoadU16(source, from::kWord755));
  PutWord<kWord976>(user, LoadU16(source, from::kWord757));
  PutWord<kWord369>(user, LoadU16(source, from::kWord759));
  PutWord<kWord968>(user, LoadU16(source, from::kWord763));
  // The sign is carried into the upper word: FFFE becomes FFFFFFFE, still -2.
  PutSignExtended<kLong385>(user, LoadU16(source, from::kWord771));
  PutByte<kByte411>(user, source[from::kByte775]);
  // A single byte widened without sign, so FF is stored as 255.
  PutWord<kWord381>(user, source[from::kByte778]);
  PutWord<kWord379>(user, source[from::kByte779]);

  // Telegard has no such texts: only their length bytes are written.
  PutText<kText62>(user, {});
  PutText<kText143>(user, {});
  PutText<kText224>(user, {});
  PutWord<kWord371>(user, 0);
}

void NoteTelegardLosses(std::span<const std::uint8_t, kTelegardRecordSize> source,
                        const UserRecordBytes& user, RecordLosses& losses) {
  // One byte of each field is its length, so the 13-byte phone field holds 12 characters.
  for (const TextFrom& text : kTexts)
    losses.NoteTextCut(text.label, TextAt(source, text.source_offset), text.field.size - 1);
  for (const TextFrom& date : kDates)
    NoteDate(date.label, TextAt(source, date.source_offset), LoadU32(user, date.field.offset), losses);
  const std::uint8_t sex = source[telegard_offset::kSexLetter];
  // F and an unknown letter are both stored as 1, so only the source byte can show the loss.
  if (sex != kMale && sex != kFemale) {
    losses.Note(LossKind::kValueChanged, [sex] {
      std::string detail("sex letter ");
      detail.append(Quoted(std::string(1, static_cast<char>(sex))));
      return detail.append(" (byte ")
          .append(std::to_string(sex))
          .append(") stored as 1, the value for \"F\"");
    });
  }
}

}  // namespace convert
