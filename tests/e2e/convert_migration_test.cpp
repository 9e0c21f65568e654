// SPDX-License-Identifier: MIT
// The converters as an operator moving a board uses them: --check first, lists read where
// they lie, the output refused when it is the list, the last result kept as a backup, and
// the report of what did not carry over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/convert/source_records.h"
#include "tests/e2e/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using convert_testing::Bytes;
using convert_testing::SourceRecord;
using convert_testing::TelegardListOfNames;
using e2e::ProgramOutput;
using e2e::ProgramRunOptions;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

constexpr std::size_t kTelegardSize = 893;

ProgramOutput Telegard(std::vector<std::string> arguments = {}) {
  ProgramRunOptions options;
  options.arguments = std::move(arguments);
  return e2e::RunProgram(fs::absolute(TSV_TELEGARD_CONVERT).string(), options);
}

// A board's user born in `birth_year` (two digits, as Telegard writes it).
Bytes TelegardUserBorn(const std::string& name, int birth_year) {
  return SourceRecord(kTelegardSize)
      .Text(0, name)
      .Text(108, "05/15/" + std::to_string(birth_year))
      .Text(128, "01/02/95")
      .Byte(736, 'M')
      .bytes();
}

Bytes Joined(const std::vector<Bytes>& records) {
  Bytes list;
  for (const Bytes& record : records) list.insert(list.end(), record.begin(), record.end());
  return list;
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Moving a board of 300 users born from 1950 to 1999: 180 of their birth dates lie before
// 1980, which the user file cannot hold. --check tells so and writes nothing; the run then
// tells the same, and the report names the first 20 users and counts the rest.
TEST(ConverterMigration, ABoardOf300UsersBornFrom1950To1999IsCheckedThenConverted) {
  ScopedTempDir dir;
  std::vector<Bytes> users;
  for (int n = 1; n <= 300; ++n)
    users.push_back(TelegardUserBorn("USER " + std::to_string(n), 50 + (n - 1) % 50));
  WriteFileBytes("USER.LST", Joined(users));

  const ProgramOutput check = Telegard({"--check"});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(Entries("."), std::vector<std::string>{"USER.LST"});  // nothing written
  EXPECT_TRUE(check.out.starts_with("Checking USER.LST: nothing is written.\n\nUser #1    USER 1\n"))
      << check.out;
  EXPECT_TRUE(check.err.starts_with(
      "telegard-convert: what did not carry over from USER.LST:\n"
      "Dates not carried over (180 users):\n"
      "  User #1 USER 1: date at 108 \"05/15/50\" is 1950-05-15, stored as 2078-05-15\n"
      "  User #2 USER 2: date at 108 \"05/15/51\" is 1951-05-15, stored as 2079-05-15\n"))
      << check.err;
  EXPECT_TRUE(
      check.err.ends_with("  User #20 USER 20: date at 108 \"05/15/69\" is 1969-05-15, stored as 2097-05-15\n"
                          "  and 160 more users\n"
                          "telegard-convert: 300 users checked, none written; 180 need a look\n"))
      << check.err;

  const ProgramOutput run = Telegard();
  EXPECT_EQ(run.status, 0);
  std::string told = check.err;
  told.replace(told.find(" checked, none written;"), 23, " converted;");
  EXPECT_EQ(run.err, told);
  EXPECT_EQ(fs::file_size("USERSNEW"), 300 * 1013u);
}

TEST(ConverterCheck, ACheckOfAListThatLosesNothingSaysSoAndLeavesTheOutputAlone) {
  ScopedTempDir dir;
  WriteFileBytes("USER.LST", TelegardListOfNames({"ANN", "BEN"}));
  WriteFileBytes("USERSNEW", Bytes(1013, 0x42));
  const ProgramOutput check = Telegard({"--check"});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out,
            "Checking USER.LST: nothing is written.\n\nUser #1    ANN\nUser #2    BEN\n"
            "Every user carries over exactly.\n");
  EXPECT_EQ(check.err, "");
  EXPECT_EQ(ReadFileBytes("USERSNEW"), Bytes(1013, 0x42));
  EXPECT_EQ(Entries("."), (std::vector<std::string>{"USER.LST", "USERSNEW"}));
}

