// SPDX-License-Identifier: MIT
// tessaringovale under every way of ending or stopping it from outside, and started in odd
// ways: the terminal is always given back, the status is the one a shell expects, and
// nothing is ever written into the list.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/joined.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::EditorShown;
using e2e::MenuShown;
using e2e::ScreenShows;
using e2e::VtermSession;
using e2e::WhatIsNotGivenBack;
using testing_support::Joined;
using testing_support::ReadFileBytes;
using testing_support::RecordBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;
using namespace std::chrono_literals;

using Records = std::vector<std::vector<std::uint8_t>>;

// `count` records in a fixed random order; sorting them takes seconds.
Records ShuffledRecords(int count) {
  Records records;
  std::uint32_t random = 12345;
  for (int n = 0; n < count; ++n) {
    random = random * 1103515245u + 12345u;
    records.push_back(RecordBytes(static_cast<std::uint8_t>(random >> 24), std::to_string(n), ""));
  }
  return records;
}

// The list holds each of `records` once, in any order: nothing lost, nothing doubled.
void ExpectSameRecords(const std::filesystem::path& list, Records records) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(list);
  ASSERT_EQ(bytes.size(), records.size() * 163);
  Records stored;
  for (std::size_t at = 0; at < bytes.size(); at += 163)
    stored.emplace_back(bytes.begin() + at, bytes.begin() + at + 163);
  std::sort(stored.begin(), stored.end());
  std::sort(records.begin(), records.end());
  EXPECT_TRUE(stored == records) << "every record once";
}

// What a sort shows while it runs.
bool SortRunning(const VtermSession& s) { return s.Text(30, 20, 9) == " 20000 re" && !MenuShown(s); }

// Every catchable signal whose default action ends a process, sent from outside. The
// sanitizer builds answer SIGSEGV, SIGBUS and SIGFPE with reports of their own, so those
// three count only in a plain build. SIGXFSZ is ignored on purpose (a file-size limit is a
// write error).
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT,      SIGUSR1,
                              SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,      SIGVTALRM,
                              SIGPROF, SIGIO,   SIGPWR,  SIGSYS,  SIGRTMIN,  SIGRTMIN + 5, SIGRTMAX};
#if !defined(__SANITIZE_ADDRESS__) && !defined(__has_feature)
  signals.insert(signals.end(), {SIGSEGV, SIGBUS, SIGFPE});
#elif defined(__has_feature)
#if !__has_feature(address_sanitizer)
  signals.insert(signals.end(), {SIGSEGV, SIGBUS, SIGFPE});
#endif
#endif
  return signals;
}

class EndingSignal : public testing::TestWithParam<int> {
 protected:
  ScopedTempDir dir_;
};

// In the menu, in the editor and during a long sort (at a moment that differs from signal
// to signal): the terminal given back, the program ended by that signal, the list whole.
TEST_P(EndingSignal, GivesTheTerminalBackAndEndsByIt) {
  const int signal_number = GetParam();
  {
    SCOPED_TRACE("menu");
    VtermSession s(TSV_TESSARINGOVALE);
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    s.Signal(signal_number);
    EXPECT_EQ(s.WaitForExit(), 128 + signal_number);
    EXPECT_EQ(WhatIsNotGivenBack(s), "");
  }
  {
    SCOPED_TRACE("editor");
    VtermSession s(TSV_TESSARINGOVALE);
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    s.Type("e");
    ASSERT_TRUE(s.WaitUntil(EditorShown));
    s.Type("12");
    s.WaitForQuiet(50ms);
    s.Signal(signal_number);
    EXPECT_EQ(s.WaitForExit(), 128 + signal_number);
    EXPECT_EQ(WhatIsNotGivenBack(s), "");
  }
  {
    SCOPED_TRACE("sort");
    const Records records = ShuffledRecords(20000);
    WriteFileBytes("netsubs.dat", Joined(records));
    VtermSession s(TSV_TESSARINGOVALE);
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    s.Type("s");
    ASSERT_TRUE(s.WaitUntil(SortRunning));
    std::this_thread::sleep_for(std::chrono::milliseconds(signal_number % 13 * 7));
    s.Signal(signal_number);
    EXPECT_EQ(s.WaitForExit(), 128 + signal_number);
    EXPECT_EQ(WhatIsNotGivenBack(s), "");
    ExpectSameRecords("netsubs.dat", records);
  }
}

