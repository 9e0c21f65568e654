// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/banners.h"
#include "tests/convert/source_records.h"
#include "tests/e2e/private_locale.h"
#include "tests/e2e/program_run.h"
#include "tests/support/dropped_privileges.h"
#include "tests/support/temp_dir.h"

namespace {

using convert_testing::BannerText;
using convert_testing::Bytes;
using convert_testing::ListOfNames;
using convert_testing::SourceRecord;
using e2e::ProgramOutput;
using e2e::ProgramRunOptions;
using e2e::RunProgram;
using e2e::StandardOutput;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

// Record sizes in bytes of the output file and of the two source lists. The tests derive file
// lengths from them: three converted users make 3 * 1013 = 3039 bytes, and half a Telegard record
// is 893 / 2 = 446.
constexpr std::size_t kUserSize = 1013;
constexpr std::size_t kTelegardSize = 893;
constexpr std::size_t kLsdSize = 1202;

// What a converted record must hold, byte by byte; -1 marks a byte without meaning
// (Block518 and what lies after a text's characters).
class ExpectedUser {
 public:
  // Sets the bytes that have the same value whichever list the user came from. Offsets below 383,
  // and the gaps at 385-388, 411, 954, 959-962, 968, 972, 976, 982 and 990, are set by the
  // builders and tests through the chained setters. Bytes 518-567 are never set, so they stay -1
  // and are not compared.
  ExpectedUser() : bytes_(kUserSize, -1) {
    Fill(383, 2, 0).Word(389, 0xFFFF).Fill(391, 2, 0).Fill(393, 10, 0xFF).Fill(403, 8, 0);
    Fill(412, 5, 0).Fill(417, 1, 90).Fill(418, 1, 0).Raw(419, {0x6C, 0x00, 0x0A}).Fill(422, 96, 0);
    Fill(568, 360, 0).Fill(928, 6, 1).Word(934, 1400).Word(936, 1).Fill(938, 6, 0);
    Fill(944, 6, 1).Fill(950, 4, 0).Fill(955, 4, 0).Fill(963, 5, 0).Fill(970, 2, 0);
    Fill(974, 2, 0).Fill(978, 4, 0).Fill(986, 4, 0).Fill(994, 8, 0).Word(1002, 65000);
    Fill(1004, 9, 0);
  }

  // The setters write in call order, so a later one replaces an earlier one, and each returns the
  // object for chaining. There is no range check: offset + size must stay within 1013.
  ExpectedUser& Fill(std::size_t offset, std::size_t size, int value) {
    for (std::size_t i = 0; i < size; ++i) bytes_[offset + i] = value;
    return *this;
  }
  ExpectedUser& Raw(std::size_t offset, const Bytes& raw) {
    for (std::size_t i = 0; i < raw.size(); ++i) bytes_[offset + i] = raw[i];
    return *this;
  }
  // Low byte first: 1400 is 0x0578 and gives 0x78, 0x05.
  ExpectedUser& Word(std::size_t offset, std::uint16_t value) {
    return Raw(offset, {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)});
  }
  // Low word first, so together with Word the four bytes run from lowest to highest: 0x13990000
  // gives 00 00 99 13.
  ExpectedUser& Long(std::size_t offset, std::uint32_t value) {
    return Word(offset, static_cast<std::uint16_t>(value))
        .Word(offset + 2, static_cast<std::uint16_t>(value >> 16));
  }
  // A length byte, then the characters. Nothing is set after them, so the rest of the field stays
  // -1 and may hold anything. The length is cast to one byte, so a text may have at most 255
  // characters.
  ExpectedUser& Text(std::size_t offset, const std::string& text) {
    return Raw(offset, Bytes{static_cast<std::uint8_t>(text.size())})
        .Raw(offset + 1, Bytes(text.begin(), text.end()));
  }

  // Record is counted from 0, while the programs' messages count from 1. The size check comes
  // first so that the loop cannot read past the end of the file. An ASSERT here leaves this
  // function alone, so the calling test still goes on to its next record.
  void ExpectIn(const Bytes& file, std::size_t record) const {
    ASSERT_GE(file.size(), (record + 1) * kUserSize);
    for (std::size_t i = 0; i < kUserSize; ++i) {
      if (bytes_[i] >= 0) {
        ASSERT_EQ(file[record * kUserSize + i], bytes_[i]) << "record " << record << " offset " << i;
      }
    }
  }

