// SPDX-License-Identifier: MIT
#include "netsubs/record_editor.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/netsubs/netsub_screen_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/lock_holder.h"
#include "ui/screen_glyphs.h"

namespace {

using netsubs::NetSubRecord;
using testing_support::BytesOfRecords;
using testing_support::FieldShown;
using testing_support::MakeNetSub;
using testing_support::NetSubScreenFixture;
using testing_support::NumberedNetSub;
using testing_support::NumberedNetSubs;
using testing_support::RowText;
using testing_support::ScriptedTerminal;
namespace key = ui::key;
namespace glyph = ui::glyph;

// Drives the net sub editor through a scripted terminal and checks the screens it drew, the beeps
// it gave and the bytes it left in netsubs.dat. A test seeds the list through the fixture, queues
// the keys, calls EditNetSubs and looks at the results once it has returned, so the queue has to
// end with a key that closes the editor. The terminal keeps one snapshot for each key read, taken
// while that key is awaited. The effect of a key is therefore found in the snapshot after its own,
// and ScreenAtKey shows the state just before the key acts.
const std::pair<int, int> kEndBeep{1400, 30};
// Expected when a field turns down a key or a value. The other beep belongs to the ends of the
// list and to a failed save.
const std::pair<int, int> kRefusalBeep{500, 50};

// The position text of the record line, e.g. "2/5".
std::string PositionShown(const ui::Screen& screen) {
  const std::string line = RowText(screen, 8);
  const std::size_t at = line.find("Record # ");
  if (at == std::string::npos) return "(no record line)";
  const std::size_t from = at + 9;
  // The text runs to the next blank: "  Record # 2/5  " gives "2/5". With no blank after it, the
  // length handed to substr is huge and substr stops at the end of the row.
  return line.substr(from, line.find(' ', from) - from);
}

// Compared as a whole, so one failed check prints position and fields together through the stream
// operator below.
struct RecordShown {
  std::string position, net_id, net_sub, comment;
  friend bool operator==(const RecordShown&, const RecordShown&) = default;
  friend std::ostream& operator<<(std::ostream& out, const RecordShown& r) {
    return out << r.position << " [" << r.net_id << "|" << r.net_sub << "|" << r.comment << "]";
  }
};

RecordShown Shown(const ui::Screen& screen) {
  return {PositionShown(screen), FieldShown(screen, 10), FieldShown(screen, 11), FieldShown(screen, 12)};
}

// While Net ID is being edited a value of 0 shows as an empty field.
RecordShown ShownAs(const std::string& position, const NetSubRecord& r) {
  // Holds just for screens taken with the cursor in Net ID. Once that field is left, a stored 0 is
  // drawn as "0".
  return {position, r.NetId == 0 ? "" : ui::NumberText(r.NetId), std::string(r.NetSub.view()),
          std::string(r.Comment.view())};
}

std::vector<std::uint8_t> BytesOf(const std::vector<NetSubRecord>& records) {
  return BytesOfRecords(records);
}

TEST(EditNetSubs, DrawsTheWindowOnABlankNewRecord) {
  NetSubScreenFixture f({});
  f.terminal.Push(key::kEsc);
  // A start of -1 opens the blank new record behind the stored ones.
  netsubs::EditNetSubs(f.toolkit, -1);

  const ui::Screen& s = f.terminal.snapshots().at(0);
  EXPECT_EQ(RowText(s, 6, 18, 60), glyph::Run(glyph::kShade) + glyph::Run(glyph::kUpperHalfBlock, 42));
  // The title is 23 characters in a window 42 wide, so 19 blanks remain and the odd one goes to
  // the left.
  EXPECT_EQ(RowText(s, 7, 19, 60), std::string(10, ' ') + "Korvanta Tessaringovale" + std::string(9, ' '));
  EXPECT_EQ(RowText(s, 8, 32, 47), "  Record # 0/0  ");
  EXPECT_EQ(RowText(s, 9, 19, 60), glyph::Run(glyph::kHorizontalLine, 42));
  EXPECT_EQ(RowText(s, 10, 19, 29), "    Net ID ");
  EXPECT_EQ(RowText(s, 11, 19, 29), "   Net Sub ");
  EXPECT_EQ(RowText(s, 12, 19, 29), "   Comment ");
  EXPECT_EQ(RowText(s, 17, 18, 59), glyph::Run(glyph::kShade, 42));
  for (int row = 7; row <= 17; ++row)
    EXPECT_EQ(s.At(18, row), (ui::Cell{glyph::kShade, ui::kDarkGrey, ui::kBlack})) << row;
  // The shadow lies one column left of the window and one row below it. The cell under the
  // window's right edge and the one left of its top row are outside the shadow and keep the
  // background's colours.
  EXPECT_EQ(s.At(60, 17), (ui::Cell{glyph::kShade, ui::kWhite, ui::kBlue}));
  EXPECT_EQ(s.At(18, 6), (ui::Cell{glyph::kShade, ui::kWhite, ui::kBlue}));
  EXPECT_EQ(RowText(s, 25, 3, 78),
            glyph::Run(glyph::kUpArrow) + glyph::Run(glyph::kDownArrow) +
                " keys move bar. <F2> saves,<F10> save & quit. <PgUp>,<PgDn> change record ");
  EXPECT_EQ(s.At(3, 25).fg, ui::kWhite);
  EXPECT_EQ(s.At(3, 25).bg, ui::kBlue);
  // Net ID is being edited: an empty field in the field colours, the cursor in it.
  EXPECT_EQ(s.At(30, 10), (ui::Cell{' ', ui::kWhite, ui::kLightGrey}));
  EXPECT_EQ(s.cursor.row, 10);
  EXPECT_EQ(s.cursor.column, 30);
  // Records are numbered from 0, and a new record shows the number it would get: 0/0 in an empty
  // list, 5/5 behind five stored records, whose last one is 4/5.
  EXPECT_EQ(Shown(s), (RecordShown{"0/0", "", "", ""}));
}

TEST(EditNetSubs, EscGivesTheScreenBackButLeavesItsHelpLine) {
  NetSubScreenFixture f({});
  // A copy, because the toolkit goes on drawing into the screen this returns.
  const ui::Screen before = f.toolkit.screen();
  f.terminal.Push(key::kEsc);
  netsubs::EditNetSubs(f.toolkit, -1);
  const ui::Screen& after = f.toolkit.screen();
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowText(after, row), RowText(before, row)) << row;
  EXPECT_EQ(after.cursor, before.cursor);
  EXPECT_EQ(RowText(after, 25, 4, 19), glyph::Run(glyph::kDownArrow) + " keys move bar.");
  EXPECT_EQ(f.toolkit.OpenWindowCount(), 0);
  // Leaving the new record with Esc appends nothing, not even a blank record.
  EXPECT_TRUE(f.FileBytes().empty());
}

