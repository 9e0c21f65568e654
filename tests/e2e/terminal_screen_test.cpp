// SPDX-License-Identifier: MIT
// tessaringovale in a pseudo-terminal under libvterm: what a user sees and what the
// keys, the mouse, a resize and the ways out do to the terminal.
#include <gtest/gtest.h>

#include <termios.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/private_locale.h"
#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/netsub_records.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::BarOnRow;
using e2e::CellColours;
using e2e::EditorShown;
using e2e::MenuShown;
using e2e::ScreenShows;
using e2e::VtermSession;
using e2e::WhatIsNotGivenBack;
using namespace std::chrono_literals;

// The colour indexes a terminal type gets for the PC colours the screens use.
// With 16 colours the bar's white text is drawn black: white on colour 7 cannot be read
// in xterm's stock palette.
struct Palette {
  int black, blue, light_grey, dark_grey, white, bar_text;
};
constexpr Palette kAnsi{0, 4, 7, 8, 15, 0};
constexpr Palette kCube{e2e::colour256::kBlack,    e2e::colour256::kBlue,  e2e::colour256::kLightGrey,
                        e2e::colour256::kDarkGrey, e2e::colour256::kWhite, e2e::colour256::kWhite};

enum class Pc { kBlack, kBlue, kLightGrey, kDarkGrey, kWhite, kBarText };

int IndexOf(const Palette& p, Pc colour) {
  switch (colour) {
    case Pc::kBlack: return p.black;
    case Pc::kBlue: return p.blue;
    case Pc::kLightGrey: return p.light_grey;
    case Pc::kDarkGrey: return p.dark_grey;
    case Pc::kWhite: return p.white;
    case Pc::kBarText: return p.bar_text;
  }
  return -1;
}

struct ExpectedCell {
  int column, row;
  const char* glyph;  // UTF-8
  Pc fg, bg;
};

void ExpectCells(const VtermSession& s, const Palette& palette, std::initializer_list<ExpectedCell> cells) {
  for (const ExpectedCell& c : cells) {
    SCOPED_TRACE(testing::Message() << "cell " << c.column << "," << c.row);
    EXPECT_EQ(s.Text(c.column, c.row, 1), c.glyph);
    EXPECT_EQ(s.Colours(c.column, c.row).fg, IndexOf(palette, c.fg));
    EXPECT_EQ(s.Colours(c.column, c.row).bg, IndexOf(palette, c.bg));
  }
}

bool ScreenBlank(const VtermSession& s) {
  for (int row = 1; row <= s.Rows(); ++row)
    if (s.Text(1, row, s.Columns()) != std::string(static_cast<std::size_t>(s.Columns()), ' ')) return false;
  return true;
}

// Ends the program by Quit (0) or by the signal.
void LeaveBy(VtermSession& s, int signal_number) {
  if (signal_number == 0) {
    s.Type("q");
  } else {
    s.Signal(signal_number);
  }
}

using Environment = std::vector<std::pair<std::string, std::string>>;

// A terminal of type `term`, the program run with `environment` set besides.
VtermSession::Options TerminalOf(const char* term, const Environment& environment = {}) {
  VtermSession::Options options;
  options.term = term;
  options.environment = environment;
  return options;
}

class TessaringovaleScreen : public testing::Test {
 protected:
  testing_support::ScopedTempDir dir_;
};