 private:
  // Held as int, not as bytes, so that -1 stays distinct from an expected 0xFF, which is stored as
  // 255.
  std::vector<int> bytes_;
};

// Joins the records without separators and adds partial_bytes filler bytes, which stand for a last
// record cut short. With 0 the list ends on a whole record.
Bytes Concatenated(const std::vector<SourceRecord>& records, std::size_t partial_bytes) {
  Bytes list;
  for (const SourceRecord& record : records)
    list.insert(list.end(), record.bytes().begin(), record.bytes().end());
  list.insert(list.end(), partial_bytes, 0x4D);
  return list;
}

// A relative path is resolved against the directory that is current at the time of the call; an
// absolute one is returned unchanged.
std::string AbsolutePath(const char* path) { return std::filesystem::absolute(path).string(); }

ProgramOutput Convert(const char* program, const ProgramRunOptions& options = {}) {
  return RunProgram(AbsolutePath(program), options);
}

const std::string kTelegardBanner = BannerText(convert::kTelegardBanner);
const std::string kLsdBanner = BannerText(convert::kLsdBanner);

// A source record with a different value in each numeric field, so that a field converted to the
// wrong place or with its bytes swapped shows up. The parameters are the values whose conversion
// has cases: date, sex, credit and sign.
SourceRecord TelegardUser(const std::string& name, const std::string& date, char sex, std::int32_t credit,
                          std::uint16_t signed_word) {
  SourceRecord record(kTelegardSize);
  record.Text(0, name)
      .Text(37, "Real " + name)
      .Text(74, "Some City, ST 12345")
      .Text(95, "(212)555-1234")
      .Text(108, "01/01/80")
      .Text(128, date)
      .Text(325, "note " + name)
      .Byte(736, static_cast<std::uint8_t>(sex))
      .Long(737, static_cast<std::uint32_t>(credit))
      .Long(743, 0xA1A2A3A4)
      .Long(749, 0xB1B2B3B4)
      .Word(755, 0xC1C2)
      .Word(757, 0xD1D2)
      .Word(759, 0xE1E2)
      .Word(763, 0xF1F2)
      .Word(771, signed_word)
      .Byte(775, 7)
      .Byte(778, 200)
      .Byte(779, 9);
  return record;
}

// What TelegardUser's fixed values become. Texts are cut to the room in the new record: 30
// characters for names and note, 15 for the city ("Some City, ST 12345" ends after "ST 1") and 12
// for the phone. The byte 200 widens to the word 200 without a sign. 01/01/80 packs as year - 1980
// in the top 7 bits, then month and day: 0 * 512 + 1 * 32 + 1 = 0x0021, in the high word. The
// caller must add offsets 365, 373, 385 and 954.
ExpectedUser ExpectedTelegard(const std::string& name) {
  ExpectedUser user;
  user.Text(0, name.substr(0, 30))
      .Text(31, ("Real " + name).substr(0, 30))
      .Text(336, "Some City, ST 1")
      .Text(352, "(212)555-123")
      .Long(959, 0x00210000)
      .Text(305, ("note " + name).substr(0, 30))
      .Long(982, 0xA1A2A3A4)
      .Long(990, 0xB1B2B3B4)
      .Word(972, 0xC1C2)
      .Word(976, 0xD1D2)
      .Word(369, 0xE1E2)
      .Word(968, 0xF1F2)
      .Raw(411, {7})
      .Word(381, 200)
      .Word(379, 9)
      .Raw(62, {0})
      .Raw(143, {0})
      .Raw(224, {0})
      .Word(371, 0);
  return user;
}