TEST(EditNetSubs, AnEmptyFileBeepsAtBothEndsAndSavesBlankRecords) {
  NetSubScreenFixture f({});
  f.terminal.Push({key::kPgUp, key::kPgDn, key::kF2, key::kF10});
  netsubs::EditNetSubs(f.toolkit, -1);

  EXPECT_EQ(f.terminal.beeps(), (std::vector{kEndBeep, kEndBeep}));
  const auto& shots = f.terminal.snapshots();
  ASSERT_EQ(shots.size(), 4u);
  // The waits for PgUp, PgDn and F2: neither page key has moved, as an empty list has no record on
  // either side.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(PositionShown(shots[i]), "0/0") << i;
  EXPECT_EQ(Shown(f.terminal.ScreenAtKey(key::kF10)), (RecordShown{"1/1", "", "", ""}));
  // F2 appends a blank record and moves to 1/1, then F10 appends a second one before it quits.
  // That makes two records of 163 zero bytes.
  EXPECT_EQ(f.FileBytes(), std::vector<std::uint8_t>(2 * 163, 0));
}

TEST(EditNetSubs, PagesThroughFiveRecords) {
  const auto five = NumberedNetSubs(5);
  NetSubScreenFixture f(five);
  f.terminal.Type("42\tTyped");
  f.terminal.Push({key::kPgUp, key::kPgDn, key::kPgDn, key::kEsc});
  netsubs::EditNetSubs(f.toolkit, -1);

  const ScriptedTerminal& t = f.terminal;
  // Eight typed characters, the tab among them, and four pushed keys: one snapshot each.
  ASSERT_EQ(t.snapshots().size(), 12u);
  EXPECT_EQ(Shown(t.snapshots()[0]), (RecordShown{"5/5", "", "", ""}));
  EXPECT_EQ(Shown(t.ScreenAtKey(key::kPgUp)), (RecordShown{"5/5", "42", "Typed", ""}));
  // PgUp from the new record drops what was typed there.
  EXPECT_EQ(Shown(t.ScreenAtKey(key::kPgDn, 1)), ShownAs("4/5", five[4]));
  // The wait for the second PgDn shows what the first one did, which was to go from record 4 to an
  // empty new record. The second has nowhere to go and gives the one beep expected below.
  EXPECT_EQ(Shown(t.ScreenAtKey(key::kPgDn, 2)), (RecordShown{"5/5", "", "", ""}));
  EXPECT_EQ(Shown(t.ScreenAtKey(key::kEsc)), (RecordShown{"5/5", "", "", ""}));
  EXPECT_EQ(f.terminal.beeps(), (std::vector{kEndBeep}));
  EXPECT_EQ(f.FileBytes(), BytesOf(five));
}