// With 256 colours the PC colours are entries of the fixed cube and grey ramp, so that
// white on light grey stays readable whatever the terminal's first 16 colours are; with
// 16 they are the ANSI colours.
TEST_F(TessaringovaleScreen, FirstScreenGlyphsAndColours) {
  struct Case {
    const char* term;
    Palette palette;
  };
  for (const Case& c : {Case{"xterm-256color", kCube}, Case{"xterm-16color", kAnsi}}) {
    SCOPED_TRACE(c.term);
    VtermSession::Options options;
    options.term = c.term;
    VtermSession s(TSV_TESSARINGOVALE, options);
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    s.WaitForQuiet();
    using enum Pc;
    const ui::MenuLayout& m = e2e::MainMenu();
    const int first = e2e::FirstMenuRow(), list = e2e::MenuRow(" List all Net Subs");
    ExpectCells(s, c.palette,
                {
                    {1, 1, "\u2592", kWhite, kBlue},  // backdrop
                    {80, 24, "\u2592", kWhite, kBlue},
                    {m.left, m.top, "\u2580", kWhite, kBlue},  // top bar
                    {m.right, m.top, "\u2580", kWhite, kBlue},
                    {m.HeadingColumn(static_cast<int>(netsubs::kMainMenuHeading1.size())), m.HeadingRow(1),
                     "K", kWhite, kBlue},                                      // heading 1
                    {m.left, m.rule_row, "\u2500", kWhite, kBlue},             // rule
                    {m.marker_column, first, "\u25ba", kBarText, kLightGrey},  // the bar's marker
                    {e2e::HotLetterColumn(" Enter/Edit Data"), first, "E", kBarText, kLightGrey},
                    {m.topic_column + m.topic_width - 1, first, " ", kBarText, kLightGrey},
                    {e2e::HotLetterColumn(" List all Net Subs"), list, "L", kWhite, kBlue},  // a hot letter
                    {e2e::HotLetterColumn(" List all Net Subs") + 1, list, "i", kLightGrey, kBlue},
                    {e2e::HotLetterColumn(" Quit"), e2e::QuitMenuRow(), "Q", kWhite, kBlue},
                    {m.ShadowColumn(), m.top + 1, "\u2588", kDarkGrey, kBlack},  // shadow
                    {m.right - 2, m.ShadowRow(), "\u2588", kDarkGrey, kBlack},
                    {15, 25, "\u2191", kWhite, kBlue},  // help line
                    {16, 25, "\u2193", kWhite, kBlue},
                    {2, 25, "\u2592", kWhite, kBlue},
                });
    EXPECT_EQ(s.Text(m.topic_column + 1, e2e::MenuRow(" Print to NETSUBS.TXT"), 20), "Print to NETSUBS.TXT");
    EXPECT_FALSE(s.CursorVisible());
    EXPECT_TRUE(s.AltScreen());
    // The list is made once the menu is on the terminal, before the first key is read.
    EXPECT_TRUE(s.WaitUntil([](const e2e::VtermSession&) { return std::filesystem::exists("netsubs.dat"); }));
  }
}

// xterm draws 256 colours whatever TERM names, and says it is xterm in XTERM_VERSION (as
// VTE terminals, konsole and mlterm say who they are): the stock TERM=xterm gives only 8.
// Inside tmux or GNU screen the variable is the outer terminal's, and elsewhere TERM's
// colours stay, with the bar drawn black on light grey.
TEST_F(TessaringovaleScreen, StockXtermGetsThe256ColourPalette) {
  const std::pair<std::string, std::string> in_xterm{"XTERM_VERSION", "XTerm(379)"};
  const CellColours eight_colour_bar{0, 7, false, false};  // black: readable in every stock palette
  const CellColours cube_bar{e2e::colour256::kWhite, e2e::colour256::kLightGrey, false, false};
  const struct {
    const char* what;
    const char* term;
    Environment environment;
    CellColours bar;
  } cases[] = {
      {"xterm", "xterm", {in_xterm}, cube_bar},
      {"xterm with TERM=xterm-16color", "xterm-16color", {in_xterm}, cube_bar},
      {"a VTE terminal", "xterm", {{"VTE_VERSION", "7600"}}, cube_bar},
      {"konsole", "xterm", {{"KONSOLE_VERSION", "230804"}}, cube_bar},
      {"mlterm", "mlterm", {{"MLTERM", "3.9.3"}}, cube_bar},
      {"no xterm", "xterm", {}, eight_colour_bar},
      {"tmux in xterm", "xterm", {in_xterm, {"TMUX", "/tmp/tmux-0/default,1,0"}}, eight_colour_bar},
      {"GNU screen in xterm", "xterm", {in_xterm, {"STY", "1.pts-0.host"}}, eight_colour_bar},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VtermSession s(TSV_TESSARINGOVALE, TerminalOf(c.term, c.environment));
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    s.WaitForQuiet();
    const CellColours bar = s.Colours(e2e::MainMenu().topic_column + 1, e2e::FirstMenuRow());
    EXPECT_EQ(bar.fg, c.bar.fg);
    EXPECT_EQ(bar.bg, c.bar.bg);
    EXPECT_EQ(bar.bold, c.bar.bold);
  }
}

