// SPDX-License-Identifier: MIT
// The steps a script runs: the real program with no terminal, standard input from
// /dev/null or a file, against the menu where the two must agree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/private_dev.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/lock_holder.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::ProgramOutput;
using e2e::ProgramRunOptions;
using e2e::RunProgram;
using netsubs::NetSubRecord;
using testing_support::BytesOfRecords;
using testing_support::MakeNetSub;
using testing_support::ReadFileBytes;
using testing_support::ReadFileText;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

const std::string kHeader = "netid,netsub,comment\r\n";

std::string Program() { return std::filesystem::absolute(TSV_TESSARINGOVALE); }

ProgramOutput RunStep(std::vector<std::string> arguments, ProgramRunOptions options = {}) {
  options.arguments = std::move(arguments);
  return RunProgram(Program(), options);
}

std::set<std::string> DirectoryEntries() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename());
  return names;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A list exported, imported into an empty list from a file and from standard input, comes
// back as the same values; the export to standard output is the export to a file.
TEST(ScriptSteps, ExportThenImportIntoAnEmptyListGivesTheRecordsBack) {
  ScopedTempDir dir;
  std::vector<NetSubRecord> fresh;
  const std::vector<std::uint8_t> list = BytesOfRecords(testing_support::EveryByteNetSubs(2026, fresh));
  WriteFileBytes("netsubs.dat", list);

  const ProgramOutput to_file = RunStep({"--export", "list.csv"});
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out + to_file.err, "");
  const ProgramOutput to_stdout = RunStep({"--export"});
  EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
  EXPECT_EQ(to_stdout.out, ReadFileText("list.csv"));
  EXPECT_TRUE(to_stdout.out.starts_with(kHeader));
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), list) << "the export leaves the list as it was";

  const std::string csv = std::filesystem::absolute("list.csv");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string stdin_file;
  };
  const Case cases[] = {
      {"from a file", {"--import", csv}, ""},
      {"from a file, =", {"--import=" + csv}, ""},
      {"from standard input", {"--import", "-"}, csv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directory(c.what);
    std::filesystem::current_path(c.what);
    ProgramRunOptions options;
    options.stdin_file = c.stdin_file;
    const ProgramOutput imported = RunStep(c.arguments, options);
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out + imported.err, "");
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), BytesOfRecords(fresh));
    std::filesystem::current_path("..");
  }
}

// A bad input is refused whole: every bad line named, status 1, the list as it was (or
// still missing), byte for byte; a check of it says the same.
TEST(ScriptSteps, ImportRefusesABadInputAndWritesNothing) {
  struct Case {
    const char* what;
    std::string csv;
    std::string err;
  };
  const std::string eighty_one(81, 'n');
  const Case cases[] = {
      {"net id 256", kHeader + "1,a,b\r\n256,a,b\r\n",
       "tessaringovale: in.csv:3: netid \"256\" is not a number from 0 to 255\n"},
      {"net id -1", kHeader + "-1,a,b\r\n",
       "tessaringovale: in.csv:2: netid \"-1\" is not a number from 0 to 255\n"},
      {"net id x", kHeader + "x,a,b\r\n",
       "tessaringovale: in.csv:2: netid \"x\" is not a number from 0 to 255\n"},
      {"81 characters", kHeader + "1," + eighty_one + ",b\r\n",
       "tessaringovale: in.csv:2: netsub has 81 characters; at most 80 fit\n"},
      {"the euro sign", kHeader + "1,a,5 \u20AC\r\n",
       "tessaringovale: in.csv:2: comment holds U+20AC, a character that code page 437 does not have\n"},
      {"an unterminated quote", kHeader + "1,\"a,b\r\n2,c,d\r\n",
       "tessaringovale: in.csv:2: a quoted field is not closed before the end of the text\n"},
      {"a missing header", "1,a,b\r\n",
       "tessaringovale: in.csv:1: the first line is not the header netid,netsub,comment\n"},
      {"a wrong column count", kHeader + "1,a\r\n",
       "tessaringovale: in.csv:2: 2 fields where 3 are needed: netid,netsub,comment\n"},
      {"invalid UTF-8", kHeader + "1,Caf\xE9,b\r\n",
       "tessaringovale: in.csv:2: netsub is not UTF-8 text: byte 0xE9 (saved as Windows-1252? save as CSV "
       "UTF-8)\n"},
      {"every bad line", kHeader + "1,a,b\n256,a,b\n2,c,d\nx,a\n",
       "tessaringovale: in.csv:3: netid \"256\" is not a number from 0 to 255\n"
       "tessaringovale: in.csv:5: 2 fields where 3 are needed: netid,netsub,comment\n"},
  };
  const std::vector<std::uint8_t> list = BytesOfRecords({MakeNetSub(9, "Kept", "as it is")});
  const std::vector<std::vector<std::string>> steps = {{"--import", "in.csv"},
                                                       {"--check", "in.csv"},
                                                       {"--import=in.csv", "--check"},
                                                       {"--import=in.csv", "--replace"}};
  for (const bool list_exists : {true, false}) {
    for (const Case& c : cases) {
      for (const std::vector<std::string>& step : steps) {
        SCOPED_TRACE(std::string(c.what) + (list_exists ? "" : ", no list") + ", " + step.back());
        ScopedTempDir dir;
        if (list_exists) WriteFileBytes("netsubs.dat", list);
        WriteText("in.csv", c.csv);
        const ProgramOutput refused = RunStep(step);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, c.err);
        EXPECT_EQ(refused.out, "");
        if (list_exists) {
          EXPECT_EQ(ReadFileBytes("netsubs.dat"), list);
        } else {
          EXPECT_FALSE(std::filesystem::exists("netsubs.dat"));
        }
      }
    }
  }
}