TEST(EditNetSubs, PageKeysWriteTheRecordBackWithTheFieldBeingTyped) {
  auto five = NumberedNetSubs(5);
  NetSubScreenFixture f(five);
  // To record 3, add to its Net Sub, and PgUp while still in that field.
  f.terminal.Push({key::kPgUp, key::kPgUp, key::kTab});
  f.terminal.Type("!");
  // PgUp leaves record 3 and must save it, and PgDn then comes back to it, so the last snapshot
  // shows the record as it was read again.
  f.terminal.Push({key::kPgUp, key::kPgDn, key::kEsc});
  netsubs::EditNetSubs(f.toolkit, -1);

  five[3].NetSub.Assign("Sub 3!");
  EXPECT_EQ(f.FileBytes(), BytesOf(five));
  EXPECT_EQ(Shown(f.terminal.snapshots().back()), ShownAs("3/5", five[3]));
}

TEST(EditNetSubs, F2SavesAndMovesOn) {
  auto five = NumberedNetSubs(5);
  NetSubScreenFixture f(five);
  f.terminal.Push({key::kPgUp, key::kPgUp, key::kPgUp, key::kDown, key::kDown});
  f.terminal.Type("?");
  f.terminal.Push(key::kF2);  // on record 2: written, record 3 comes up as stored
  f.terminal.Push({key::kPgDn, key::kPgDn});
  f.terminal.Type("7\tSeven\tc");
  f.terminal.Push({key::kF2, key::kF10});  // a new record appended, then an untouched one
  netsubs::EditNetSubs(f.toolkit, -1);

  EXPECT_EQ(Shown(f.terminal.ScreenAtKey(key::kPgDn)), ShownAs("3/5", five[3]));
  EXPECT_EQ(Shown(f.terminal.snapshots().back()), (RecordShown{"6/6", "", "", ""}));
  five[2].Comment.Assign("Comment 2?");
  five.push_back(MakeNetSub(7, "Seven", "c"));
  // F10 saves the record on show even if nothing was typed in it, so the list ends with a blank
  // seventh record.
  five.push_back(MakeNetSub(0, "", ""));
  EXPECT_EQ(f.FileBytes(), BytesOf(five));
}