INSTANTIATE_TEST_SUITE_P(Catchable, EndingSignal, testing::ValuesIn(EndingSignals()),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Signal" + std::to_string(info.param);
                         });

constexpr int kUsualSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// The moments of start-up, from just before the first byte goes out to the menu: when
// the terminal begins to be taken, how long until the menu shows.
struct StartUpSpan {
  std::chrono::microseconds first_byte, menu;
};

StartUpSpan MeasureStartUp() {
  const auto start = std::chrono::steady_clock::now();
  VtermSession s(TSV_TESSARINGOVALE);
  const auto since_start = [&] {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  };
  s.WaitUntil([](const VtermSession& v) { return v.OutputCount() > 0; });
  const auto first_byte = since_start();
  s.WaitUntil(MenuShown);
  return {first_byte, since_start()};
}

// A signal at any moment of start-up ends the program by that signal (never by the exit
// of the terminal library's own handler), with nothing of the program's left switched on.
TEST(StartAndQuit, ASignalDuringStartUpEndsByItWithTheTerminalGivenBack) {
  ScopedTempDir dir;
  const StartUpSpan span = MeasureStartUp();
  const auto from = span.first_byte / 2;
  constexpr int kRuns = 32;
  for (int run = 0; run < kRuns; ++run) {
    const int signal_number = kUsualSignals[run % 4];
    const auto at = from + (span.menu - from) * run / kRuns;
    SCOPED_TRACE(testing::Message() << "signal " << signal_number << " after " << at.count() << " us");
    const auto start = std::chrono::steady_clock::now();
    VtermSession s(TSV_TESSARINGOVALE);
    std::this_thread::sleep_until(start + at);
    s.Signal(signal_number);
    EXPECT_EQ(s.WaitForExit(), 128 + signal_number);
    EXPECT_EQ(WhatIsNotGivenBack(s), "");
  }
}

// How long after Q the terminal is seen given back.
std::chrono::microseconds MeasureQuit() {
  VtermSession s(TSV_TESSARINGOVALE);
  s.WaitUntil(MenuShown);
  s.WaitForQuiet(30ms);
  const auto start = std::chrono::steady_clock::now();
  s.Type("q");
  s.WaitUntil([](const VtermSession& v) { return !v.AltScreen(); });
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

// Right after Quit: ended by Quit or by the signal, the terminal given back either way.
TEST(StartAndQuit, ASignalRightAfterQuitFindsTheTerminalGivenBack) {
  ScopedTempDir dir;
  const std::chrono::microseconds span = MeasureQuit();
  constexpr int kRuns = 24;
  for (int run = 0; run < kRuns; ++run) {
    const int signal_number = kUsualSignals[run % 4];
    const auto at = span * run / (kRuns - 4);
    SCOPED_TRACE(testing::Message() << "signal " << signal_number << " after " << at.count() << " us");
    VtermSession s(TSV_TESSARINGOVALE);
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    s.WaitForQuiet(30ms);
    const auto start = std::chrono::steady_clock::now();
    s.Type("q");
    std::this_thread::sleep_until(start + at);
    s.Signal(signal_number);
    const std::optional<int> status = s.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(*status == 0 || *status == 128 + signal_number) << *status;
    EXPECT_EQ(WhatIsNotGivenBack(s), "");
  }
}

// The program under /bin/sh running `script` (with $0 the program), in the test directory.
VtermSession UnderShell(const std::string& script, VtermSession::Options options = {}) {
  options.arguments = {"-c", script, TSV_TESSARINGOVALE};
  return VtermSession("/bin/sh", options);
}

std::optional<int> StatusInFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  int status = -1;
  if (!(in >> status)) return std::nullopt;
  return status;
}

// A sort that fails on its second write: the list's fifth record lies past a file-size
// limit of 512 bytes. With standard error closed the list's descriptor would be 2, and
// the message would land on record 0; with it a broken pipe, the message would kill the
// program by SIGPIPE. Either way the status is the code and the list as it was.
TEST(OddStarts, ARuntimeErrorNeverWritesIntoTheListAndEndsWithItsCode) {
  struct Case {
    const char* what;
    const char* script;
  };
  const Case cases[] = {
      {"standard error closed", "ulimit -f 1; \"$0\" 2>&-; echo $? >status"},
      {"standard error a broken pipe",
       "ulimit -f 1; exec 3>&1; { \"$0\" 2>&1 >&3 3>&-; echo $? >status; } | true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    Records records;
    for (int n = 8; n > 0; --n)
      records.push_back(RecordBytes(static_cast<std::uint8_t>(n), "Sub", "Comment"));
    WriteFileBytes("netsubs.dat", Joined(records));
    VtermSession s = UnderShell(c.script);
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    s.Type("s");
    ASSERT_TRUE(s.WaitForExit().has_value());
    EXPECT_EQ(StatusInFile("status"), 101);
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), Joined(records));
    EXPECT_EQ(WhatIsNotGivenBack(s), "");
  }
}