// A check of a good input says what the import would do and writes nothing, not even a
// new list; the list held by another program is said so but does not fail the check.
TEST(ScriptSteps, ACheckSaysWhatTheImportWouldDoAndWritesNothing) {
  const std::string csv = kHeader + "1,a,\r\n2,b,\r\n";
  const std::vector<std::uint8_t> list =
      BytesOfRecords({MakeNetSub(9, "Kept", ""), MakeNetSub(8, "Too", "")});
  struct Case {
    const char* what;
    bool list_exists;
    bool held;
    std::vector<std::string> step;
    std::string out;
  };
  const Case cases[] = {
      {"into a list",
       true,
       false,
       {"--check", "in.csv"},
       "2 records would be added to netsubs.dat, which holds 2\n"},
      {"into no list",
       false,
       false,
       {"--import=in.csv", "--check"},
       "2 records would be added to netsubs.dat, which holds 0\n"},
      {"replacing",
       true,
       false,
       {"--check=in.csv", "--replace"},
       "2 records would replace the 2 of netsubs.dat\n"},
      {"beside a holder",
       true,
       true,
       {"--check", "in.csv"},
       "2 records would be added to netsubs.dat (netsubs.dat is in use by another program now)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    if (c.list_exists) WriteFileBytes("netsubs.dat", list);
    WriteText("in.csv", csv);
    std::optional<testing_support::LockHolder> other;
    if (c.held) other.emplace("netsubs.dat", dos::RecordFile::Mode::kReadWrite);
    const ProgramOutput checked = RunStep(c.step);
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, c.out);
    EXPECT_EQ(checked.err, "");
    EXPECT_EQ(DirectoryEntries(), (c.list_exists ? std::set<std::string>{"in.csv", "netsubs.dat"}
                                                 : std::set<std::string>{"in.csv"}));
    if (c.list_exists) {
      EXPECT_EQ(ReadFileBytes("netsubs.dat"), list);
    }
  }
}

// Root's cron job replaces files that the board's user owns, and the board's user prints
// in a directory it may not write: each file keeps its owner, mode and links. A
// netsubs.txt the user made read-only is refused with access denied.
TEST(ScriptSteps, StepsReplaceFilesKeepingWhatTheUserSetOnThem) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of other owners";
  ScopedTempDir dir;
  ASSERT_EQ(chmod(".", 0755), 0);
  WriteFileBytes("netsubs.dat", BytesOfRecords({MakeNetSub(9, "Kept", "")}));
  WriteText("out.csv", "old\n");
  ASSERT_EQ(chown("out.csv", 65534, 65534), 0);
  ASSERT_EQ(chmod("out.csv", 0600), 0);
  std::filesystem::create_hard_link("out.csv", "linked.csv");
  const ProgramOutput exported = RunStep({"--export=out.csv"});
  EXPECT_EQ(exported.status, 0) << exported.err;
  struct stat info;
  ASSERT_EQ(stat("out.csv", &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadFileText("linked.csv"), kHeader + "9,Kept,\r\n");

  WriteText("netsubs.txt", "old listing\n");
  ASSERT_EQ(chown("netsubs.txt", 65534, 65534), 0);
  ProgramRunOptions as_nobody;
  as_nobody.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", Program(), "--print-to-file"};
  const ProgramOutput printed = RunProgram("/usr/bin/setpriv", as_nobody);
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(ReadFileText("netsubs.txt"), "List of general access KorvantaNet conferences\r\n9  Kept  \r\n");

  ASSERT_EQ(chmod("netsubs.txt", 0444), 0);
  const ProgramOutput read_only = RunStep({"--print-to-file"});
  EXPECT_EQ(read_only.status, 5);
  EXPECT_EQ(read_only.err, "Runtime error 5 at PrintNetSubs (netsubs.txt)\n");
  EXPECT_EQ(ReadFileText("netsubs.txt"), "List of general access KorvantaNet conferences\r\n9  Kept  \r\n");
}

// What spreadsheets and other tools write: semicolons (taken), Windows-1252 (named once),
// CR-only line ends (named), and a binary file, whose report stops after 50 problems with
// a count of the rest.
TEST(ScriptSteps, ImportTakesSemicolonsAndNamesTheFormsItCannotTake) {
  ScopedTempDir dir;
  WriteText("semicolons.csv", "netid;netsub;comment\r\n7;General, all;Chat\r\n");
  const ProgramOutput semicolons = RunStep({"--import", "semicolons.csv"});
  EXPECT_EQ(semicolons.status, 0) << semicolons.err;
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), BytesOfRecords({MakeNetSub(7, "General, all", "Chat")}));

  WriteText("windows.csv", kHeader + "1,Caf\xE9,\r\n2,M\xFCnchen,\r\n3,N\xEEmes,\r\n");
  EXPECT_EQ(RunStep({"--import", "windows.csv"}).err,
            "tessaringovale: windows.csv:2: netsub is not UTF-8 text: byte 0xE9 (saved as Windows-1252? save "
            "as CSV UTF-8); 2 more lines are not UTF-8 either\n");
  EXPECT_EQ(RunStep({"--import", "windows.csv"}).status, 1);
  WriteText("mac.csv", "netid,netsub,comment\r1,a,b\r");
  EXPECT_EQ(
      RunStep({"--import", "mac.csv"}).err,
      "tessaringovale: mac.csv:1: the lines end in a CR alone (old Mac text): save with CR LF or LF line "
      "ends\n");

  std::string binary;
  std::mt19937 random(7);
  for (int n = 0; n < 200000; ++n) binary += static_cast<char>(random() % 256);
  WriteText("binary.csv", binary);
  const ProgramOutput refused = RunStep({"--import", "binary.csv"});
  EXPECT_EQ(refused.status, 1);
  std::vector<std::string> lines;
  for (std::size_t from = 0, end; (end = refused.err.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(refused.err.substr(from, end - from));
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_TRUE(lines.back().starts_with("tessaringovale: binary.csv: ")) << lines.back();
  EXPECT_TRUE(lines.back().ends_with(" more problems, not shown")) << lines.back();
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), BytesOfRecords({MakeNetSub(7, "General, all", "Chat")}));
}