TEST(EditNetSubs, EscAndTheRightButtonLeaveWithoutWritingTheRecord) {
  for (const ui::KeyCode leave : {key::kEsc, key::kRightButton}) {
    auto five = NumberedNetSubs(5);
    NetSubScreenFixture f(five);
    f.terminal.Push({key::kPgUp, key::kTab});
    f.terminal.Type("changed");
    f.terminal.Push(key::kPgUp);  // record 4 written with the change
    f.terminal.Push(key::kTab);
    f.terminal.Type("lost");
    f.terminal.Push(leave);
    netsubs::EditNetSubs(f.toolkit, -1);

    // The leaving key was the last in the queue, so the editor read every key and did not stop
    // before it.
    EXPECT_EQ(f.terminal.KeysLeft(), 0u);
    EXPECT_EQ(f.toolkit.OpenWindowCount(), 0);
    five[4].NetSub.Assign("Sub 4changed");
    EXPECT_EQ(f.FileBytes(), BytesOf(five)) << int{leave};
  }
}

// Each case: the keys pressed in the fields of a new record, and the row of the field
// being edited at each wait (10 Net ID, 11 Net Sub, 12 Comment).
TEST(EditNetSubs, MovesBetweenFieldsAndWraps) {
  struct Case {
    std::vector<ui::KeyCode> keys;
    // One entry more than there are keys, because the Esc pushed after them is waited for too and
    // shows where the last key led.
    std::vector<int> rows;
  };
  // Enter, Tab, Down, mouse down and the left button go forward and wrap from row 12 to 10. Up and
  // mouse up go back and wrap from 10 to 12. Ctrl-PgUp, Ctrl-PgDn and Shift-Tab leave the cursor
  // where it is.
  const std::vector<Case> cases = {
      {{key::kEnter, key::kEnter, key::kEnter}, {10, 11, 12, 10}},
      {{key::kTab, key::kDown, key::kMouseDown, key::kLeftButton}, {10, 11, 12, 10, 11}},
      {{key::kUp, key::kMouseUp, key::kUp}, {10, 12, 11, 10}},
      {{key::kTab, key::kCtrlPgUp, key::kCtrlPgDn}, {10, 11, 11, 11}},
      {{key::kShiftTab}, {10, 10}},
  };
  for (const Case& c : cases) {
    NetSubScreenFixture f({});
    for (ui::KeyCode k : c.keys) f.terminal.Push(k);
    f.terminal.Push(key::kEsc);
    netsubs::EditNetSubs(f.toolkit, -1);
    std::vector<int> rows;
    for (const ui::Screen& s : f.terminal.snapshots()) rows.push_back(s.cursor.row);
    EXPECT_EQ(rows, c.rows) << int{c.keys[0]};
    EXPECT_TRUE(f.FileBytes().empty());
  }
}

TEST(EditNetSubs, ShiftTabIsRefusedWithTheFieldBeep) {
  NetSubScreenFixture f({});
  f.terminal.Push({key::kShiftTab, key::kEsc});
  netsubs::EditNetSubs(f.toolkit, -1);
  EXPECT_EQ(f.terminal.beeps(), (std::vector{kRefusalBeep}));
}

TEST(EditNetSubs, RefusesANetIdOutOfRangeUntilItIsMended) {
  NetSubScreenFixture f({});
  f.terminal.Type("300");
  // Enter tries to leave the field with 300 in it, which brings up the message. The x is the key
  // that closes it and must not end up in the field.
  f.terminal.Push({key::kEnter, 'x'});
  f.terminal.Push({key::kBackspace, key::kBackspace, key::kBackspace});
  f.terminal.Type("25");
  f.terminal.Push(key::kF10);
  netsubs::EditNetSubs(f.toolkit, -1);

  const ui::Screen& message = f.terminal.ScreenAtKey('x');
  EXPECT_EQ(RowText(message, 11, 11, 68), " Error! Value must be in the range 0 to 255 - press a key ");
  EXPECT_EQ(message.At(11, 11).fg, ui::kLightRed);
  EXPECT_EQ(message.At(11, 11).bg, ui::kBlack);
  const ui::Screen& after_message = f.terminal.ScreenAtKey(key::kBackspace);
  EXPECT_EQ(after_message.cursor.row, 10);  // back in Net ID
  // The message covered this row from column 11. Up to the end of the label it has to look as it
  // did before the first key.
  EXPECT_EQ(RowText(after_message, 11, 11, 29), RowText(f.terminal.snapshots().at(0), 11, 11, 29));
  EXPECT_EQ(f.terminal.beeps(), (std::vector{kRefusalBeep}));
  EXPECT_EQ(f.FileBytes(), BytesOf({MakeNetSub(25, "", "")}));
}