// A CPU limit met during a long sort ends the program by SIGXCPU with the terminal given
// back and the list whole.
void ExpectCpuLimitEndsBySigxcpu(const std::string& limit) {
  ScopedTempDir dir;
  const Records records = ShuffledRecords(100000);
  WriteFileBytes("netsubs.dat", Joined(records));
  VtermSession s = UnderShell(limit + " && exec \"$0\"");
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.Type("s");
  EXPECT_EQ(s.WaitForExit(20s), 128 + SIGXCPU);
  EXPECT_EQ(WhatIsNotGivenBack(s), "");
  ExpectSameRecords("netsubs.dat", records);
}

TEST(OddStarts, ASoftCpuLimitEndsBySigxcpuWithTheTerminalGivenBack) {
  ExpectCpuLimitEndsBySigxcpu("ulimit -S -t 1");
}

// At the hard limit the kernel sends SIGKILL, which nothing catches: the program meets a
// soft limit a second short of it first.
TEST(OddStarts, AHardCpuLimitEndsBySigxcpuWithTheTerminalGivenBack) {
  ExpectCpuLimitEndsBySigxcpu("ulimit -t 2");
}

// A shell's exported COLUMNS and LINES say nothing of this terminal's size: the real
// size counts at start and after a resize.
TEST(OddStarts, ExportedColumnsAndLinesDoNotStandForTheRealSize) {
  ScopedTempDir dir;
  VtermSession::Options exported;
  exported.environment = {{"COLUMNS", "10"}, {"LINES", "5"}};
  VtermSession s(TSV_TESSARINGOVALE, exported);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.Resize(70, 25);
  ASSERT_TRUE(
      s.WaitUntil([](const VtermSession& v) { return ScreenShows(v, "This terminal has 70 columns"); }));
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

// The start of a mouse report that never completes is one key of no use within the Esc
// delay: the keys and resizes after it are seen.
TEST(OddStarts, ALoneMouseReportStartHoldsNothingBack) {
  ScopedTempDir dir;
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.Send("\x1b[<");
  s.WaitForQuiet(400ms);
  s.Resize(70, 25);
  ASSERT_TRUE(
      s.WaitUntil([](const VtermSession& v) { return ScreenShows(v, "This terminal has 70 columns"); }, 2s));
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(2s), 0);
}

// A terminal in non-blocking mode whose output queue is full (nobody reads it while the
// program redraws again and again) refuses bytes for a while: the restore waits for it
// rather than drop them.
TEST(OddStarts, ARestoreWaitsForAFullOutputQueue) {
  ScopedTempDir dir;
  VtermSession::Options nonblocking;
  nonblocking.nonblocking_input = true;
  VtermSession s(TSV_TESSARINGOVALE, nonblocking);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  for (int n = 0; n < 60; ++n) {  // each resize redraws the whole screen; none of it is read
    s.Resize(n % 2 == 0 ? 81 : 80, 25);
    std::this_thread::sleep_for(3ms);
  }
  s.Signal(SIGTERM);
  EXPECT_EQ(s.WaitForExit(), 128 + SIGTERM);
  EXPECT_EQ(WhatIsNotGivenBack(s), "");
}

// The program's process under a shell: the shell's one child.
std::optional<pid_t> ChildOf(pid_t shell) {
  std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children");
  pid_t child = 0;
  if (!(children >> child)) return std::nullopt;
  return child;
}

// The wait status the kernel keeps for a process that has ended and is not reaped yet
// (field 52 of /proc/PID/stat); nothing while it runs or is stopped, or once it is reaped.
std::optional<int> ZombieStatus(pid_t pid) {
  // Read with read(2): the entry goes (ESRCH) once the process is reaped.
  const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char bytes[4096];
  const ssize_t got = read(fd, bytes, sizeof bytes);
  close(fd);
  if (got <= 0) return std::nullopt;
  const std::string stat(bytes, static_cast<std::size_t>(got));
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(name_end + 1));
  std::string state;
  if (!(fields >> state) || state != "Z") return std::nullopt;
  std::string skipped;
  for (int field = 4; field < 52; ++field)
    if (!(fields >> skipped)) return std::nullopt;
  int status = 0;
  if (!(fields >> status)) return std::nullopt;
  return status;
}