TEST(TelegardConvert, ConvertsEveryWholeRecordOfTheList) {
  ScopedTempDir dir;
  // Its 36 characters exceed the 30 that the new record holds, so the record must have it cut
  // while the console line shows it whole.
  const std::string long_name = "A USER NAME OF THIRTY-SIX CHARACTERS";
  WriteFileBytes("user.lst", Concatenated({TelegardUser(long_name, "12/25/89", 'M', 5, 0xFFFE),
                                           TelegardUser("BOB", "", 'F', -5, 2),
                                           TelegardUser("CAROL", "1/2/3", 'm', 0, 0x8000)},
                                          kTelegardSize / 2));
  // Ten records, longer than the result, so the size check below fails if old bytes are left at
  // the end.
  WriteFileBytes("usersnew", Bytes(10 * kUserSize, 0xEE));  // replaced, whatever its case
  const ProgramOutput run = Convert(TSV_TELEGARD_CONVERT);
  EXPECT_EQ(run.status, 0);
  // The partial record is not converted, and told last in the report.
  EXPECT_TRUE(run.err.ends_with(
      "Records not whole (1 record):\n"
      "  Record #4: 446 bytes after the last whole record of 893 bytes not converted: the list may come "
      "from another version than Telegard 2.5\n"
      "telegard-convert: 3 users converted; 4 need a look\n"))
      << run.err;
  // Standard output is a log: the report comes after its last line too.
  EXPECT_EQ(run.out,
            kTelegardBanner + "\nUser #1    " + long_name + "\nUser #2    BOB\nUser #3    CAROL\n" + run.err);

  // The lower-case file was written in place; a second file beside it, differing in case alone,
  // would be an error.
  EXPECT_FALSE(std::filesystem::exists("USERSNEW"));
  const Bytes output = ReadFileBytes("usersnew");
  ASSERT_EQ(output.size(), 3039u);
  // 12/25/89 packs as 9 * 512 + 12 * 32 + 25 = 0x1399. The credit 5 becomes a six-byte Pascal
  // Real: exponent byte 0x83 means 2^2, and 0x20 in the last byte adds the fraction .25, so 1.25 *
  // 4 = 5. The word 0xFFFE is -2 and keeps its sign as a long.
  ExpectedTelegard(long_name)
      .Long(365, 0x13990000)
      .Raw(954, {0})
      .Raw(373, {0x83, 0, 0, 0, 0, 0x20})
      .Long(385, 0xFFFFFFFE)
      .ExpectIn(output, 0);
  // An empty date gives year 0: 0 - 1980 modulo 128 is 68, and 68 * 512 = 0x8800, with month and
  // day 0. The credit -5 differs from 5 just by the sign bit, 0x80, in the last byte.
  ExpectedTelegard("BOB")
      .Long(365, 0x88000000)
      .Raw(954, {1})
      .Raw(373, {0x83, 0, 0, 0, 0, 0xA0})
      .Long(385, 2)
      .ExpectIn(output, 1);
  // 1/2/3 gives 1903 - 1980 = -77, which wraps to 51 in 7 bits: 51 * 512 + 1 * 32 + 2 = 0x6622. A
  // small 'm' is not taken as 'M', so byte 954 is 1 as for 'F'. A Real of zero is six zero bytes.
  ExpectedTelegard("CAROL")
      .Long(365, 0x66220000)
      .Raw(954, {1})
      .Fill(373, 6, 0)
      .Long(385, 0xFFFF8000)
      .ExpectIn(output, 2);
}

SourceRecord LsdUser(const std::string& name, const std::string& phone, std::uint16_t signed_word) {
  SourceRecord record(kLsdSize);
  record.Text(0, name)
      .Text(31, "Real " + name)
      .Text(62, "Hometown, Place")
      .Text(78, phone)
      .Long(89, 0x13990000)
      .Word(93, 0x1112)
      .Word(95, 0x2122)
      .Word(101, 0x3132)
      .Word(103, 0x4142)
      .Word(105, 0x5152)
      .Raw(107, {0x8F, 1, 2, 3, 0xFE, 0x7F})
      .Word(123, 0x6162)
      .Word(125, signed_word)
      .Word(127, 0x7172)
      .Byte(143, 0x99)
      .Text(247, "sysop note")
      .Text(278, "line one")
      .Text(309, "line two")
      .Text(340, "line three")
      .Long(371, 0x81828384)
      .Long(375, 0x91929394);
  return record;
}