TEST(EditNetSubs, NetIdKeepsItsValueWhenEmptiedAndShowsZeroOnceLeft) {
  struct Case {
    std::vector<ui::KeyCode> keys;
    std::uint8_t stored;
    std::string shown_after;
  };
  // Emptying the field is not the same as entering 0: the first case keeps the stored 9, the
  // second replaces it by 0. The third enters the highest value the field takes.
  const std::vector<Case> cases = {
      {{key::kAltD}, 9, "9"},
      {{key::kBackspace, '0'}, 0, "0"},
      {{key::kBackspace, '2', '5', '5'}, 255, "255"},
  };
  for (const Case& c : cases) {
    NetSubScreenFixture f({MakeNetSub(9, "Nine", "")});
    f.terminal.Push(key::kPgUp);
    for (ui::KeyCode k : c.keys) f.terminal.Push(k);
    // Tab leaves Net ID, so the last snapshot, taken at the wait for F10, shows the value in the
    // colours of a field not being edited.
    f.terminal.Push({key::kTab, key::kF10});
    netsubs::EditNetSubs(f.toolkit, -1);

    const ui::Screen& last = f.terminal.snapshots().back();
    // Padded to four cells, so digits left over from a longer value would be noticed.
    EXPECT_EQ(RowText(last, 10, 30, 33), (c.shown_after + "    ").substr(0, 4)) << c.shown_after;
    EXPECT_EQ(last.At(30, 10).fg, ui::kLightGrey);
    EXPECT_EQ(last.At(33, 10).bg, ui::kBlue);
    EXPECT_EQ(f.FileBytes(), BytesOf({MakeNetSub(c.stored, "Nine", "")})) << c.shown_after;
  }
}

TEST(EditNetSubs, ALongStoredStringIsShownInFullAndCutWhenEntered) {
  const std::string long_sub(45, 'S');
  const std::string long_comment = std::string(30, 'c') + "0123456789";
  NetSubScreenFixture f({MakeNetSub(1, long_sub, long_comment)});
  // Tab enters Net Sub and PgDn writes the record back. Esc in place of PgDn would drop the cut
  // and leave nothing to check in the file.
  f.terminal.Push({key::kPgUp, key::kTab, key::kPgDn, key::kEsc});
  netsubs::EditNetSubs(f.toolkit, -1);

  const ui::Screen& stored = f.terminal.ScreenAtKey(key::kTab);
  EXPECT_EQ(RowText(stored, 11, 30, 74), long_sub);
  EXPECT_EQ(RowText(stored, 12, 30, 69), long_comment);
  const ui::Screen& entered = f.terminal.ScreenAtKey(key::kPgDn);
  EXPECT_EQ(RowText(entered, 11, 30, 59), std::string(30, 'S'));
  EXPECT_EQ(entered.At(59, 11).bg, ui::kLightGrey);

  // Only the entered field is cut, and only its length byte and characters are rewritten.
  const auto bytes = f.FileBytes();
  ASSERT_EQ(bytes.size(), 163u);
  EXPECT_EQ(bytes[1], 30);
  // A record is one byte of Net ID, then Net Sub as a length byte and 80 characters, then Comment
  // in the same form. Net Sub's characters start at offset 2, and all 45 are still there although
  // the length now says 30.
  EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + 47), long_sub);
  // Offset 82 is 1 + 81, the length byte of Comment. That field was not entered and keeps its 40.
  EXPECT_EQ(bytes[82], 40);
}

