// SPDX-License-Identifier: MIT
// Key input through the real program on a pseudo-terminal: sequences split on the way,
// bytes that are no whole character, keys with no PC code, and the terminal missing at
// start or going away under the program.
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::BackAtTheMenu;
using e2e::BarOnRow;
using e2e::EditorShown;
using e2e::MenuShown;
using e2e::VtermSession;
using testing_support::ReadFileBytes;
using testing_support::RecordBytes;
using testing_support::ScopedTempDir;
using namespace std::chrono_literals;

// Down as xterm sends it in keypad mode, which the program asks for.
constexpr std::string_view kDownFirstByte = "\x1b", kDownRest = "OB";

void OpenEditorOnNetSub(VtermSession& s) {
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.Type("e");
  ASSERT_TRUE(s.WaitUntil(EditorShown));
  s.PressKey(VTERM_KEY_TAB);
}

void SaveAndLeave(VtermSession& s) {
  s.PressFunctionKey(10);
  ASSERT_TRUE(s.WaitUntil(BackAtTheMenu));
}

// Over a slow link a Down arrow can arrive as Esc, a pause, then the rest. Within the Esc
// delay it is still Down (the next field); ESCDELAY shortens the delay, and then the same
// bytes are Esc, which leaves the editor without saving.
TEST(TerminalInput, ASplitSequenceStaysOneKeyWithinTheEscDelay) {
  const struct {
    const char* what;
    std::optional<std::string> escdelay;
    bool one_key;
  } cases[] = {{"the program's own delay", std::nullopt, true}, {"ESCDELAY=10", "10", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    VtermSession::Options options;
    if (c.escdelay) options.environment.push_back({"ESCDELAY", *c.escdelay});
    VtermSession s(TSV_TESSARINGOVALE, options);
    OpenEditorOnNetSub(s);
    s.Type("abc");
    s.WaitForQuiet(50ms);
    s.Send(kDownFirstByte);
    std::this_thread::sleep_for(50ms);
    s.Send(kDownRest);
    if (!c.one_key) {
      ASSERT_TRUE(s.WaitUntil(BackAtTheMenu));
      EXPECT_TRUE(ReadFileBytes("netsubs.dat").empty());
      continue;
    }
    s.Type("def");
    SaveAndLeave(s);
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), RecordBytes(0, "abc", "def"));
  }
}

// A byte that is no whole character in the locale is one refused key: a beep in a field,
// nothing in the menu, and every key after it works.
TEST(TerminalInput, AByteThatIsNoCharacterIsOneRefusedKey) {
  const struct {
    const char* locale;
    std::string typed;
    int refused;
  } cases[] = {
      {"C.UTF-8", "Caf\xe9 and more", 1},  // e acute from a Latin-1 terminal
      {"C.UTF-8", "Caf\xc3 and more", 1},  // a lead byte with nothing to follow it
      {"C", "Caf\xc3\xa9 and more", 2},    // no byte of 0x80 or more is a character here
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale + (": " + c.typed));
    ScopedTempDir dir;
    VtermSession::Options options;
    options.locale = c.locale;
    VtermSession s(TSV_TESSARINGOVALE, options);
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    s.Send("\xe9");
    OpenEditorOnNetSub(s);  // the "e" after the stray byte opens the editor
    s.WaitForQuiet(50ms);
    const int bells = s.Bells();
    s.Send(c.typed);
    s.PressKey(VTERM_KEY_TAB);
    s.Type("a comment");
    SaveAndLeave(s);
    EXPECT_EQ(s.Bells(), bells + c.refused);
    EXPECT_EQ(ReadFileBytes("netsubs.dat"), RecordBytes(0, "Caf and more", "a comment"));
  }
}

// F11, F12 and Ctrl-Up have no PC code, Ctrl-Left and Shift-F1 have one that nothing
// uses: each still counts as a key pressed. The listing pages on, a field refuses it with
// the beep and types nothing, the menu does nothing.
TEST(TerminalInput, KeysOfNoUseAreStillKeysPressed) {
  ScopedTempDir dir;
  std::vector<std::uint8_t> list;
  for (int id = 1; id <= 11; ++id) {
    const auto r = RecordBytes(static_cast<std::uint8_t>(id), "sub " + std::to_string(id), "");
    list.insert(list.end(), r.begin(), r.end());
  }
  testing_support::WriteFileBytes("netsubs.dat", list);
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.PressFunctionKey(11);
  s.PressKey(VTERM_KEY_UP, VTERM_MOD_CTRL);
  s.Type("l");  // the menu's bar did not move, or L would not choose the listing
  ASSERT_TRUE(s.WaitForText(5, 8, "1   sub 1"));
  s.PressFunctionKey(11);
  ASSERT_TRUE(s.WaitForText(5, 8, "11  sub 11"));
  s.PressFunctionKey(12);  // after the last page: the listing ends
  ASSERT_TRUE(s.WaitUntil(MenuShown));

  OpenEditorOnNetSub(s);
  s.WaitForQuiet(50ms);
  const int bells = s.Bells();
  s.PressFunctionKey(12);
  s.PressKey(VTERM_KEY_LEFT, VTERM_MOD_CTRL);
  s.PressFunctionKey(1, VTERM_MOD_SHIFT);
  s.PressKey(VTERM_KEY_UP, VTERM_MOD_CTRL);
  ASSERT_TRUE(s.WaitUntil([bells](const VtermSession& v) { return v.Bells() == bells + 4; }));
  s.Type("x");
  SaveAndLeave(s);
  const std::vector<std::uint8_t> file = ReadFileBytes("netsubs.dat");
  ASSERT_EQ(file.size(), 12u * 163u);
  EXPECT_EQ(std::vector<std::uint8_t>(file.end() - 163, file.end()), RecordBytes(0, "x", ""));
}