// Most LSD fields move to another offset unchanged, the packed date and the six-byte Real
// included. The phone is a parameter because it is reformatted, and the caller must add the long
// at 385.
ExpectedUser ExpectedLsd(const std::string& name, const std::string& phone) {
  ExpectedUser user;
  user.Text(0, name)
      .Text(31, "Real " + name)
      .Text(336, "Hometown, Place")
      .Text(352, phone)
      .Long(365, 0x13990000)
      .Word(369, 0x1112)
      .Word(371, 0x2122)
      .Word(968, 0x3132)
      .Word(972, 0x4142)
      .Word(976, 0x5152)
      .Raw(373, {0x8F, 1, 2, 3, 0xFE, 0x7F})
      .Word(379, 0x6162)
      .Word(381, 0x7172)
      .Raw(411, {0x99})
      .Text(305, "sysop note")
      .Text(62, "line one")
      .Text(143, "line two")
      .Text(224, "line three")
      .Long(982, 0x81828384)
      .Long(990, 0x91929394)
      .Raw(954, {0})
      .Long(959, 0);
  return user;
}

TEST(LsdConvert, ConvertsEveryWholeRecordOfTheList) {
  ScopedTempDir dir;
  // The list is found under a name in mixed case, though the messages call it USERS.
  WriteFileBytes("Users", Concatenated({LsdUser("ANN", "2125551234", 0xFFFE), LsdUser("BEN", "", 5),
                                        LsdUser("CY", "5551234", 0x7FFF)},
                                       100));
  const ProgramOutput run = Convert(TSV_LSD_CONVERT);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "lsd-convert: what did not carry over from USERS:\n"
            "Records not whole (1 record):\n"
            "  Record #4: 100 bytes after the last whole record of 1202 bytes not converted: the list may "
            "come from another version than LSD 1.27\n"
            "lsd-convert: 3 users converted; 1 needs a look\n");
  EXPECT_EQ(run.out, kLsdBanner + "\nUser #1    ANN\nUser #2    BEN\nUser #3    CY\n" + run.err);

  const Bytes output = ReadFileBytes("USERSNEW");
  ASSERT_EQ(output.size(), 3039u);
  // The phone digits are split by position into 3, 3 and the rest, with dashes between whatever is
  // there: seven digits give 555-123-4 and an empty phone gives just the two dashes.
  ExpectedLsd("ANN", "212-555-1234").Long(385, 0xFFFFFFFE).ExpectIn(output, 0);
  ExpectedLsd("BEN", "--").Long(385, 5).ExpectIn(output, 1);
  ExpectedLsd("CY", "555-123-4").Long(385, 0x7FFF).ExpectIn(output, 2);
}

struct Program {
  const char* path;
  std::string name;  // the start of its messages
  const char* list;
  std::size_t record_size;
};

const Program kPrograms[] = {{TSV_TELEGARD_CONVERT, "telegard-convert", "USER.LST", kTelegardSize},
                             {TSV_LSD_CONVERT, "lsd-convert", "USERS", kLsdSize}};