TEST(EditNetSubs, ALongStringLeavesNothingBehindTheClosedWindow) {
  NetSubScreenFixture f({MakeNetSub(1, std::string(50, 'S'), std::string(45, 'c'))});
  const ui::Screen before = f.toolkit.screen();
  f.terminal.Push({key::kPgUp, key::kEsc});
  netsubs::EditNetSubs(f.toolkit, -1);
  // Makes sure the text really ran past the window, which ends at column 60. Fifty characters from
  // column 30 reach column 79; without that the comparison below would prove nothing.
  ASSERT_EQ(RowText(f.terminal.ScreenAtKey(key::kEsc), 11, 61, 79), std::string(19, 'S'));
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(f.toolkit.screen().At(column, row), before.At(column, row)) << column << "," << row;
}

TEST(EditNetSubs, CutsThePositionTextToElevenCharacters) {
  NetSubScreenFixture f({});
  std::filesystem::resize_file("netsubs.dat", 163u * 123456u);  // sparse: no disk to speak of
  f.terminal.Push(key::kEsc);
  netsubs::EditNetSubs(f.toolkit, -1);
  // In full the position would be "123456/123456", 13 characters. Eleven of them are left, with
  // the two blanks on each side kept.
  EXPECT_EQ(RowText(f.terminal.snapshots()[0], 8, 28, 51), "  Record # 123456/1234  ");
}

TEST(EditNetSubs, AStartInTheFileOpensThatRecord) {
  const auto five = NumberedNetSubs(5);
  // Record 2 exists and is opened. Start 9 is past the five stored records and gives the new
  // record, 5/5.
  for (const auto& [start, position] : {std::pair<int, std::string>{2, "2/5"}, {9, "5/5"}}) {
    NetSubScreenFixture f(five);
    f.terminal.Push(key::kEsc);
    netsubs::EditNetSubs(f.toolkit, start);
    const NetSubRecord expected = start < 5 ? five[start] : MakeNetSub(0, "", "");
    EXPECT_EQ(Shown(f.terminal.snapshots()[0]), ShownAs(position, expected));
  }
}

// A save that fails is shown and keeps the record; nothing moves on.
TEST(EditNetSubs, AFailedSaveSaysSoAndStaysOnTheRecord) {
  for (const ui::KeyCode save : {key::kF2, key::kF10}) {
    NetSubScreenFixture f({});
    std::filesystem::remove("netsubs.dat");
    // A directory of the list's name cannot be opened for writing whoever runs the test, which
    // file permissions would not ensure for root.
    std::filesystem::create_directory("netsubs.dat");
    const bool monochrome = save == key::kF10;
    f.terminal.SetMonochrome(monochrome);
    const ui::Screen before = f.toolkit.screen();
    f.terminal.Type("12\tKept");
    f.terminal.Push({save, 'x', key::kEsc});
    netsubs::EditNetSubs(f.toolkit, -1);

    // Seven typed characters, the save key, x and Esc. That Esc was still read shows that a failed
    // F10 does not quit the editor.
    ASSERT_EQ(f.terminal.snapshots().size(), 10u) << int{save};
    const ui::Screen& message = f.terminal.ScreenAtKey('x');
    EXPECT_EQ(RowText(message, 25, 18, 62), "Record not saved: access denied - press a key");
    EXPECT_EQ(message.At(18, 25).fg, monochrome ? ui::kWhite : ui::kLightRed);
    EXPECT_EQ(message.At(18, 25).bg, ui::kBlack);
    EXPECT_EQ(f.terminal.beeps(), (std::vector{kEndBeep}));
    const ui::Screen& after_message = f.terminal.ScreenAtKey(key::kEsc);
    EXPECT_EQ(Shown(after_message), (RecordShown{"0/0", "12", "Kept", ""}));
    EXPECT_EQ(RowText(after_message, 25), RowText(f.terminal.snapshots()[0], 25));
    EXPECT_EQ(f.toolkit.OpenWindowCount(), 0);
    EXPECT_EQ(RowText(f.toolkit.screen(), 10), RowText(before, 10));
  }
}