std::string ScreenText(const VtermSession& s) {
  std::string text;
  for (int row = 1; row <= s.Rows(); ++row) text += s.Text(1, row, s.Columns()) + "\n";
  return text;
}

bool PromptShown(const VtermSession& s) { return !s.AltScreen() && ScreenShows(s, "tsv$ "); }

// Under a job-control shell: stopped (SIGTSTP, as `kill -TSTP` does; Ctrl-Z is a key) the
// program leaves none of its modes on, xterm's Alt keys as the user had them; after `fg`
// all of them are back, all-motion mouse reports included; `kill %1` on the stopped job
// ends it rather than stopping it again.
TEST(JobControl, StopAndContinueGiveAndTakeEveryModeAndKillEndsAStoppedJob) {
  if (!std::filesystem::exists("/bin/bash")) GTEST_SKIP() << "no bash for a job-control shell";
  ScopedTempDir dir;
  VtermSession::Options shell;
  shell.arguments = {"--norc", "--noprofile", "-i"};
  shell.environment = {{"PS1", "tsv$ "}, {"PROGRAM", TSV_TESSARINGOVALE}};
  VtermSession s("/bin/bash", shell);
  ASSERT_TRUE(s.WaitUntil(PromptShown));
  s.Type("\"$PROGRAM\"\r");
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  ASSERT_EQ(s.MouseMode(), VTERM_PROP_MOUSE_MOVE);
  const std::optional<pid_t> program = ChildOf(s.Pid());
  ASSERT_TRUE(program.has_value());

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    s.WaitForQuiet(30ms);
    s.ResetOutputCount();
    const std::size_t stopped_at = s.Output().size();
    kill(*program, SIGTSTP);
    ASSERT_TRUE(s.WaitUntil(PromptShown));
    EXPECT_EQ(s.MouseMode(), VTERM_PROP_MOUSE_NONE);
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_NE(s.Output().find("\x1b[?1036r", stopped_at), std::string::npos)
        << "Alt keys as the user had them";
    if (round == 1) break;
    s.Type("fg\r");
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    EXPECT_TRUE(s.WaitUntil([](const VtermSession& v) { return v.MouseMode() == VTERM_PROP_MOUSE_MOVE; }));
    EXPECT_NE(s.Output().find("\x1b[?1036s\x1b[?1036h", stopped_at), std::string::npos);
    // The terminal library empties the input queue as it takes the terminal back after fg:
    // the key waits until the program has done so and drawn again.
    s.WaitForQuiet(100ms);
    s.PressKey(VTERM_KEY_DOWN);  // the menu still answers
    ASSERT_TRUE(
        s.WaitUntil([](const VtermSession& v) { return e2e::BarOnRow(v, e2e::MainMenu().TopicRow(2)); }));
  }
  s.Type("kill %1\r");
  // Ended by the signal, not stopped again: the process is seen as a zombie with its status,
  // or bash has reaped it and tells how the job ended before its next prompt. (Under heavy
  // load bash has been seen to leave the zombie unreaped and to think the job still
  // stopped, so that its first exit only warns of it.)
  const pid_t pid = *program;
  std::optional<int> zombie_status;
  ASSERT_TRUE(s.WaitUntil([&](const VtermSession&) {
    zombie_status = ZombieStatus(pid);
    return zombie_status.has_value() || kill(pid, 0) != 0;
  })) << "the program has ended";
  if (zombie_status.has_value()) {
    EXPECT_TRUE(WIFSIGNALED(*zombie_status) && WTERMSIG(*zombie_status) == SIGTERM) << *zombie_status;
  } else {
    s.Type("echo listed\r");
    EXPECT_TRUE(s.WaitUntil([](const VtermSession& v) { return ScreenShows(v, "Terminated"); }))
        << ScreenText(s);
  }
  s.Type("exit\r");
  if (!s.WaitForExit(2s).has_value()) s.Type("exit\r");
  EXPECT_TRUE(s.WaitForExit().has_value());
}

}  // namespace