// A terminal that says it takes direct colour gets the PC palette's own values. libvterm
// misreads the colon form xterm-direct describes (an empty colour space), so the test
// reads the program's bytes.
TEST_F(TessaringovaleScreen, DirectColourGivesThePcPalette) {
  VtermSession::Options options;
  options.environment = {{"COLORTERM", "truecolor"}};
  VtermSession s(TSV_TESSARINGOVALE, options);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.WaitForQuiet();
  const std::string& out = s.Output();
  for (const char* colour : {"38:2::255:255:255m", "48:2::0:0:170m", "48:2::170:170:170m",
                             "38:2::170:170:170m", "38:2::85:85:85m"})
    EXPECT_NE(out.find(colour), std::string::npos) << colour;
  EXPECT_EQ(out.find("\x1b]4;"), std::string::npos) << "the palette stays the terminal's";
}

TEST_F(TessaringovaleScreen, QuitGivesTheTerminalBack) {
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  EXPECT_NE(s.MouseMode(), VTERM_PROP_MOUSE_NONE);
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(WhatIsNotGivenBack(s), "");
}

// A terminal that keeps one screen for all (GNU screen with altscreen off, mosh) must not
// be left showing the menu, whichever way the program ends, and the shell's prompt comes
// back at the top left of the cleared screen.
TEST_F(TessaringovaleScreen, EveryWayOutLeavesNothingOnAScreenWithoutAlternate) {
  VtermSession::Options one_screen;
  one_screen.alternate_screen = false;
  for (const int signal_number : {0, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    VtermSession s(TSV_TESSARINGOVALE, one_screen);
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    LeaveBy(s, signal_number);
    ASSERT_TRUE(s.WaitForExit().has_value());
    EXPECT_TRUE(ScreenBlank(s));
    EXPECT_EQ(s.CursorPosition(), std::make_pair(1, 1));
  }
}

// The modes the program turns on for its run are the user's own again afterwards: xterm's
// Alt keys (metaSendsEscape, saved and restored, the meta mode never touched) and the
// cursor shape (the terminal's default, not a steady block).
TEST_F(TessaringovaleScreen, TheUsersOwnTerminalModesComeBack) {
  for (const int signal_number : {0, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    VtermSession s(TSV_TESSARINGOVALE);
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    EXPECT_TRUE(s.Output().find("\x1b[?1036s\x1b[?1036h") != std::string::npos);
    LeaveBy(s, signal_number);
    ASSERT_TRUE(s.WaitForExit().has_value());
    const std::string& out = s.Output();
    EXPECT_TRUE(out.find("\x1b[?1036r") != std::string::npos);
    EXPECT_TRUE(out.find("\x1b[0 q") != std::string::npos);
    EXPECT_TRUE(out.find("\x1b[2 q") == std::string::npos) << "a steady block is nobody's own shape";
    EXPECT_TRUE(out.find("\x1b[?1034") == std::string::npos) << "the meta mode stays as it was";
  }
}

// Inside tmux or GNU screen the request for Alt keys as Esc and the key goes through to
// the terminal around it (xterm would send Alt-D as ä), and its mode is given back there.
TEST_F(TessaringovaleScreen, AltKeysAreAskedOfTheTerminalAroundAMultiplexer) {
  const struct {
    const char* variable;
    const char* on;
    const char* back;
  } cases[] = {
      {"TMUX", "\x1bPtmux;\x1b\x1b[?1036s\x1b\x1b[?1036h\x1b\\", "\x1bPtmux;\x1b\x1b[?1036r\x1b\\"},
      {"STY", "\x1bP\x1b[?1036s\x1b[?1036h\x1b\\", "\x1bP\x1b[?1036r\x1b\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable);
    VtermSession s(TSV_TESSARINGOVALE, TerminalOf("screen-256color", {{c.variable, "x"}}));
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    EXPECT_NE(s.Output().find(c.on), std::string::npos);
    s.Type("q");
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_NE(s.Output().find(c.back), std::string::npos);
  }
}

TEST_F(TessaringovaleScreen, AnEndingSignalGivesTheTerminalBackAndEnds) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signal_number);
    VtermSession s(TSV_TESSARINGOVALE);
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    s.Signal(signal_number);
    EXPECT_EQ(s.WaitForExit(), 128 + signal_number);
    EXPECT_EQ(WhatIsNotGivenBack(s), "");
  }
}