// Standard output that cannot take the step's text fails the step: closed, a full disk,
// a reader gone (by SIGPIPE as other tools end, or with its own message where SIGPIPE is
// ignored); never "general failure", never status 0 with the text lost.
TEST(ScriptSteps, AStepWhoseStandardOutputCannotBeWrittenFails) {
  ScopedTempDir dir;
  std::vector<NetSubRecord> records(3000, MakeNetSub(9, "Conference", "a pipe's worth"));
  WriteFileBytes("netsubs.dat", BytesOfRecords(records));
  struct Case {
    const char* what;
    std::string step;
    e2e::StandardOutput output;
    bool ignore_sigpipe;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"export, closed", "--export", e2e::StandardOutput::kClosed, false, 6,
       "Runtime error 6 at ExportNetSubs (standard output: closed)\n"},
      {"export, a full disk", "--export", e2e::StandardOutput::kDiskFull, false, 101,
       "Runtime error 101 at ExportNetSubs (standard output)\n"},
      {"export, a reader gone", "--export", e2e::StandardOutput::kBrokenPipe, false, 128 + SIGPIPE, ""},
      {"export, a reader gone, SIGPIPE ignored", "--export", e2e::StandardOutput::kBrokenPipe, true, 109,
       "Runtime error 109 at ExportNetSubs (standard output: broken pipe)\n"},
      {"sort, closed", "--sort", e2e::StandardOutput::kClosed, false, 6,
       "Runtime error 6 at SortNetSubs (standard output: closed)\n"},
      {"sort, a full disk", "--sort", e2e::StandardOutput::kDiskFull, false, 101,
       "Runtime error 101 at SortNetSubs (standard output)\n"},
      {"sort, a reader gone", "--sort", e2e::StandardOutput::kBrokenPipe, false, 109,
       "Runtime error 109 at SortNetSubs (standard output: broken pipe)\n"},
      // The sorts above left netsubs.bak for the restore.
      {"restore, closed", "--restore", e2e::StandardOutput::kClosed, false, 6,
       "Runtime error 6 at RestoreNetSubs (standard output: closed)\n"},
      {"restore, a full disk", "--restore", e2e::StandardOutput::kDiskFull, false, 101,
       "Runtime error 101 at RestoreNetSubs (standard output)\n"},
      {"restore, a reader gone", "--restore", e2e::StandardOutput::kBrokenPipe, false, 109,
       "Runtime error 109 at RestoreNetSubs (standard output: broken pipe)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRunOptions options;
    options.output = c.output;
    const ProgramOutput failed =
        c.ignore_sigpipe
            ? RunProgram("/bin/sh",
                         [&] {
                           options.arguments = {"-c", "trap '' PIPE; exec \"$0\" " + c.step, Program()};
                           return options;
                         }())
            : RunStep({c.step}, options);
    EXPECT_EQ(failed.status, c.status);
    EXPECT_EQ(failed.err, c.err);
  }
}

// FILE of --export is the file of that name, exactly: another spelling of it that is there
// is left alone, and so is a file with the list's name in another case.
TEST(ScriptSteps, ExportWritesTheFileNamedExactly) {
  ScopedTempDir dir;
  WriteFileBytes("netsubs.dat", BytesOfRecords({MakeNetSub(9, "Kept", "")}));
  WriteText("Data.csv", "another file\n");
  const ProgramOutput exported = RunStep({"--export=data.csv"});
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(ReadFileText("data.csv"), kHeader + "9,Kept,\r\n");
  EXPECT_EQ(ReadFileText("Data.csv"), "another file\n");
}

// Another instance holds the list: one that sorts or saves (exclusive), or one that lists,
// prints or exports it (shared). The import writes nothing and ends as the menu's steps
// do on a held list.
TEST(ScriptSteps, ImportWhileAnotherInstanceHoldsTheListIsRefused) {
  ScopedTempDir dir;
  const std::vector<std::uint8_t> list = BytesOfRecords({MakeNetSub(9, "Kept", "")});
  WriteFileBytes("netsubs.dat", list);
  WriteText("in.csv", kHeader + "1,New,record\r\n");
  for (const auto mode : {dos::RecordFile::Mode::kReadWrite, dos::RecordFile::Mode::kReadOnly}) {
    testing_support::LockHolder other("netsubs.dat", mode);
    ASSERT_TRUE(other.holding());
    const ProgramOutput refused = RunStep({"--import", "in.csv"});
    EXPECT_EQ(refused.status, 32);
    EXPECT_EQ(refused.err, "tessaringovale: netsubs.dat is in use by another program\n");
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), list);
  }
}