// Written to a pipe both share (2>&1), the report is in the log once.
TEST(ConverterReport, StandardOutputAndErrorTheSameGetTheReportOnce) {
  ScopedTempDir dir;
  WriteFileBytes("USER.LST", Joined({TelegardUserBorn("OLD USER", 72)}));
  ProgramRunOptions options;
  options.arguments = {"-c", "exec \"$0\" 2>&1", fs::absolute(TSV_TELEGARD_CONVERT).string()};
  const ProgramOutput run = e2e::RunProgram("/bin/sh", options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(
      run.out.ends_with("\nUser #1    OLD USER\n"
                        "telegard-convert: what did not carry over from USER.LST:\n"
                        "Dates not carried over (1 user):\n"
                        "  User #1 OLD USER: date at 108 \"05/15/72\" is 1972-05-15, stored as 2100-05-15\n"
                        "telegard-convert: 1 user converted; 1 needs a look\n"))
      << run.out;
}

// The list read where it lies (another directory, another case, through a link) and the
// output written elsewhere (through a link to its file, which stays a link) give the
// bytes of a plain run in the list's own directory.
TEST(ConverterPaths, ListsAndOutputsInOtherDirectoriesAndThroughLinksGiveTheSameBytes) {
  ScopedTempDir dir;
  fs::create_directories("old");
  fs::create_directories("new");
  fs::create_directories("work");
  const Bytes list = Joined({TelegardUserBorn("ANN", 72), TelegardUserBorn("BEN", 85)});
  WriteFileBytes("old/user.lst", list);
  fs::current_path("old");
  ASSERT_EQ(Telegard().status, 0);
  const Bytes expected = ReadFileBytes("USERSNEW");
  fs::remove("USERSNEW");
  fs::current_path("../work");

  const ProgramOutput elsewhere = Telegard({"--input=../old/User.Lst", "--output", "../new/KORVANTA.USR"});
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
  EXPECT_NE(elsewhere.out.find("\nConverting ../old/User.Lst into ../new/KORVANTA.USR.\n"),
            std::string::npos);
  EXPECT_NE(elsewhere.err.find("what did not carry over from ../old/User.Lst:\n"), std::string::npos);
  EXPECT_EQ(ReadFileBytes("../new/KORVANTA.USR"), expected);

  fs::create_symlink("../old/user.lst", "list-link");
  WriteFileBytes("../new/target", {});
  fs::create_symlink("../new/target", "out-link");
  const ProgramOutput linked = Telegard({"--input=list-link", "--output=out-link"});
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_EQ(ReadFileBytes("../new/target"), expected);
  EXPECT_TRUE(fs::is_symlink("out-link"));
  EXPECT_EQ(ReadFileBytes("../old/user.lst"), list);
  EXPECT_EQ(Entries("../old"), std::vector<std::string>{"user.lst"});
}

// However the output names the list, the list stays whole and nothing is written.
TEST(ConverterPaths, AnOutputThatIsTheListIsRefused) {
  struct Case {
    const char* what;
    const char* output;
    void (*arrange)();
  };
  const Case cases[] = {
      {"the same name", "--output=USER.LST", [] {}},
      {"another case", "--output=user.lst", [] {}},
      {"another path", "--output=sub/../USER.LST", [] { fs::create_directory("sub"); }},
      {"a symbolic link", "--output=link", [] { fs::create_symlink("USER.LST", "link"); }},
      {"a hard link", "--output=hard", [] { fs::create_hard_link("USER.LST", "hard"); }},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    const Bytes list = Joined({TelegardUserBorn("ANN", 72)});
    WriteFileBytes("USER.LST", list);
    c.arrange();
    const std::vector<std::string> before = Entries(".");
    // A check refuses it too, so that it tells what the run would.
    for (const bool check : {false, true}) {
      std::vector<std::string> arguments = {"--input=USER.LST", c.output};
      if (check) arguments.push_back("--check");
      const ProgramOutput run = Telegard(arguments);
      EXPECT_EQ(run.status, 5) << c.what << check;
      EXPECT_EQ(run.err, "telegard-convert: " + std::string(c.output).substr(9) +
                             ": access denied (it is USER.LST itself)\n")
          << c.what << check;
      EXPECT_EQ(ReadFileBytes("USER.LST"), list) << c.what << check;
      EXPECT_EQ(Entries("."), before) << c.what << check;
    }
  }
}

TEST(ConverterBackup, ASecondRunKeepsTheFirstResultAsTheBackup) {
  ScopedTempDir dir;
  WriteFileBytes("USER.LST", TelegardListOfNames({"FIRST LIST"}));
  ASSERT_EQ(Telegard().status, 0);
  const Bytes first = ReadFileBytes("USERSNEW");
  EXPECT_FALSE(fs::exists("USERSNEW.BAK"));  // nothing to keep the first time
  WriteFileBytes("USER.LST", TelegardListOfNames({"SECOND LIST", "AND MORE"}));
  ASSERT_EQ(Telegard().status, 0);
  const Bytes second = ReadFileBytes("USERSNEW");
  EXPECT_EQ(ReadFileBytes("USERSNEW.BAK"), first);
  EXPECT_EQ(second.size(), 2 * 1013u);
  ASSERT_EQ(Telegard().status, 0);
  EXPECT_EQ(ReadFileBytes("USERSNEW.BAK"), second);  // only the last result is kept

  // An output of another name is kept in the same way, in its own case.
  ASSERT_EQ(Telegard({"--output=users.new"}).status, 0);
  ASSERT_EQ(Telegard({"--output=users.new"}).status, 0);
  EXPECT_EQ(ReadFileBytes("users.bak"), second);
  EXPECT_EQ(Entries("."),
            (std::vector<std::string>{"USER.LST", "USERSNEW", "USERSNEW.BAK", "users.bak", "users.new"}));
}

// "--input=" names no file: it is refused rather than taken for the default list.
TEST(ConverterPaths, AnEmptyFileNameIsRefused) {
  ScopedTempDir dir;
  WriteFileBytes("USER.LST", TelegardListOfNames({"ANN"}));
  for (const char* option : {"input", "output"}) {
    const ProgramOutput run = Telegard({"--" + std::string(option) + "="});
    EXPECT_EQ(run.status, 2) << option;
    EXPECT_EQ(run.err, "telegard-convert: option '--" + std::string(option) +
                           "' requires a file name\nTry 'telegard-convert --help' for more information.\n");
    EXPECT_EQ(Entries("."), std::vector<std::string>{"USER.LST"}) << option;
  }
}

// The backup never takes the list's place, nor the output's own.
TEST(ConverterBackup, ABackupNameThatIsTheListOrTheOutputIsRefused) {
  ScopedTempDir dir;
  const Bytes list = TelegardListOfNames({"ANN"});
  WriteFileBytes("USERSNEW.BAK", list);
  WriteFileBytes("USERSNEW", Bytes(1013, 0x42));
  const ProgramOutput as_list = Telegard({"--input=USERSNEW.BAK"});
  EXPECT_EQ(as_list.status, 5);
  EXPECT_EQ(as_list.err, "telegard-convert: USERSNEW.BAK: access denied (it is USERSNEW.BAK itself)\n");
  EXPECT_EQ(ReadFileBytes("USERSNEW.BAK"), list);
  EXPECT_EQ(ReadFileBytes("USERSNEW"), Bytes(1013, 0x42));

  WriteFileBytes("RESULT.BAK", Bytes(1013, 0x43));
  const ProgramOutput as_output = Telegard({"--input=USERSNEW.BAK", "--output=RESULT.BAK"});
  EXPECT_EQ(as_output.status, 5);
  EXPECT_EQ(as_output.err, "telegard-convert: RESULT.BAK: access denied (the name its backup would take)\n");
  EXPECT_EQ(ReadFileBytes("RESULT.BAK"), Bytes(1013, 0x43));

  // An output that is a link to its backup's name: the backup's rename would take the
  // output's file away, and the run would write its result over the backup.
  WriteFileBytes("USER.LST", list);
  fs::remove("USERSNEW");
  WriteFileBytes("USERSNEW.BAK", Bytes(1013, 0x44));
  fs::create_symlink("USERSNEW.BAK", "USERSNEW");
  const ProgramOutput as_link = Telegard();
  EXPECT_EQ(as_link.status, 5);
  EXPECT_EQ(as_link.err, "telegard-convert: USERSNEW: access denied (the name its backup would take)\n");
  EXPECT_EQ(ReadFileBytes("USERSNEW.BAK"), Bytes(1013, 0x44));
  EXPECT_TRUE(fs::is_symlink("USERSNEW"));
}

// Under a file-size limit of 512 bytes: a backup that cannot be written stops the run
// before the output is touched; an output that cannot be written gets the last result
// back, so that a run after the failed one keeps that result, not a part of the failed.
TEST(ConverterBackup, AFailedRunLeavesTheLastResultInTheBackupOrTheOutputAsItWas) {
  const auto limited_run = [] {
    ProgramRunOptions options;
    options.arguments = {"-c", "ulimit -f 1 && exec \"$0\"", fs::absolute(TSV_TELEGARD_CONVERT).string()};
    return e2e::RunProgram("/bin/sh", options);
  };
  ScopedTempDir dir;
  WriteFileBytes("USER.LST", TelegardListOfNames({"ANN", "BEN"}));
  WriteFileBytes("USERSNEW", Bytes(3 * 1013, 0x42));
  const ProgramOutput backup_fails = limited_run();
  EXPECT_EQ(backup_fails.status, 101);
  EXPECT_EQ(backup_fails.err, "telegard-convert: USERSNEW.BAK: disk write error\n");
  EXPECT_EQ(ReadFileBytes("USERSNEW"), Bytes(3 * 1013, 0x42));
  EXPECT_EQ(Entries("."), (std::vector<std::string>{"USER.LST", "USERSNEW"}));  // no temporary left

  WriteFileBytes("USERSNEW", Bytes(100, 0x42));
  const ProgramOutput output_fails = limited_run();
  EXPECT_EQ(output_fails.status, 101);
  EXPECT_EQ(output_fails.err,
            "telegard-convert: USERSNEW: disk write error (USERSNEW is the last result again)\n");
  EXPECT_EQ(ReadFileBytes("USERSNEW"), Bytes(100, 0x42));
  EXPECT_EQ(ReadFileBytes("USERSNEW.BAK"), Bytes(100, 0x42));
  WriteFileBytes("USER.LST", TelegardListOfNames({}));  // a run that succeeds, of no users
  ASSERT_EQ(Telegard().status, 0);
  EXPECT_EQ(ReadFileBytes("USERSNEW.BAK"), Bytes(100, 0x42));
  EXPECT_EQ(ReadFileBytes("USERSNEW"), Bytes{});
}

}  // namespace