// Started under nohup, a hang-up does not end the program.
TEST_F(TessaringovaleScreen, ASignalIgnoredAtStartStaysIgnored) {
  VtermSession::Options nohup;
  nohup.ignored_signals = {SIGHUP};
  VtermSession s(TSV_TESSARINGOVALE, nohup);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.Signal(SIGHUP);
  EXPECT_FALSE(s.WaitForExit(200ms).has_value());
  s.PressKey(VTERM_KEY_DOWN);
  ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return BarOnRow(v, e2e::MainMenu().TopicRow(2)); }));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

// Ctrl-C and Ctrl-Z are keys in raw mode: the menu ignores them and the program runs on.
TEST_F(TessaringovaleScreen, CtrlCAndCtrlZAreKeys) {
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.Send("\x03\x1a");
  s.PressKey(VTERM_KEY_DOWN);
  ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return BarOnRow(v, e2e::MainMenu().TopicRow(2)); }));
  EXPECT_FALSE(s.WaitForExit(100ms).has_value());
}

TEST_F(TessaringovaleScreen, MenuKeysAndTheMouse) {
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  const auto bar_on = [](int row) { return [row](const VtermSession& v) { return BarOnRow(v, row); }; };
  s.PressKey(VTERM_KEY_END);
  ASSERT_TRUE(s.WaitUntil(bar_on(e2e::QuitMenuRow())));
  s.PressKey(VTERM_KEY_HOME);
  ASSERT_TRUE(s.WaitUntil(bar_on(e2e::FirstMenuRow())));
  s.MoveMouse(40, 5);
  s.MoveMouse(40, 9);
  ASSERT_TRUE(s.WaitUntil(bar_on(e2e::MainMenu().TopicRow(2))));
  s.ClickMouse(40, 9, 3);  // the right button: Esc's jump to Quit
  ASSERT_TRUE(s.WaitUntil(bar_on(e2e::QuitMenuRow())));
  s.PressKey(VTERM_KEY_HOME);
  ASSERT_TRUE(s.WaitUntil(bar_on(e2e::FirstMenuRow())));
  s.ClickMouse(40, e2e::FirstMenuRow());  // on " Enter/Edit Data": chooses it
  ASSERT_TRUE(s.WaitUntil(EditorShown));
  s.PressKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(
      s.WaitUntil([](const VtermSession& v) { return !EditorShown(v) && BarOnRow(v, e2e::FirstMenuRow()); }));
}