TEST(ScriptSteps, ImportedRecordsShowInTheMenusListing) {
  ScopedTempDir dir;
  WriteFileBytes("netsubs.dat", BytesOfRecords({MakeNetSub(9, "Old", "")}));
  WriteText("in.csv", kHeader + "7,General chat,\"Talk, all\"\r\n255,Caf\u00E9,\r\n");
  ASSERT_EQ(RunStep({"--import", "in.csv"}).status, 0);

  e2e::VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(e2e::WaitForMenu(s));
  s.Type("l");
  ASSERT_TRUE(s.WaitForText(5, 8, "9   Old"));
  ASSERT_TRUE(s.WaitForText(5, 9, "7   General chat"));
  ASSERT_TRUE(s.WaitForText(5, 10, "255 Caf\u00E9"));
  EXPECT_EQ(s.Text(39, 9, 9), "Talk, all");
  s.PressKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(e2e::WaitForMenu(s, " List all Net Subs"));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

// Among thousands of other files, where names are found by trying their spellings or by
// one read of the directory for all of a step's names, every step still takes the entries
// a search finds in any case: the list, its backups and index, netsubs.txt and an old
// run's temporary file beside it, as they are spelt on disk, and makes no second spelling
// of any. Another spelling of the list is refused as an export's FILE, and a list behind a
// link to a backup refuses the sort.
TEST(ScriptSteps, InACrowdedDirectoryEveryStepFindsItsFilesInAnyCase) {
  ScopedTempDir dir;
  for (int k = 0; k < 5000; ++k) WriteFileBytes("MSG" + std::to_string(k) + ".DAT", {});
  const auto list_of = [](std::vector<int> ids) {
    std::vector<NetSubRecord> records;
    for (const int id : ids) records.push_back(MakeNetSub(static_cast<std::uint8_t>(id), "Area", ""));
    return BytesOfRecords(records);
  };
  WriteFileBytes("NetSubs.Dat", list_of({3, 1, 2}));
  WriteFileBytes("NETSUBS.BAK", list_of({9}));
  WriteText("Netsubs.Bki", "import\n");
  const std::set<std::string> before = DirectoryEntries();

  ASSERT_EQ(RunStep({"--sort"}).status, 0);
  EXPECT_EQ(ReadFileBytes("NetSubs.Dat"), list_of({1, 2, 3}));
  EXPECT_EQ(ReadFileBytes("NETSUBS.BAK"), list_of({3, 1, 2}));
  EXPECT_EQ(ReadFileBytes("netsubs.bk1"), list_of({9}));
  EXPECT_EQ(ReadFileText("Netsubs.Bki"), "sort\nimport\n");

  const ProgramOutput onto_list = RunStep({"--export", "netsubs.dat"});
  EXPECT_EQ(onto_list.status, 5);
  EXPECT_EQ(onto_list.err, "Runtime error 5 at ExportNetSubs (netsubs.dat is the list NetSubs.Dat)\n");
  ASSERT_EQ(RunStep({"--export", "in.csv"}).status, 0);

  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string stale = ".NETSUBS.TXT." + std::to_string(ended) + "-0";
  WriteText("NETSUBS.TXT", "old listing");
  WriteText(stale, "half a listing");
  ASSERT_EQ(RunStep({"--print-to-file"}).status, 0);
  EXPECT_TRUE(ReadFileText("NETSUBS.TXT").starts_with("List of general access"));
  EXPECT_FALSE(std::filesystem::exists(stale));

  const ProgramOutput imported = RunStep({"--import", "in.csv"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(ReadFileBytes("NetSubs.Dat"), list_of({1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(ReadFileBytes("NETSUBS.BAK"), list_of({1, 2, 3}));
  EXPECT_EQ(ReadFileBytes("netsubs.bk1"), list_of({3, 1, 2}));
  EXPECT_EQ(ReadFileBytes("netsubs.bk2"), list_of({9}));
  EXPECT_EQ(ReadFileText("Netsubs.Bki"), "import\nsort\nimport\n");
  std::set<std::string> expected = before;
  expected.insert({"netsubs.bk1", "netsubs.bk2", "in.csv", "NETSUBS.TXT"});
  EXPECT_EQ(DirectoryEntries(), expected) << "no second spelling, mark or temporary file left";

  std::filesystem::remove("NetSubs.Dat");
  std::filesystem::create_symlink("NETSUBS.BAK", "NetSubs.Dat");
  const ProgramOutput behind_link = RunStep({"--sort"});
  EXPECT_EQ(behind_link.status, 5);
  EXPECT_EQ(behind_link.err, "Runtime error 5 at SortNetSubs (NETSUBS.BAK)\n");
  EXPECT_EQ(ReadFileBytes("NETSUBS.BAK"), list_of({1, 2, 3}));
}

// The export's own failures: no list (none is created), the list itself named as the
// export file, a full disk behind standard output, behind a device named as FILE (written
// as a stream, not refused as netsubs.txt would be) and under a FILE that was there (kept
// whole, with no part of the new export beside it).
TEST(ScriptSteps, ExportFailuresEndWithTheirRuntimeError) {
  ScopedTempDir dir;
  const ProgramOutput no_list = RunStep({"--export"});
  EXPECT_EQ(no_list.status, 2);
  EXPECT_EQ(no_list.err, "Runtime error 2 at ExportNetSubs (netsubs.dat)\n");
  EXPECT_FALSE(std::filesystem::exists("netsubs.dat"));

  const std::vector<std::uint8_t> list = BytesOfRecords({MakeNetSub(9, "Kept", "")});
  WriteFileBytes("NETSUBS.DAT", list);
  const ProgramOutput onto_list = RunStep({"--export", "netsubs.dat"});
  EXPECT_EQ(onto_list.status, 5);
  EXPECT_EQ(onto_list.err, "Runtime error 5 at ExportNetSubs (netsubs.dat is the list NETSUBS.DAT)\n");
  EXPECT_EQ(ReadFileBytes("NETSUBS.DAT"), list);

  ProgramRunOptions full;
  full.output = e2e::StandardOutput::kDiskFull;
  const ProgramOutput disk_full = RunStep({"--export"}, full);
  EXPECT_EQ(disk_full.status, 101);
  EXPECT_EQ(disk_full.err, "Runtime error 101 at ExportNetSubs (standard output)\n");

  const ProgramOutput onto_device = RunStep({"--export", "/dev/full"});
  EXPECT_EQ(onto_device.status, 101);
  EXPECT_EQ(onto_device.err, "Runtime error 101 at ExportNetSubs (/dev/full)\n");

  std::vector<NetSubRecord> records(20, MakeNetSub(9, "Conference", "held over"));
  WriteFileBytes("NETSUBS.DAT", BytesOfRecords(records));
  WriteText("old.csv", kHeader);
  ProgramOutput cut_short;
  {
    const testing_support::FileSizeLimit limit(64);  // the new export needs more
    cut_short = RunStep({"--export", "old.csv"});
  }
  EXPECT_EQ(cut_short.status, 101);
  EXPECT_EQ(cut_short.err, "Runtime error 101 at ExportNetSubs (old.csv)\n");
  EXPECT_EQ(ReadFileText("old.csv"), kHeader);
  EXPECT_EQ(DirectoryEntries(), (std::set<std::string>{"NETSUBS.DAT", "old.csv"}));
}

TEST(ScriptSteps, AWrongCommandLineIsRefusedBeforeAnyFileIsTouched) {
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;
  };
  const Case cases[] = {
      {{"--import"}, "option '--import' requires an argument"},
      {{"--sort", "now"}, "extra operand 'now'"},
      {{"--sort=yes"}, "option '--sort' doesn't allow an argument"},
      {{"--export", "a.csv", "b.csv"}, "extra operand 'b.csv'"},
      {{"--print-to-file", "--sort"}, "options '--print-to-file' and '--sort' cannot be given together"},
      {{"--export=a.csv", "--import", "b.csv"}, "options '--export' and '--import' cannot be given together"},
      {{"--export", "--import=b.csv"}, "options '--export' and '--import' cannot be given together"},
      {{"--pr"}, "option '--pr' is ambiguous; possibilities: '--print-to-file' '--print'"},
      {{"now", "--sort"}, "extra operand 'now'"},
      {{"--import-na=a.na"}, "option '--import-na' needs '--netid=N', the Net ID its areas get"},
      {{"--import-areas", "a.bbs", "--netid=256"},
       "invalid --netid '256': a Net ID is a number from 0 to 255"},
      {{"--netid=x", "--export-na"}, "invalid --netid 'x': a Net ID is a number from 0 to 255"},
      {{"--export-na", "--netid="}, "invalid --netid '': a Net ID is a number from 0 to 255"},
      {{"--sort", "--netid=5"},
       "option '--netid' goes with '--import-na', '--import-areas' or '--export-na'"},
      {{"--netid=5"}, "option '--netid' goes with '--import-na', '--import-areas' or '--export-na'"},
      {{"--import-na=a", "--netid=1", "--import-areas=b"},
       "options '--import-na' and '--import-areas' cannot be given together"},
      {{"--wait"}, "option '--wait' goes with a step"},
      {{"--wait=-1", "--sort"}, "invalid --wait '-1': a number of seconds from 0 to 86400"},
      {{"--wait=1m", "--sort"}, "invalid --wait '1m': a number of seconds from 0 to 86400"},
      {{"--check"},
       "option '--check' needs FILE, or goes with '--import', '--import-na' or '--import-areas'"},
      {{"--sort", "--check"},
       "option '--check' needs FILE, or goes with '--import', '--import-na' or '--import-areas'"},
      {{"--check=a.csv", "--import=b.csv"},
       "option '--check=FILE' is a step of its own; with '--import' give '--check' alone"},
      {{"--replace", "--sort"}, "option '--replace' goes with '--import' or '--check'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    ScopedTempDir dir;
    const ProgramOutput refused = RunStep(c.arguments);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
              "tessaringovale: " + c.problem + "\nTry 'tessaringovale --help' for more information.\n");
    EXPECT_TRUE(std::filesystem::is_empty(".")) << "no file made";
  }
}

// A failing file step of --sort or --print-to-file ends as in the menu: the runtime error on
// standard error, its code as the status, the list as it was.
TEST(ScriptSteps, SortAndPrintToFileFailuresEndWithTheMenusRuntimeError) {
  struct Case {
    const char* what;
    std::string option;
    bool hold_list;          // another instance sorting
    rlim_t file_size_limit;  // a full disk for the files the step writes; 0: none
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"sort of a held list", "--sort", true, 0, 32,
       "tessaringovale: netsubs.dat is in use by another program\n"},
      {"print to a full disk", "--print-to-file", false, 1024, 101,
       "Runtime error 101 at PrintNetSubs (netsubs.txt)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    std::vector<NetSubRecord> records;
    for (int n = 100; n > 0; --n) records.push_back(MakeNetSub(n, "Conference " + std::to_string(n), ""));
    const std::vector<std::uint8_t> list = BytesOfRecords(records);  // a listing of over 1024 bytes
    WriteFileBytes("netsubs.dat", list);
    testing_support::LockHolder other("netsubs.dat", dos::RecordFile::Mode::kReadWrite);
    if (!c.hold_list) other.Release();
    ProgramOutput failed;
    {
      std::optional<testing_support::FileSizeLimit> full;
      if (c.file_size_limit != 0) full.emplace(c.file_size_limit);
      failed = RunStep({c.option});
    }
    EXPECT_EQ(failed.status, c.status);
    EXPECT_EQ(failed.err, c.err);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), list);
    EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"netsubs.dat"}) << "no listing, whole or part";
  }
}

// --sort and --print-to-file give the files the menu's " Sort Records" and " Print to
// NETSUBS.TXT" give for the same list; --sort says the count line's text.
class ScriptStepsAgainstTheMenu : public testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 random(99);
    std::vector<NetSubRecord> records;
    for (int n = 0; n < 300; ++n)
      records.push_back(MakeNetSub(static_cast<std::uint8_t>(random() % 40), "Sub " + std::to_string(n),
                                   std::string(1, static_cast<char>(random()))));
    list_ = BytesOfRecords(records);
    for (const char* where : {"script", "menu"}) {
      std::filesystem::create_directory(where);
      WriteFileBytes(std::filesystem::path(where) / "netsubs.dat", list_);
    }
  }

  // Runs the menu in menu/, picks the topic by its hot letter and waits for the bar to
  // come back on it.
  void InTheMenu(const std::string& letter, const std::string& topic) {
    e2e::VtermSession::Options options;
    options.directory = "menu";
    e2e::VtermSession s(TSV_TESSARINGOVALE, options);
    ASSERT_TRUE(e2e::WaitForMenu(s));
    for (int row = e2e::FirstMenuRow(); row < e2e::MenuRow(topic); ++row) s.PressKey(VTERM_KEY_DOWN);
    if (letter.empty()) {
      s.PressKey(VTERM_KEY_ENTER);
    } else {
      s.Type(letter);
    }
    ASSERT_TRUE(e2e::WaitForMenu(s, topic));
    s.Type("q");
    EXPECT_EQ(s.WaitForExit(), 0);
  }

  ProgramOutput InTheScript(const std::string& option) {
    std::filesystem::current_path("script");
    ProgramOutput output = RunStep({option});
    std::filesystem::current_path("..");
    return output;
  }

  ScopedTempDir dir_;
  std::vector<std::uint8_t> list_;
};

