// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/lsd_user.h"
#include "convert/telegard_user.h"
#include "convert/user_record.h"
#include "tests/convert/source_records.h"

namespace {

using convert::UserRecordBytes;
using convert_testing::Bytes;
using convert_testing::LongAt;
using convert_testing::Slice;
using convert_testing::SourceRecord;
using convert_testing::TextOf;
using convert_testing::WordAt;

// Fills the record with a known byte before the build, so that what the builder leaves alone can
// be told from what it writes. A test that goes on to ExpectEveryFieldWritten must pass it the
// same fill.
Bytes Build(void (*build)(std::span<const std::uint8_t>, UserRecordBytes&), const Bytes& source,
            std::uint8_t start_fill = 0xAA) {
  UserRecordBytes user;
  user.fill(start_fill);
  build(source, user);
  return Bytes(user.begin(), user.end());
}

// Fits the builder to the signature Build takes. The source must hold at least one whole record,
// as first() has undefined behaviour on a shorter span.
void Telegard(std::span<const std::uint8_t> source, UserRecordBytes& user) {
  convert::BuildTelegardUser(source.first<convert::kTelegardRecordSize>(), user);
}

void Lsd(std::span<const std::uint8_t> source, UserRecordBytes& user) {
  convert::BuildLsdUser(source.first<convert::kLsdRecordSize>(), user);
}

// The bytes of a source record that a builder may read: [offset, offset + size).
using ReadSet = std::vector<std::pair<std::size_t, std::size_t>>;

// Every byte outside `read` changed: the builder must not notice.
Bytes WithOtherBytesScrambled(const Bytes& source, const ReadSet& read) {
  // Overlapping ranges in `read` do no harm, but each must end within the source, as the marks are
  // set without a bounds check.
  std::vector<bool> kept(source.size(), false);
  for (const auto& [offset, size] : read) {
    for (std::size_t i = offset; i < offset + size; ++i) kept[i] = true;
  }
  Bytes scrambled = source;
  for (std::size_t i = 0; i < source.size(); ++i) {
    // The filler depends on the position, 0x5A at offset 0 and 0x5D at 1, so a builder reading
    // from a wrong place gets varied bytes rather than one constant.
    if (!kept[i]) scrambled[i] = static_cast<std::uint8_t>(0x5A ^ (i * 7));
  }
  return scrambled;
}

// Every byte a build leaves as it found it is in Block518 or after a text's characters.
void ExpectEveryFieldWritten(const Bytes& user, std::uint8_t start_fill) {
  // Offset and size of each text field in the user record, the length byte counted in the size:
  // {0, 31} holds up to 30 characters.
  const std::pair<std::size_t, std::size_t> texts[] = {{0, 31},   {31, 31},  {62, 81},  {143, 81},
                                                       {224, 81}, {305, 31}, {336, 16}, {352, 13}};
  std::vector<bool> may_keep(user.size(), false);
  for (std::size_t i = 518; i < 568; ++i) may_keep[i] = true;
  for (const auto& [offset, size] : texts) {
    // "Note" at 305 has length 4, so 310 to 335 may keep the fill. A length byte that was never
    // written holds the fill itself, 170 or 119 in these tests, which is past the end of any
    // field: nothing is excused then, and the length byte fails too.
    for (std::size_t i = offset + 1 + user[offset]; i < offset + size; ++i) may_keep[i] = true;
  }
  for (std::size_t i = 0; i < user.size(); ++i) {
    if (!may_keep[i]) {
      // A field whose right value happens to contain the fill byte fails as well, so the fill must
      // be one that the fixture and the defaults do not produce. 0x77 would not do for the
      // Telegard fixture, which has it in the long at 749.
      EXPECT_NE(user[i], start_fill) << "offset " << i << " not written";
    }
  }
}

// Several values are chosen to show a conversion: texts longer than their target fields, a
// negative long and word, and bytes above 127. Tests replace single fields by chaining another
// call onto the returned record.
SourceRecord TelegardFixture() {
  SourceRecord record(convert::kTelegardRecordSize);
  record.Text(0, std::string(36, 'N'))
      .Text(37, "Real Name Of The User Here Long!!")
      .Text(74, "City, Somewhere Far")
      .Text(95, "212-555-1234")
      .Text(108, "01/01/80")
      .Text(128, "12/25/89")
      .Text(325, "Note")
      .Byte(736, 'M')
      .Long(737, static_cast<std::uint32_t>(-5))
      .Long(743, 0x11223344)
      .Long(749, 0x55667788)
      .Word(755, 0x0102)
      .Word(757, 0x0304)
      .Word(759, 0x0506)
      .Word(763, 0x0708)
      .Word(771, 0xFFFE)
      .Byte(775, 0x99)
      .Byte(778, 200)
      .Byte(779, 0xFF);
  return record;
}

TEST(BuildTelegardUser, TakesEachSourceField) {
  const Bytes user = Build(Telegard, TelegardFixture().bytes());
  // 36 characters are cut to the 30 the field holds.
  EXPECT_EQ(TextOf(user, 0), std::string(30, 'N'));
  EXPECT_EQ(TextOf(user, 31), "Real Name Of The User Here Lon");
  EXPECT_EQ(TextOf(user, 336), "City, Somewhere");
  // The dashes are already in the source and come through unchanged; ReshapePhone would make
  // "212--55-5-12" of this text.
  EXPECT_EQ(TextOf(user, 352), "212-555-1234");
  EXPECT_EQ(TextOf(user, 305), "Note");
  // A packed DOS date in the high word, with a time of zero in the low one: year - 1980 shifted by
  // 9, month by 5, then the day. 01/01/80 gives 0x0021, and 12/25/89 below gives 0x1200 + 0x180 +
  // 0x19 = 0x1399.
  EXPECT_EQ(LongAt(user, 959), 0x00210000u);
  EXPECT_EQ(LongAt(user, 365), 0x13990000u);
  EXPECT_EQ(user[954], 0);
  // -5 as a six-byte Pascal real. The exponent byte 0x83 less the bias 0x81 is 2; the last byte
  // holds the sign in its top bit and 0x20 / 0x80 = 0.25 as the fraction, so the value is -1.25 *
  // 4.
  EXPECT_EQ(Slice(user, 373, 6), (Bytes{0x83, 0, 0, 0, 0, 0xA0}));
  EXPECT_EQ(LongAt(user, 982), 0x11223344u);
  EXPECT_EQ(LongAt(user, 990), 0x55667788u);
  EXPECT_EQ(WordAt(user, 972), 0x0102);
  EXPECT_EQ(WordAt(user, 976), 0x0304);
  EXPECT_EQ(WordAt(user, 369), 0x0506);
  EXPECT_EQ(WordAt(user, 968), 0x0708);
  // The word is signed: 0xFFFE is -2 and keeps its sign when widened to 32 bits.
  EXPECT_EQ(LongAt(user, 385), 0xFFFFFFFEu);
  EXPECT_EQ(user[411], 0x99);
  // The bytes are unsigned: 200 must not turn into -56 on the way to a word.
  EXPECT_EQ(WordAt(user, 381), 200);
  EXPECT_EQ(WordAt(user, 379), 0xFF);
  // No such fields in a Telegard record.
  EXPECT_EQ(user[62], 0);
  EXPECT_EQ(user[143], 0);
  EXPECT_EQ(user[224], 0);
  EXPECT_EQ(WordAt(user, 371), 0);
  EXPECT_EQ(user[417], 90);  // and the defaults are there
  ExpectEveryFieldWritten(user, 0xAA);
}

TEST(BuildTelegardUser, SexIsZeroOnlyForCapitalM) {
  const std::pair<std::uint8_t, std::uint8_t> cases[] = {{'M', 0}, {'F', 1}, {'m', 1}, {' ', 1}, {0, 1}};
  for (const auto& [letter, sex] : cases) {
    EXPECT_EQ(Build(Telegard, TelegardFixture().Byte(736, letter).bytes())[954], sex) << int{letter};
  }
}

TEST(BuildTelegardUser, RealAndDatesOfEmptyOrZeroSources) {
  const Bytes user = Build(Telegard, TelegardFixture().Long(737, 0).Text(128, "").bytes());
  // Zero has no exponent in this format; all six bytes are 0.
  EXPECT_EQ(Slice(user, 373, 6), Bytes(6, 0));
  // The high word 0x8800 is year field 68 with month and day 0: 68 is what 0 - 1980 leaves in the
  // seven bits of the year.
  EXPECT_EQ(LongAt(user, 365), 0x88000000u);
  EXPECT_EQ(Slice(Build(Telegard, TelegardFixture().Long(737, 5).bytes()), 373, 6),
            (Bytes{0x83, 0, 0, 0, 0, 0x20}));
}

TEST(BuildTelegardUser, ReadsOnlyItsFields) {
  const SourceRecord fixture = TelegardFixture();
  const Bytes& source = fixture.bytes();
  ReadSet read = {{736, 1}, {737, 4}, {743, 4}, {749, 4}, {755, 2}, {757, 2},
                  {759, 2}, {763, 2}, {771, 2}, {775, 1}, {778, 1}, {779, 1}};
  // Only the length byte and the characters it counts are kept; what follows a text inside its
  // field is scrambled, so a builder that copies whole fields fails.
  for (std::size_t text : {0, 37, 74, 95, 108, 128, 325}) read.emplace_back(text, 1 + source[text]);
  // Both builds start from the same fill, so bytes that neither writes compare equal.
  EXPECT_EQ(Build(Telegard, WithOtherBytesScrambled(source, read)), Build(Telegard, source));
}

// Unlike the Telegard fixture, the date at 89 and the real at 107 are already in the form of the
// user record, and the phone number has no dashes.
SourceRecord LsdFixture() {
  SourceRecord record(convert::kLsdRecordSize);
  record.Text(0, "SYSOP")
      .Text(31, "Real Name")
      .Text(62, "Springfield, OH")
      .Text(78, "2125551234")
      .Long(89, 0x13990000)
      .Word(93, 0x0102)
      .Word(95, 0x0304)
      .Word(101, 0x0506)
      .Word(103, 0x0708)
      .Word(105, 0x090A)
      .Raw(107, {0x8F, 0, 0, 0, 0xFE, 0x7F})
      .Word(123, 0x0B0C)
      .Word(125, 0xFFFE)
      .Word(127, 0x0D0E)
      .Byte(143, 0x42)
      .Text(247, "Comment")
      .Text(278, "first line")
      .Text(309, "second line")
      .Text(340, "third line")
      .Long(371, 0xCAFEBABE)
      .Long(375, 0xDEADBEEF);
  return record;
}

TEST(BuildLsdUser, TakesEachSourceField) {
  const Bytes user = Build(Lsd, LsdFixture().bytes(), 0x77);
  EXPECT_EQ(TextOf(user, 0), "SYSOP");
  EXPECT_EQ(TextOf(user, 31), "Real Name");
  EXPECT_EQ(TextOf(user, 336), "Springfield, OH");
  EXPECT_EQ(TextOf(user, 352), "212-555-1234");
  EXPECT_EQ(LongAt(user, 365), 0x13990000u);
  EXPECT_EQ(WordAt(user, 369), 0x0102);
  EXPECT_EQ(WordAt(user, 371), 0x0304);
  EXPECT_EQ(WordAt(user, 968), 0x0506);
  EXPECT_EQ(WordAt(user, 972), 0x0708);
  EXPECT_EQ(WordAt(user, 976), 0x090A);
  EXPECT_EQ(Slice(user, 373, 6), (Bytes{0x8F, 0, 0, 0, 0xFE, 0x7F}));
  EXPECT_EQ(WordAt(user, 379), 0x0B0C);
  EXPECT_EQ(LongAt(user, 385), 0xFFFFFFFEu);
  EXPECT_EQ(WordAt(user, 381), 0x0D0E);
  EXPECT_EQ(user[411], 0x42);
  EXPECT_EQ(TextOf(user, 305), "Comment");
  EXPECT_EQ(TextOf(user, 62), "first line");
  EXPECT_EQ(TextOf(user, 143), "second line");
  EXPECT_EQ(TextOf(user, 224), "third line");
  EXPECT_EQ(LongAt(user, 982), 0xCAFEBABEu);
  EXPECT_EQ(LongAt(user, 990), 0xDEADBEEFu);
  // No source field stands behind this value or the next two: ReadsOnlyItsFields lists none for
  // them, so they are the builder's own.
  EXPECT_EQ(user[954], 0);
  EXPECT_EQ(LongAt(user, 959), 0u);
  EXPECT_EQ(WordAt(user, 1002), 65000);
  ExpectEveryFieldWritten(user, 0x77);
}

// The three long texts are read with the length their length byte gives, up to 80.
TEST(BuildLsdUser, LongTextsReachTheirFieldsWholeUpToEightyCharacters) {
  // Source offset, then user record offset. The source offsets lie 31 bytes apart, so a text of 80
  // characters runs over the ones after it; each case therefore builds a record with that text
  // alone.
  const std::pair<std::size_t, std::size_t> fields[] = {{278, 62}, {309, 143}, {340, 224}};
  for (const auto& [from, to] : fields) {
    EXPECT_EQ(
        TextOf(Build(Lsd, SourceRecord(convert::kLsdRecordSize).Text(from, std::string(80, 'a')).bytes()),
               to),
        std::string(80, 'a'));
    // A length of 81 is one more than the target field holds and is cut to 80.
    EXPECT_EQ(
        TextOf(Build(Lsd, SourceRecord(convert::kLsdRecordSize).Text(from, std::string(81, 'b')).bytes()),
               to),
        std::string(80, 'b'));
  }
}

TEST(BuildLsdUser, ReadsOnlyItsFields) {
  const SourceRecord fixture = LsdFixture();
  const Bytes& source = fixture.bytes();
  ReadSet read = {{89, 4},  {93, 2},  {95, 2},  {101, 2}, {103, 2}, {105, 2}, {107, 6},
                  {123, 2}, {125, 2}, {127, 2}, {143, 1}, {371, 4}, {375, 4}};
  for (std::size_t text : {0, 31, 62, 78, 247, 278, 309, 340}) read.emplace_back(text, 1 + source[text]);
  EXPECT_EQ(Build(Lsd, WithOtherBytesScrambled(source, read)), Build(Lsd, source));
}

TEST(ReshapePhone, CountsCharactersIntoThreeDashedParts) {
  // The parts take 3, 3 and 4 characters by position, whatever they are: "212-555-1234" splits
  // into "212", "-55" and "5-12". Characters past the tenth are dropped, and both dashes are there
  // even for an empty text, so the result has 2 to 12 characters and fits the 13-byte phone field.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"2125551234", "212-555-1234"},   {"", "--"},     {"5551234", "555-123-4"},
      {"212-555-1234", "212--55-5-12"}, {"21", "21--"}, {"21255", "212-55-"},
      {"212555123456", "212-555-1234"},
  };
  for (const auto& [digits, phone] : cases) EXPECT_EQ(convert::ReshapePhone(digits), phone) << digits;
}

}  // namespace