// The editor's keys show whether each key arrived as its code: a wrong code would leave
// the editor, beep, or type stray characters into the field.
TEST_F(TessaringovaleScreen, EditorKeysArriveAsTheirCodes) {
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.PressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(s.WaitUntil(EditorShown));
  const auto net_sub_reads = [](std::string text) {
    text.resize(30, ' ');
    return [text](const VtermSession& v) { return v.Text(30, 11, 30) == text; };
  };
  s.PressKey(VTERM_KEY_TAB);
  s.Type("abc");
  ASSERT_TRUE(s.WaitUntil(net_sub_reads("abc")));
  s.PressKey(VTERM_KEY_HOME);
  s.Type("X");
  s.PressKey(VTERM_KEY_END);
  s.Type("d");
  ASSERT_TRUE(s.WaitUntil(net_sub_reads("Xbcd")));
  s.PressKey(VTERM_KEY_HOME);
  s.PressKey(VTERM_KEY_DEL);
  s.PressKey(VTERM_KEY_INS);
  s.Type("Y");
  ASSERT_TRUE(s.WaitUntil(net_sub_reads("Ybcd")));
  EXPECT_TRUE(
      s.WaitUntil([](const VtermSession& v) { return v.CursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; }));
  s.PressChar(U'd', VTERM_MOD_ALT);
  ASSERT_TRUE(s.WaitUntil(net_sub_reads("")));
  s.Type("net");
  s.WaitForQuiet(50ms);
  const int bells = s.Bells();

  // Ctrl-PgUp and Ctrl-PgDn end the field and bring it back; PgUp here would beep.
  s.PressKey(VTERM_KEY_PAGEUP, VTERM_MOD_CTRL);
  s.PressKey(VTERM_KEY_PAGEDOWN, VTERM_MOD_CTRL);
  s.Type("s");
  ASSERT_TRUE(s.WaitUntil(net_sub_reads("nets")));
  EXPECT_EQ(s.Bells(), bells);
  // Shift-Tab is no key of the field: refused with a beep, the editor stays.
  s.PressKey(VTERM_KEY_TAB, VTERM_MOD_SHIFT);
  ASSERT_TRUE(s.WaitUntil([bells](const VtermSession& v) { return v.Bells() == bells + 1; }));
  EXPECT_TRUE(EditorShown(s));

  s.PressFunctionKey(2);  // saves record 0, shows a blank 1/1
  ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return v.Text(32, 8, 16) == "  Record # 1/1  "; }));
  s.PressKey(VTERM_KEY_PAGEUP);
  ASSERT_TRUE(s.WaitUntil(net_sub_reads("nets")));
  s.PressKey(VTERM_KEY_PAGEDOWN);
  ASSERT_TRUE(s.WaitUntil(net_sub_reads("")));
  s.PressFunctionKey(10);  // saves record 1 and leaves
  ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return !EditorShown(v) && MenuShown(v); }));
  EXPECT_EQ(std::filesystem::file_size("netsubs.dat"), 2u * 163u);
}