// GNU screen holds a lone Esc back while mouse reporting is on; there (STY is set) the
// program leaves the mouse off so that Esc arrives.
TEST(TerminalInput, UnderGnuScreenTheMouseStaysOff) {
  ScopedTempDir dir;
  VtermSession::Options options;
  options.term = "screen-256color";
  options.environment.push_back({"STY", "1234.pts-0.host"});
  VtermSession s(TSV_TESSARINGOVALE, options);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.WaitForQuiet(50ms);
  EXPECT_EQ(s.MouseMode(), VTERM_PROP_MOUSE_NONE);
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

// The processor time a process has used so far, from /proc.
std::chrono::milliseconds CpuTime(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stol(field);  // user and system time
  return std::chrono::milliseconds(ticks * 1000 / sysconf(_SC_CLK_TCK));
}

// A terminal left in non-blocking mode by another program makes every wait for a key
// return at once; the program then waits for input by other means instead of spinning.
TEST(TerminalInput, ANonBlockingTerminalIsWaitedOnWithoutSpinning) {
  ScopedTempDir dir;
  VtermSession::Options options;
  options.nonblocking_input = true;
  VtermSession s(TSV_TESSARINGOVALE, options);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.WaitForQuiet(50ms);
  const std::chrono::milliseconds before = CpuTime(s.Pid());
  std::this_thread::sleep_for(500ms);
  EXPECT_LT(CpuTime(s.Pid()) - before, 200ms) << "busy while waiting for a key";
  s.PressKey(VTERM_KEY_DOWN);
  ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return BarOnRow(v, e2e::MainMenu().TopicRow(2)); }));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

// The program with standard input and output on the given descriptors (-1: /dev/null
// in, a file out), in a UTF-8 locale, for at most a second.
e2e::ProgramOutput RunOn(int in_fd, int out_fd,
                         std::vector<std::pair<std::string, std::string>> env = {
                             {"TERM", "xterm-256color"}}) {
  e2e::ProgramRunOptions options;
  options.input_fd = in_fd;
  if (out_fd >= 0) {
    options.output = e2e::StandardOutput::kDescriptor;
    options.output_fd = out_fd;
  }
  options.locale = "C.UTF-8";
  options.environment = std::move(env);
  options.bound = 1s;
  return e2e::RunProgram(TSV_TESSARINGOVALE, options);
}

// Without a terminal on standard input and output the program says so in one line on
// standard error, writes nothing to standard output and ends at once, unsuccessfully.
TEST(TerminalInput, NoTerminalEndsAtOnceWithOneLine) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const struct {
    const char* what;
    int in_fd, out_fd;
  } cases[] = {
      {"no terminal at all", -1, -1}, {"output to a file", slave, -1}, {"input from /dev/null", -1, slave}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    const e2e::ProgramOutput ended = RunOn(c.in_fd, c.out_fd);
    ASSERT_FALSE(ended.timed_out) << "still running after a second";
    EXPECT_NE(ended.status, 0);
    EXPECT_EQ(ended.out, "");
    EXPECT_TRUE(ended.err.starts_with("tessaringovale: ")) << ended.err;
    EXPECT_NE(ended.err.find("needs a terminal"), std::string::npos) << ended.err;
    EXPECT_EQ(ended.err.find('\n'), ended.err.size() - 1) << ended.err;
    EXPECT_FALSE(std::filesystem::exists("netsubs.dat"));
  }
  close(master);
  close(slave);
}

// A terminal whose type terminfo does not know cannot be drawn on: the program names the
// type in one line on standard error and ends unsuccessfully, before it touches a file.
TEST(TerminalInput, AnUnknownTerminalTypeEndsAtOnceWithOneLine) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  ScopedTempDir dir;
  // ncurses keeps what it set up for the type it could not find; the program ends there,
  // so that is no leak of its own.
  const e2e::ProgramOutput ended =
      RunOn(slave, slave, {{"TERM", "no-such-terminal"}, {"ASAN_OPTIONS", "detect_leaks=0"}});
  ASSERT_FALSE(ended.timed_out) << "still running after a second";
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.err, "tessaringovale: Cannot use the terminal (TERM=no-such-terminal).\n");
  EXPECT_FALSE(std::filesystem::exists("netsubs.dat"));
  close(master);
  close(slave);
}

// A terminal that goes away under the program ends it within a second: by the hang-up
// signal where the terminal was its controlling one, and from the end of its input where
// no signal comes or it is ignored, also while a terminal too small shows the notice.
TEST(TerminalInput, AClosedTerminalEndsTheProgram) {
  const struct {
    const char* what;
    bool controlling;
    bool hangup_ignored;
    int columns;
    int status;
  } cases[] = {{"controlling terminal", true, false, 80, 128 + SIGHUP},
               {"controlling terminal, SIGHUP ignored as under nohup", true, true, 80, 1},
               {"no controlling terminal", false, false, 80, 1},
               {"no controlling terminal, too small", false, false, 60, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    VtermSession::Options options;
    options.controlling_terminal = c.controlling;
    if (c.hangup_ignored) options.ignored_signals.push_back(SIGHUP);
    options.columns = c.columns;
    VtermSession s(TSV_TESSARINGOVALE, options);
    ASSERT_TRUE(s.WaitUntil([&c](const VtermSession& v) {
      return c.columns >= 80 ? MenuShown(v) : v.OutputCount() > 0;  // the size notice
    }));
    s.WaitForQuiet(50ms);
    s.CloseTerminal();
    const std::optional<int> status = s.WaitForExit(1s);
    ASSERT_TRUE(status.has_value()) << "still running a second after the terminal closed";
    EXPECT_EQ(*status, c.status);
  }
}

}  // namespace