// Sparse files at the limit of the signed 32-bit record numbers: one of exactly INT32_MAX
// records, whose new record could never be counted, and one of a record more, where the
// count stops at INT32_MAX though a record is stored there. Neither gets a record written
// at INT32_MAX; the record before it still saves, and nothing steps past the limit.
TEST(EditNetSubs, AtTheRecordNumberLimitTheNewRecordIsRefusedAndKept) {
  netsubs::NetSubList list;
  // Kept in 64 bits so that kLimit + 1 below does not overflow.
  constexpr std::int64_t kLimit = INT32_MAX;
  for (const std::int64_t records : {kLimit, kLimit + 1}) {
    NetSubScreenFixture f({});
    std::filesystem::resize_file("netsubs.dat", 163u * static_cast<std::uintmax_t>(records));
    const NetSubRecord last = MakeNetSub(77, "Last", "stored");
    // Puts a recognisable record at the very end of the sparse file: number INT32_MAX - 1 in the
    // first round, INT32_MAX in the second.
    netsubs::WriteNetSub(list, static_cast<std::int32_t>(records - 1), last);
    f.terminal.Type("9\tNine");
    f.terminal.Push({key::kF2, 'x'});          // refused on the new record
    f.terminal.Push({key::kPgUp, key::kTab});  // to record INT32_MAX - 1
    f.terminal.Type("!");
    f.terminal.Push({key::kF2, key::kF10, 'x', key::kEsc});  // saved, then refused at the limit
    netsubs::EditNetSubs(f.toolkit, -1);

    const auto& shots = f.terminal.snapshots();
    const std::string message = "Record not saved: record number limit reached - press a key";
    const auto refusals = std::count_if(shots.begin(), shots.end(), [&](const ui::Screen& s) {
      // The message stands on the screen during the wait for x alone, so each refusal is counted
      // once.
      return RowText(s, 25).find(message) != std::string::npos;
    });
    EXPECT_EQ(refusals, 2) << records;
    // Ten digits and the slash already fill the eleven characters of the position text, so the
    // count after it is cut off.
    EXPECT_EQ(Shown(f.terminal.ScreenAtKey(key::kPgUp)), (RecordShown{"2147483647/", "9", "Nine", ""}))
        << "the typed record is kept";
    EXPECT_EQ(f.terminal.KeysLeft(), 0u);
    EXPECT_EQ(std::filesystem::file_size("netsubs.dat"), 163u * static_cast<std::uintmax_t>(records));

    NetSubRecord stored;
    netsubs::ReadNetSub(list, static_cast<std::int32_t>(records - 1), stored);
    const NetSubRecord expected_last =
        records == kLimit ? MakeNetSub(77, "Last!", "stored") : last;  // the one at INT32_MAX is untouched
    EXPECT_EQ(stored.NetId, expected_last.NetId) << records;
    EXPECT_EQ(stored.NetSub.view(), expected_last.NetSub.view()) << records;
    // In the longer file record INT32_MAX - 1 lies in the sparse part and reads as zeros, so its
    // Net Sub was empty before the "!" was typed.
    if (records > kLimit) {
      netsubs::ReadNetSub(list, INT32_MAX - 1, stored);
      EXPECT_EQ(stored.NetSub.view(), "!") << "record INT32_MAX - 1 saved with what was typed";
    }
    std::filesystem::remove("netsubs.dat");
  }
}