// A terminal of 24 rows shows rows 2 to 25 of the screen: row 1 is only backdrop.
TEST_F(TessaringovaleScreen, TwentyFourRowsShowRowsTwoToTwentyFive) {
  VtermSession::Options options;
  options.rows = 24;
  VtermSession s(TSV_TESSARINGOVALE, options);
  ASSERT_TRUE(
      s.WaitForText(e2e::MenuNameColumn(), e2e::TerminalRow(s, e2e::MenuNameRow()), "Tessaringovale"));
  s.WaitForQuiet();
  EXPECT_EQ(s.Text(e2e::MainMenu().marker_column, e2e::TerminalRow(s, e2e::FirstMenuRow()), 1), "\u25ba")
      << "the bar on its screen row";
  EXPECT_EQ(s.Text(15, 24, 2), "\u2191\u2193") << "the help line on screen row 25";
  s.PressKey(VTERM_KEY_DOWN);
  ASSERT_TRUE(s.WaitForText(e2e::MainMenu().marker_column, e2e::TerminalRow(s, e2e::MainMenu().TopicRow(2)),
                            "\u25ba"));
  s.PressKey(VTERM_KEY_ENTER);  // the listing's frame, rows 5 to 19
  ASSERT_TRUE(s.WaitForText(4, 5, "  # \u2502   Net Sub"));
  s.WaitForQuiet();
  EXPECT_EQ(s.Glyph(3, 4), U'\u2588');
  EXPECT_EQ(s.Glyph(3, 18), U'\u2588');
  s.PressKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(
      s.WaitForText(e2e::MenuNameColumn(), e2e::TerminalRow(s, e2e::MenuNameRow()), "Tessaringovale"));
  ASSERT_TRUE(s.WaitForText(e2e::MainMenu().marker_column, e2e::TerminalRow(s, e2e::MainMenu().TopicRow(2)),
                            "\u25ba"));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST_F(TessaringovaleScreen, SmallTerminalGetsTheNoticeUntilLargeEnough) {
  VtermSession::Options small;
  small.columns = 60;
  small.rows = 20;
  VtermSession s(TSV_TESSARINGOVALE, small);
  // The whole notice: its lines may reach the terminal in more than one piece.
  const auto notice_shown = [](const VtermSession& v) {
    return ScreenShows(v, "This program needs 80 columns and 24 rows.") &&
           ScreenShows(v, "Make it larger, or press Ctrl-C to leave.");
  };
  ASSERT_TRUE(s.WaitUntil(notice_shown));
  EXPECT_TRUE(ScreenShows(s, "This terminal has 60 columns and 20 rows."));
  s.Type("q");  // keys meanwhile change nothing
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.WaitForQuiet();
  EXPECT_TRUE(BarOnRow(s, e2e::FirstMenuRow()));

  s.PressKey(VTERM_KEY_DOWN);
  ASSERT_TRUE(s.WaitUntil([](const VtermSession& v) { return BarOnRow(v, e2e::MainMenu().TopicRow(2)); }));
  s.Resize(70, 25);
  ASSERT_TRUE(s.WaitUntil(notice_shown));
  s.Resize(100, 30);  // larger than needed: the screen stands at the top left
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.WaitForQuiet();
  EXPECT_TRUE(BarOnRow(s, e2e::MainMenu().TopicRow(2)));
  EXPECT_EQ(s.Text(1, 25, 2), "\u2592\u2592");
  EXPECT_EQ(s.Text(81, 1, 1), " ");
}

// A resize that comes while a key is being dealt with is still seen at once, not at the
// next key. Each round sends a key and resizes a moment later, the moment varied so that
// the resize lands at every point of the program's way from one key back to its wait; a
// resize lost there would leave the old screen standing, as the program waits for a key.
TEST_F(TessaringovaleScreen, AResizeRightAfterAKeyIsNotLost) {
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.WaitForQuiet(50ms);
  const auto notice_shown = [](const VtermSession& v) {
    return ScreenShows(v, "This terminal has 80 columns and 23 rows.");
  };
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    const bool to_small = round % 2 == 0;
    s.Send("x");  // no key of the menu, and dropped in the notice
    const auto resize_at = std::chrono::steady_clock::now() + std::chrono::microseconds(round * 10);
    while (std::chrono::steady_clock::now() < resize_at) {
    }
    s.Resize(80, to_small ? 23 : 25);
    ASSERT_TRUE(
        s.WaitUntil(to_small ? std::function<bool(const VtermSession&)>(notice_shown) : MenuShown, 1s));
  }
}

// No screen of the program shows that could be left by its own keys; Ctrl-C leaves.
TEST_F(TessaringovaleScreen, CtrlCLeavesFromTheNotice) {
  VtermSession::Options small;
  small.rows = 23;
  VtermSession s(TSV_TESSARINGOVALE, small);
  ASSERT_TRUE(s.WaitUntil(
      [](const VtermSession& v) { return ScreenShows(v, "This terminal has 80 columns and 23 rows."); }));
  s.Send("\x03");
  EXPECT_EQ(s.WaitForExit(), 130);
  EXPECT_EQ(WhatIsNotGivenBack(s), "");
}