TEST_F(ScriptStepsAgainstTheMenu, SortGivesTheMenusSortedFile) {
  const ProgramOutput sorted = InTheScript("--sort");
  EXPECT_EQ(sorted.status, 0) << sorted.err;
  EXPECT_EQ(sorted.out, " 300 records sorted \n");
  EXPECT_EQ(sorted.err, "");
  InTheMenu("s", " Sort Records");
  EXPECT_NE(ReadFileBytes("menu/netsubs.dat"), list_);
  EXPECT_EQ(ReadFileBytes("script/netsubs.dat"), ReadFileBytes("menu/netsubs.dat"));
}

TEST_F(ScriptStepsAgainstTheMenu, PrintToFileGivesTheMenusNetsubsTxt) {
  const ProgramOutput printed = InTheScript("--print-to-file");
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out + printed.err, "");
  InTheMenu("", " Print to NETSUBS.TXT");
  EXPECT_EQ(ReadFileText("script/netsubs.txt"), ReadFileText("menu/netsubs.txt"));
  EXPECT_TRUE(
      ReadFileText("script/netsubs.txt").starts_with("List of general access KorvantaNet conferences\r\n"));
}

// --print writes the menu's printer listing to the first printer device, and ends as the
// menu does without one.
TEST(ScriptSteps, PrintGoesToThePrinterOrEndsWithItsRuntimeError) {
  if (!e2e::PrivateNamespacesWork()) GTEST_SKIP() << "no private mount namespaces here";
  ScopedTempDir dir;
  WriteFileBytes("netsubs.dat", BytesOfRecords({MakeNetSub(7, "General", "Chat")}));
  std::filesystem::create_directory("dev");
  WriteFileBytes("printer.out", {});
  auto print_with = [](const std::string& printer) {
    ProgramRunOptions options;
    options.arguments = e2e::PrivateDevArguments(Program(), printer, "rw", {"--print"});
    return RunProgram("/usr/bin/unshare", options);
  };
  const ProgramOutput printed = print_with("lp0");
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(ReadFileText("printer.out"),
            "List of general access KorvantaNet conferences\r\n7  General  Chat\r\n\f");
  EXPECT_FALSE(std::filesystem::exists("netsubs.txt"));

  const ProgramOutput no_printer = print_with("none");
  EXPECT_EQ(no_printer.status, 152);
  EXPECT_EQ(no_printer.err, "Runtime error 152 at PrintNetSubs (/dev/lp0)\n");
}