// Another instance reading the list: the save is refused as a sharing violation, the typing
// kept, and the list left as it was.
TEST(EditNetSubs, ASaveWhileAnotherInstanceHoldsTheListIsNotMadeAndTheTypingKept) {
  NetSubScreenFixture f({testing_support::MakeNetSub(1, "One", "")});
  const auto before = f.FileBytes();
  testing_support::LockHolder other("netsubs.dat", dos::RecordFile::Mode::kReadOnly);
  ASSERT_TRUE(other.holding());
  f.terminal.Type("12\tKept");
  f.terminal.Push({key::kF2, 'x', key::kEsc});
  netsubs::EditNetSubs(f.toolkit, -1);

  const auto& shots = f.terminal.snapshots();
  ASSERT_EQ(shots.size(), 10u);
  // Snapshot 8 is the wait for x, after seven typed characters and F2. Snapshot 9 is the wait for
  // Esc, with the message gone.
  EXPECT_EQ(RowText(shots[8], 25, 16, 64), "Record not saved: sharing violation - press a key");
  EXPECT_EQ(Shown(shots[9]), (RecordShown{"1/1", "12", "Kept", ""}));
  EXPECT_EQ(f.FileBytes(), before);
}

// Two editors adding a record at once: each record is kept, the one saved second after
// the other's.
TEST(EditNetSubs, ANewRecordIsAddedAfterOneThatAnotherInstanceAddedMeanwhile) {
  netsubs::NetSubList list;
  NetSubScreenFixture f({testing_support::MakeNetSub(1, "One", "")});
  f.terminal.Type("12\tMine");
  f.terminal.Push(key::kF2);
  // "12\tMine" takes seven reads, so the eighth is the F2. By then the editor has counted one
  // record, and a save at that old number would overwrite "Theirs".
  f.terminal.BeforeRead(8, [&] {  // the F2, another instance adding a record meanwhile
    ASSERT_TRUE(netsubs::WriteNetSub(list, 1, testing_support::MakeNetSub(2, "Theirs", "")).ok());
  });
  f.terminal.Push(key::kEsc);
  netsubs::EditNetSubs(f.toolkit, -1);

  EXPECT_EQ(f.FileBytes(), testing_support::BytesOfRecords({testing_support::MakeNetSub(1, "One", ""),
                                                            testing_support::MakeNetSub(2, "Theirs", ""),
                                                            testing_support::MakeNetSub(12, "Mine", "")}));
  EXPECT_EQ(Shown(f.terminal.snapshots().back()).position, "3/3");
}

using testing_support::FileSizeLimit;

TEST(EditNetSubs, AFullDiskKeepsTheNewRecordWhileStoredOnesStillSave) {
  auto five = NumberedNetSubs(5);
  NetSubScreenFixture f(five);
  {
    // The limit is the size the list already has, 815 bytes: rewriting a stored record fits and a
    // sixth does not. It lasts for this block, so the checks below run without it.
    FileSizeLimit full(5 * 163);
    f.terminal.Type("8\tEight");
    f.terminal.Push({key::kF2, 'x'});  // refused: no room for a sixth record
    f.terminal.Push({key::kPgUp, key::kTab});
    f.terminal.Type("+");
    f.terminal.Push({key::kPgDn, key::kEsc});  // record 4 is rewritten in place
    netsubs::EditNetSubs(f.toolkit, -1);
  }
  const auto& shots = f.terminal.snapshots();
  const auto message = std::find_if(shots.begin(), shots.end(), [](const ui::Screen& s) {
    return RowText(s, 25).find("Record not saved: disk write error - press a key") != std::string::npos;
  });
  // Stops the test if the message never came, since the next line steps on from the snapshot
  // found.
  ASSERT_NE(message, shots.end());
  EXPECT_EQ(Shown(*(message + 1)), (RecordShown{"5/5", "8", "Eight", ""}));
  EXPECT_EQ(Shown(shots.back()), (RecordShown{"5/5", "", "", ""}));
  five[4].NetSub.Assign("Sub 4+");
  EXPECT_EQ(f.FileBytes(), BytesOf(five));
}

}  // namespace