// A terminal without colours, in a locale without UTF-8: black and white, the line-drawing
// set for the furniture, and a screen without an alternate screen left cleared on Quit.
TEST_F(TessaringovaleScreen, ColourlessTerminalInAPlainLocale) {
  VtermSession::Options plain;
  plain.term = "vt100";
  plain.locale = "C";
  VtermSession s(TSV_TESSARINGOVALE, plain);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.WaitForQuiet();
  EXPECT_EQ(s.Text(1, 1, 1), "\u2592");  // the line-drawing set's checker board
  EXPECT_EQ(s.Text(e2e::MainMenu().left, e2e::MainMenu().rule_row, 1), "\u2500");
  EXPECT_EQ(s.Colours(1, 1).fg, -1);
  EXPECT_TRUE(s.Colours(e2e::MainMenu().marker_column, e2e::FirstMenuRow()).reverse);  // the highlight bar
  EXPECT_FALSE(s.Colours(e2e::MainMenu().topic_column + 2, e2e::MainMenu().TopicRow(2)).reverse);
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(s.Text(1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(s.Text(1, e2e::FirstMenuRow(), 80), std::string(80, ' '));
}

// A private IBM437 locale, as luit -encoding CP437 or a PC-ANSI terminal would use it;
// empty where localedef cannot make one.
std::filesystem::path MakeIbm437Locale() {
  const std::filesystem::path dir = std::filesystem::current_path() / "locales";
  return e2e::MakePrivateLocale(dir, "en_US.IBM437", "en_US", "IBM437") ? dir : std::filesystem::path();
}

// In a locale whose character set has the PC glyphs, each goes out as the locale's own
// byte for it (its code page 437 byte), not as a line-drawing stand-in or a blank: on a
// PC-ANSI terminal (whose description gives 24 rows) as on xterm behind luit.
TEST_F(TessaringovaleScreen, AnIbm437LocaleGetsThePcGlyphsAsTheirOwnBytes) {
  const std::filesystem::path locales = MakeIbm437Locale();
  if (locales.empty()) GTEST_SKIP() << "localedef cannot make an IBM437 locale here";
  for (const char* term : {"pcansi", "xterm-256color"}) {
    SCOPED_TRACE(term);
    VtermSession::Options options;
    options.term = term;
    options.rows = 24;
    options.locale = "en_US.IBM437";
    options.environment = {{"LOCPATH", locales.string()}};
    VtermSession s(TSV_TESSARINGOVALE, options);
    ASSERT_TRUE(s.WaitUntil(
        [](const VtermSession& v) { return v.Output().find("Tessaringovale") != std::string::npos; }));
    s.WaitForQuiet();
    const std::string& out = s.Output();
    for (const char* glyph : {"\xB1\xB1", "\xDF\xDF", "\xC4\xC4", "\xDB"})  // shade, half block, rule, block
      EXPECT_NE(out.find(glyph), std::string::npos) << testing::PrintToString(glyph);
    EXPECT_EQ(out.find("\xE2\x96"), std::string::npos) << "no UTF-8";
    s.Type("q");
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// Any SGR sequence that sets a foreground or background colour.
bool HasColourSequence(const std::string& out) {
  for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    const std::size_t end = out.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || out[end] != 'm') continue;
    std::string parameters = out.substr(at + 2, end - at - 2) + ";";
    for (std::size_t from = 0, semicolon; (semicolon = parameters.find(';', from)) != std::string::npos;
         from = semicolon + 1) {
      const std::string p = parameters.substr(from, semicolon - from);
      const int n = p.empty() ? 0 : std::stoi(p);
      if ((n >= 30 && n <= 49) || (n >= 90 && n <= 107)) return true;
    }
  }
  return false;
}

// The listing blanks a page by painting the list area blue on blue; without colours that
// must hide the previous page too, or page 2 shows records 2 to 9 under records 10 and 11.
// NO_COLOR (set and not empty) draws so on a colour terminal, with no colour sequence.
TEST_F(TessaringovaleScreen, ColourlessPageBlankingHidesThePreviousPage) {
  std::vector<std::uint8_t> list;
  for (int n = 0; n < 12; ++n) {
    const std::vector<std::uint8_t> record =
        testing_support::RecordBytes(static_cast<std::uint8_t>(n), "Sub " + std::to_string(n), "");
    list.insert(list.end(), record.begin(), record.end());
  }
  testing_support::WriteFileBytes("netsubs.dat", list);
  const struct {
    const char* what;
    const char* term;
    Environment environment;
    bool colours;
  } cases[] = {
      {"vt100", "vt100", {}, false},
      {"NO_COLOR", "xterm-256color", {{"NO_COLOR", "1"}}, false},
      {"NO_COLOR on the console", "linux", {{"NO_COLOR", "yes"}}, false},
      {"NO_COLOR empty", "xterm-256color", {{"NO_COLOR", ""}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VtermSession s(TSV_TESSARINGOVALE, TerminalOf(c.term, c.environment));
    ASSERT_TRUE(s.WaitUntil(MenuShown));
    s.WaitForQuiet();
    EXPECT_EQ(s.Colours(e2e::MainMenu().marker_column, e2e::FirstMenuRow()).reverse, !c.colours)
        << "the bar stands out";
    s.Type("l");
    ASSERT_TRUE(s.WaitForText(5, 17, "9   Sub 9"));
    s.Type(" ");
    ASSERT_TRUE(s.WaitForText(5, 9, "11  Sub 11"));
    s.WaitForQuiet();
    EXPECT_EQ(s.Text(5, 8, 10), "10  Sub 10");
    for (int row = 10; row <= 18; ++row) {
      if (c.colours) {  // blue on blue
        EXPECT_EQ(s.Colours(5, row).fg, s.Colours(5, row).bg) << "row " << row;
      } else {
        EXPECT_EQ(s.Text(4, row, 74), std::string(74, ' ')) << "row " << row;
      }
    }
    EXPECT_EQ(HasColourSequence(s.Output()), c.colours);
  }
}

// The sort draws nothing while it works: its count line, and the menu gone, must be on the
// terminal before the first comparison, or a long sort looks like a key ignored. A list
// in random order that takes minutes to sort; SIGTERM ends it between two steps.
TEST_F(TessaringovaleScreen, TheCountLineShowsWhileALongSortRuns) {
  constexpr int kCount = 100000;
  std::vector<std::uint8_t> list;
  list.reserve(kCount * 163);
  std::uint32_t random = 12345;
  for (int n = 0; n < kCount; ++n) {
    random = random * 1103515245u + 12345u;
    const std::vector<std::uint8_t> record =
        testing_support::RecordBytes(static_cast<std::uint8_t>(random >> 24), "", "");
    list.insert(list.end(), record.begin(), record.end());
  }
  testing_support::WriteFileBytes("netsubs.dat", list);
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.Type("s");
  EXPECT_TRUE(s.WaitUntil([](const VtermSession& v) {
    return v.Text(30, 20, 23) == " 100000 records sorted " && !MenuShown(v);
  }));
  s.Signal(SIGTERM);
  EXPECT_EQ(s.WaitForExit(), 128 + SIGTERM);
  EXPECT_EQ(std::filesystem::file_size("netsubs.dat"), list.size());
}

// A runtime error gives the terminal back before its message, so the message stands on
// the user's own screen and not on the alternate one that is about to vanish.
TEST_F(TessaringovaleScreen, RuntimeErrorGivesTheTerminalBackFirst) {
  std::filesystem::create_directory("netsubs.dat");  // the sort cannot open it
  VtermSession s(TSV_TESSARINGOVALE);
  ASSERT_TRUE(s.WaitUntil(MenuShown));
  s.Type("s");
  const std::optional<int> status = s.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(*status, 0);
  EXPECT_EQ(WhatIsNotGivenBack(s), "");
  EXPECT_TRUE(ScreenShows(s, "Runtime error " + std::to_string(*status) + " at "));
}

}  // namespace