// A network's echolist as it publishes it: a header of comments, then `count` areas with a
// description each (and one without), tags in any case the network likes.
std::string OrbitNetEcholist(int count, int first = 1) {
  std::string text =
      ";\r\n; ORBITNET.NA - conferences of OrbitNet, zone 77\r\n; Tag        Description\r\n;\r\n";
  for (int n = first; n < first + count; ++n) {
    const std::string number = std::to_string(1000 + n).substr(1);
    text += "ORB_AREA" + number + (n % 2 == 0 ? "\t" : "      ") + "OrbitNet area " + number +
            ", all welcome\r\n";
  }
  return text + "ORB_QUIET\r\n";
}

// The records an import of OrbitNetEcholist(count, first) adds under `net_id`, in order.
std::vector<NetSubRecord> OrbitNetRecords(std::uint8_t net_id, int count, int first = 1) {
  std::vector<NetSubRecord> records;
  for (int n = first; n < first + count; ++n) {
    const std::string number = std::to_string(1000 + n).substr(1);
    records.push_back(MakeNetSub(net_id, "ORB_AREA" + number, "OrbitNet area " + number + ", all welcome"));
  }
  records.push_back(MakeNetSub(net_id, "ORB_QUIET", ""));
  return records;
}

std::vector<std::uint8_t> Concatenated(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Joining a network: its echolist imported under its Net ID, from a file or from standard
// input, beside the records of other networks (one of them holding the same tags); the
// same list again adds nothing; the list of a month later adds only its new areas, a tag
// written in another case not being new.
TEST(ScriptSteps, AnEcholistImportAddsTheNetworksAreasAndAnUpdateOnlyItsNewOnes) {
  for (const bool from_stdin : {false, true}) {
    SCOPED_TRACE(from_stdin ? "from standard input" : "from a file");
    ScopedTempDir dir;
    const std::vector<std::uint8_t> before =
        BytesOfRecords({MakeNetSub(9, "Local chat", ""), MakeNetSub(6, "ORB_AREA001", "another net's")});
    WriteFileBytes("netsubs.dat", before);
    WriteText("ORBITNET.NA", OrbitNetEcholist(149));
    const std::string na = std::filesystem::absolute("ORBITNET.NA");
    ProgramRunOptions input;
    if (from_stdin) input.stdin_file = na;
    const std::vector<std::string> import{"--import-na", from_stdin ? "-" : na, "--netid=5"};

    const ProgramOutput joined = RunStep(import, input);
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(joined.out, "150 areas added to netsubs.dat under Net ID 5, 0 already there\n");
    EXPECT_EQ(joined.err, "");
    const std::vector<std::uint8_t> after_join =
        Concatenated(before, BytesOfRecords(OrbitNetRecords(5, 149)));
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), after_join);
    EXPECT_EQ(ReadFileBytes("netsubs.bak"), before) << "backed up before the import";

    const ProgramOutput again = RunStep(import, input);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "0 areas added to netsubs.dat under Net ID 5, 150 already there\n");
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), after_join);
    EXPECT_EQ(ReadFileBytes("netsubs.bak"), before) << "nothing to add, so no backup either";

    std::string update = OrbitNetEcholist(152);
    const std::size_t quiet = update.find("ORB_QUIET");
    update.replace(quiet, 9, "Orb_Quiet");
    WriteText("ORBITNET.NA", update);
    std::vector<std::string> check = import;
    check.push_back("--check");
    const ProgramOutput checked = RunStep(check, input);
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, "3 areas would be added to netsubs.dat under Net ID 5, 150 already there\n");
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), after_join) << "a check writes nothing";
    const ProgramOutput month_later = RunStep(import, input);
    EXPECT_EQ(month_later.status, 0) << month_later.err;
    EXPECT_EQ(month_later.out, "3 areas added to netsubs.dat under Net ID 5, 150 already there\n");
    std::vector<NetSubRecord> news = OrbitNetRecords(5, 3, 150);
    news.pop_back();  // ORB_QUIET is there already
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), Concatenated(after_join, BytesOfRecords(news)));
    EXPECT_EQ(ReadFileBytes("netsubs.bak"), after_join);
  }
}