// Names are drawn through the locale's own character set, as tessaringovale draws them:
// Ren\x82 is René in UTF-8 and in Latin-1 alike; what Latin-1 lacks (the PC's ☺) is '?'.
TEST(ConverterConsole, NamesAreDrawnInTheLocalesCharacterSet) {
  ScopedTempDir dir;
  const std::filesystem::path locales = dir.path() / "locales";
  ASSERT_TRUE(e2e::MakePrivateLocale(locales, "de_DE.ISO-8859-1", "de_DE", "ISO-8859-1"));
  const std::string name = std::string("Ren") + static_cast<char>(0x82) + " \x01";
  // The C locale has neither character, so both become '?', while Latin-1 loses just the second.
  const struct {
    const char* locale;
    std::string shown;
  } cases[] = {
      {"C.UTF-8", "Ren\u00e9 \u263a"},
      {"de_DE.ISO-8859-1", "Ren\xe9 ?"},
      {"C", "Ren? ?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    WriteFileBytes("USER.LST", Concatenated({TelegardUser(name, "12/25/89", 'M', 0, 0)}, 0));
    ProgramRunOptions options;
    options.locale = c.locale;
    // LOCPATH makes glibc look for locales in this directory, so the German one need not be
    // installed on the machine.
    options.environment = {{"LOCPATH", locales.string()}};
    const ProgramOutput run = Convert(TSV_TELEGARD_CONVERT, options);
    EXPECT_TRUE(run.out.starts_with(kTelegardBanner + "\nUser #1    " + c.shown + "\n")) << run.out;
    // The report shows the name the same way (its texts are cut).
    EXPECT_NE(run.err.find("\n  User #1 " + c.shown + ": "), std::string::npos) << run.err;
  }
}

TEST(ConverterFailures, AMissingListIsReportedAndLeavesUsersnewAlone) {
  for (const Program& program : kPrograms) {
    ScopedTempDir dir;
    // The old output must survive byte for byte, so the list has to be opened before USERSNEW is
    // created or emptied.
    WriteFileBytes("USERSNEW", Bytes(kUserSize, 0x42));
    const ProgramOutput run = Convert(program.path);
    EXPECT_EQ(run.status, 2) << program.list;
    EXPECT_EQ(run.err, program.name + ": " + program.list + ": file not found\n");
    EXPECT_EQ(ReadFileBytes("USERSNEW"), Bytes(kUserSize, 0x42)) << program.list;
  }
}

// The bytes left over are in the report on standard error after the run, which succeeds.
TEST(ConverterNotice, AListOfAnotherRecordSizeIsToldOnStandardErrorAfterTheRun) {
  for (const Program& program : kPrograms) {
    ScopedTempDir dir;
    // For Telegard this is 2 * 893 + 7 = 1793 bytes. The filler also puts 0x41 = 65 in the name's
    // length byte, more than the field can hold, and the run must still succeed.
    WriteFileBytes(program.list, Bytes(2 * program.record_size + 7, 0x41));
    const ProgramOutput run = Convert(program.path);
    EXPECT_EQ(run.status, 0) << program.list;
    EXPECT_NE(run.err.find("\n  Record #3: 7 bytes after the last whole record"), std::string::npos)
        << run.err;
    EXPECT_EQ(std::filesystem::file_size("USERSNEW"), 2 * kUserSize) << program.list;
  }
}

TEST(ConverterFailures, EachFileStepThatFailsGivesItsCodeAndMessage) {
  struct Case {
    const char* what;
    void (*arrange)(const Program&);
    int status;
    const char* file;  // nullptr: the list's name
    const char* reason;
  };
  // The two USERSNEW cases first write a valid list, so that the failure can come from the output
  // alone. The directory's mixed-case name must be matched too, and writes to /dev/full fail with
  // "no space left".
  const Case cases[] = {
      {"list is a directory", [](const Program& p) { std::filesystem::create_directory(p.list); }, 5, nullptr,
       "access denied"},
      {"USERSNEW is a directory",
       [](const Program& p) {
         WriteFileBytes(p.list, Bytes(2 * p.record_size, 0));
         std::filesystem::create_directory("UsersNew");
       },
       5, "USERSNEW", "access denied"},
      {"disk full",
       [](const Program& p) {
         WriteFileBytes(p.list, Bytes(2 * p.record_size, 0));
         std::filesystem::create_symlink("/dev/full", "USERSNEW");
       },
       101, "USERSNEW", "disk write error"},
  };
  for (const Program& program : kPrograms) {
    for (const Case& c : cases) {
      ScopedTempDir dir;
      // Must run after the temporary directory is made, since it uses relative names.
      c.arrange(program);
      const ProgramOutput run = Convert(program.path);
      EXPECT_EQ(run.status, c.status) << program.list << ": " << c.what;
      EXPECT_EQ(run.err, program.name + ": " + (c.file ? c.file : program.list) + ": " + c.reason + "\n")
          << program.list << ": " << c.what;
    }
  }
}

TEST(ConverterFailures, UsersnewLinkedToTheListLeavesTheListWhole) {
  for (const Program& program : kPrograms) {
    ScopedTempDir dir;
    const Bytes list(2 * program.record_size, 0x41);
    WriteFileBytes(program.list, list);
    // Opening USERSNEW for writing with truncation would follow the link and empty the list before
    // it was read.
    std::filesystem::create_symlink(program.list, "usersnew");
    const ProgramOutput run = Convert(program.path);
    EXPECT_EQ(run.status, 5) << program.list;
    EXPECT_EQ(run.err, program.name + ": USERSNEW: access denied (it is " + program.list + " itself)\n");
    EXPECT_EQ(ReadFileBytes(program.list), list) << program.list;
  }
}

// Under a file-size limit (ulimit -f, in 512-byte blocks) USERSNEW cannot grow to its
// size: the write fails as a disk write error, reported, instead of the signal that the
// limit raises killing the program without a word.
TEST(ConverterFailures, AFileSizeLimitIsADiskWriteError) {
  for (const Program& program : kPrograms) {
    ScopedTempDir dir;
    WriteFileBytes(program.list, Bytes(3 * program.record_size, 0x41));
    ProgramRunOptions limited;
    // The first argument after the script becomes $0, so exec replaces the shell with the
    // converter, which inherits the limit and whose exit status is the one seen. The output would
    // need 3039 bytes, but one block allows 512.
    limited.arguments = {"-c", "ulimit -f 1 && exec \"$0\"", AbsolutePath(program.path)};
    const ProgramOutput run = RunProgram("/bin/sh", limited);
    EXPECT_EQ(run.status, 101) << program.list;
    EXPECT_EQ(run.err, program.name + ": USERSNEW: disk write error\n") << program.list;
  }
}

// A list restored from a backup or copied from a CD is read-only, and must convert. Root
// may write anything, so as root the programs run as an unprivileged user for this.
TEST(ConverterFailures, AReadOnlyListConverts) {
  for (const Program& program : kPrograms) {
    ScopedTempDir dir;
    // The unprivileged user must be able to create USERSNEW here.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    // The program is run from a copy because its build directory may be closed to the unprivileged
    // user.
    const std::filesystem::path copy = dir.path() / "converter";
    std::filesystem::copy_file(program.path, copy);
    WriteFileBytes(program.list, Bytes(2 * program.record_size, 0));
    std::filesystem::permissions(program.list, std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read);
    ProgramRunOptions as_nobody;
    as_nobody.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", copy.string()};
    const ProgramOutput run = testing_support::CanDropPrivileges() ? RunProgram("/usr/bin/setpriv", as_nobody)
                                                                   : RunProgram(copy.string());
    EXPECT_EQ(run.status, 0) << program.list << ": " << run.err;
    EXPECT_EQ(std::filesystem::file_size("USERSNEW"), 2 * kUserSize) << program.list;
  }
}

// Console output is not a step the conversion may stop for: with standard output gone
// (`| head`), full or closed, the list converts whole and the status is the conversion's.
// The list is long enough that the console is written to while records still come
// (its lines pass the 64 KiB that are collected before a write).
TEST(ConverterConsole, AFailingOrClosedStandardOutputLeavesTheConversionWhole) {
  struct Case {
    const char* what;
    StandardOutput output;
    bool close_stdin;
  };
  const Case cases[] = {
      {"broken pipe", StandardOutput::kBrokenPipe, false},
      {"full disk", StandardOutput::kDiskFull, false},
      // The files opened next would take the free numbers, and the console text with them.
      {"stdin and stdout closed", StandardOutput::kClosed, true},
  };
  // A console line here takes about 38 bytes, so 2000 of them make some 76,000, above 65,536. With
  // fewer than about 1,700 records the output would no longer be written during the conversion.
  constexpr std::size_t kRecords = 2000;
  for (const Program& program : kPrograms) {
    ScopedTempDir dir;
    const std::vector<std::string> names(kRecords, "A USER NAME OF SOME LENGTH");
    WriteFileBytes(program.list, ListOfNames(program.record_size, names));
    // A run with a working standard output gives the reference that the failing ones are compared
    // with.
    ASSERT_EQ(Convert(program.path).status, 0);
    const Bytes expected = ReadFileBytes("USERSNEW");
    ASSERT_EQ(expected.size(), kRecords * kUserSize);
    for (const Case& c : cases) {
      // Without this, the file of the previous run could pass for the result of one that wrote
      // nothing.
      std::filesystem::remove("USERSNEW");
      ProgramRunOptions options;
      options.output = c.output;
      options.close_stdin = c.close_stdin;
      const ProgramOutput run = Convert(program.path, options);
      EXPECT_EQ(run.status, 0) << program.list << ": " << c.what << ": " << run.err;
      EXPECT_TRUE(ReadFileBytes("USERSNEW") == expected) << program.list << ": " << c.what;
    }
  }
}

}  // namespace