// A file that is no echolist, or one with bad lines, is refused whole with what it is and
// which step takes it, or each bad line with its FILE:LINE; the list stays byte for byte,
// or is not created.
TEST(ScriptSteps, AnAreaListImportRefusesWhatItCannotTakeAndWritesNothing) {
  struct Case {
    const char* what;
    std::string step;
    std::string text;
    std::string err;
  };
  const Case cases[] = {
      {"binary bytes", "--import-na", std::string("ORB_A x\r\n\x05\x08ORB_B\0\0", 16),
       "tessaringovale: in.txt: not an echolist (.NA): it holds binary bytes (0x05 on line 2), not the text "
       "of "
       "a list; nothing was imported\n"},
      {"this program's CSV", "--import-na", kHeader + "5,ORB_A,x\r\n",
       "tessaringovale: in.txt: not an echolist (.NA): it is this program's CSV (its first line is the "
       "header "
       "netid,netsub,comment); --import takes it; nothing was imported\n"},
      {"an AREAS.BBS", "--import-na",
       "Board ! Sysop\r\nC:\\MSG\\A ORB_A 77:1/1\r\nC:\\MSG\\B ORB_B 77:1/1\r\n",
       "tessaringovale: in.txt: not an echolist (.NA): it looks like an AREAS.BBS (each line a path or "
       "passthrough mark, the tag and the nodes that carry it); --import-areas takes it; nothing was "
       "imported\n"},
      {"an echolist", "--import-areas", OrbitNetEcholist(3),
       "tessaringovale: in.txt: not an AREAS.BBS: it looks like an echolist (.NA: each line the tag, then a "
       "description); --import-na takes it; nothing was imported\n"},
      {"bad lines", "--import-na",
       "ORB_A fine\r\nORB,B comma\r\n  ORB_C indented\r\nORB_D " + std::string(81, 'd'),
       "tessaringovale: in.txt:2: the tag ORB,B holds ',', which no area tag has\n"
       "tessaringovale: in.txt:3: the line starts with a blank: an area line starts with its tag\n"
       "tessaringovale: in.txt:4: the description has 81 characters; at most 80 fit\n"},
      {"a character code page 437 lacks", "--import-na", "ORB_A Caf\u00E9\nORB_B 5 \u20AC a year\n",
       "tessaringovale: in.txt:2: the description holds U+20AC, a character that code page 437 does not "
       "have\n"},
      {"an AREAS.BBS line without a path", "--import-areas",
       "Board ! Sysop\nC:\\MSG\\A ORB_A 1:2/3\nORB_B 1:2/3\n",
       "tessaringovale: in.txt:3: 'ORB_B' is neither a path nor a passthrough mark: an AREAS.BBS line is a "
       "path "
       "(or P, ## or -P), the tag, then nodes\n"},
  };
  const std::vector<std::uint8_t> list = BytesOfRecords({MakeNetSub(5, "ORB_KEPT", "as it is")});
  for (const bool list_exists : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (list_exists ? "" : ", no list"));
      ScopedTempDir dir;
      if (list_exists) WriteFileBytes("netsubs.dat", list);
      WriteText("in.txt", c.text);
      const ProgramOutput refused = RunStep({c.step, "in.txt", "--netid=5"});
      EXPECT_EQ(refused.status, 1);
      EXPECT_EQ(refused.err, c.err);
      EXPECT_EQ(refused.out, "");
      if (list_exists) {
        EXPECT_EQ(ReadFileBytes("netsubs.dat"), list);
      } else {
        EXPECT_FALSE(std::filesystem::exists("netsubs.dat"));
      }
    }
  }
  ScopedTempDir dir;
  const ProgramOutput missing = RunStep({"--import-na=missing.na", "--netid=5"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "Runtime error 2 at ImportAreaList (missing.na)\n");
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

// An AREAS.BBS gives each area's tag, passthrough areas and areas with options too; the
// comments and the origin line give none. A tag longer than the editor shows is taken and
// said so. A check beforehand says the same and makes no list.
TEST(ScriptSteps, AnAreasBbsImportTakesTheTagOfEachAreaLine) {
  ScopedTempDir dir;
  const std::string long_tag = "ORB_A_CONFERENCE_WITH_A_LONG_NAME";
  WriteText("AREAS.BBS",
            "; The Lighthouse\r\n"
            "The Lighthouse * Harbour Town ! Sam Sysop\r\n"
            "C:\\MSG\\CHAT    ORB_CHAT   77:100/1 2 3\r\n"
            "; passthrough\r\n"
            "P              ORB_PASS   77:100/1\r\n"
            "-$ #$C:\\MSG\\DEV ORB_DEV   77:100/1 .5 -x\r\n"
            "/var/spool/msg/long " +
                long_tag + " 77:100/1@orbitnet\r\n");
  const ProgramOutput checked = RunStep({"--import-areas=AREAS.BBS", "--netid=77", "--check"});
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.out, "4 areas would be added to netsubs.dat under Net ID 77, 0 already there\n");
  EXPECT_FALSE(std::filesystem::exists("netsubs.dat")) << "a check makes no list";
  const ProgramOutput imported = RunStep({"--import-areas=AREAS.BBS", "--netid=77"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "4 areas added to netsubs.dat under Net ID 77, 0 already there\n");
  EXPECT_EQ(
      imported.err,
      "tessaringovale: AREAS.BBS: a tag is longer than the 30 characters the editor and the listing show "
      "(line 7); the printed listing shows them whole\n");
  EXPECT_EQ(ReadFileBytes("netsubs.dat"),
            BytesOfRecords({MakeNetSub(77, "ORB_CHAT", ""), MakeNetSub(77, "ORB_PASS", ""),
                            MakeNetSub(77, "ORB_DEV", ""), MakeNetSub(77, long_tag, "")}));
}

// A network's records exported as an echolist and imported into an empty list under the
// same Net ID come back as the same tags and descriptions, code page 437 bytes too; the
// export to standard output is the export to FILE, and the list is left as it was.
TEST(ScriptSteps, AnEcholistExportReadsBackAsTheSameAreas) {
  ScopedTempDir dir;
  const std::vector<NetSubRecord> net5{
      MakeNetSub(5, "ORB_CHAT", "General chatter"), MakeNetSub(5, "ORB.CAFE", "Caf\x82 \xB0\xB1\xB2 talk"),
      MakeNetSub(5, "ORB_QUIET", ""), MakeNetSub(5, std::string(60, 'L'), std::string(80, 'd'))};
  const std::vector<std::uint8_t> list =
      BytesOfRecords({net5[0], MakeNetSub(6, "OTHER NET", "not an echolist tag"), net5[1], net5[2], net5[3]});
  WriteFileBytes("netsubs.dat", list);

  const ProgramOutput to_file = RunStep({"--export-na=ORBIT.NA", "--netid=5"});
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out + to_file.err, "");
  const std::string na = ReadFileText("ORBIT.NA");
  EXPECT_TRUE(na.starts_with("ORB_CHAT" + std::string(53, ' ') + "General chatter\r\n")) << na;
  const ProgramOutput to_stdout = RunStep({"--export-na", "--netid", "5"});
  EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
  EXPECT_EQ(to_stdout.out, na);
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), list);

  std::filesystem::remove("netsubs.dat");
  const ProgramOutput imported = RunStep({"--import-na=ORBIT.NA", "--netid=5"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), BytesOfRecords(net5));
}

// A record that no echolist line can carry is named, and nothing is written: not FILE, not
// standard output; a FILE that was there is kept. A network with no record is said so.
TEST(ScriptSteps, AnEcholistExportRefusesRecordsItCannotCarryByName) {
  ScopedTempDir dir;
  const std::vector<std::uint8_t> list = BytesOfRecords(
      {MakeNetSub(5, "ORB_CHAT", "Chat"), MakeNetSub(5, "", "x"), MakeNetSub(6, "OTHER NET", "y")});
  WriteFileBytes("netsubs.dat", list);
  WriteText("kept.na", "OLD list\r\n");
  const ProgramOutput all = RunStep({"--export-na=kept.na"});
  EXPECT_EQ(all.status, 1);
  EXPECT_EQ(all.out, "");
  EXPECT_EQ(all.err,
            "tessaringovale: record 2 (Net ID 5, ''): the Net Sub is empty\n"
            "tessaringovale: record 3 (Net ID 6, 'OTHER NET'): the Net Sub holds a blank, which ends a tag\n"
            "tessaringovale: an echolist cannot carry these records; nothing was written\n");
  EXPECT_EQ(ReadFileText("kept.na"), "OLD list\r\n");
  EXPECT_EQ(ReadFileBytes("netsubs.dat"), list);

  const ProgramOutput none = RunStep({"--export-na", "--netid=7"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "tessaringovale: netsubs.dat holds no record of Net ID 7; nothing was written\n");
}

}  // namespace
