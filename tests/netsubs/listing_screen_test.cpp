// SPDX-License-Identifier: MIT
#include "netsubs/listing_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/netsubs/netsub_screen_fixture.h"
#include "tests/support/lock_holder.h"
#include "ui/screen_glyphs.h"

namespace {

using testing_support::NetSubScreenFixture;
using testing_support::NumberedNetSub;
using testing_support::NumberedNetSubs;
using testing_support::RowText;
using testing_support::VisibleText;
namespace key = ui::key;
namespace glyph = ui::glyph;

// What list line `row` must show for record k: NetId from column 5, NetSub from 9,
// Comment from 39, within the list area's columns 4 to 77.
std::string ExpectedLine(int k) {
  const netsubs::NetSubRecord record = NumberedNetSub(k);
  // The 74 blanks stand for columns 4 to 77, so a column's index is the column less 4: NetId
  // starts at index 1, NetSub at 5, Comment at 35.
  std::string line(74, ' ');
  testing_support::Place(line, 4, 5, ui::NumberText(record.NetId));
  testing_support::Place(line, 4, 9, record.NetSub.view());
  testing_support::Place(line, 4, 39, record.Comment.view());
  return line;
}

// The page shown starts with record `first`; the lines after the last record are blank.
void ExpectPage(const ui::Screen& screen, int first, int count, const std::string& context) {
  // Ten lines hold records and the eleventh, row 18, must be blank even when more records follow.
  // With first 10 and count 15, rows 8 to 12 show records 10 to 14 and rows 13 to 18 are blank.
  for (int line = 1; line <= 11; ++line) {
    const int k = first + line - 1;
    const int row = 7 + line;
    const std::string expected = line <= 10 && k < count ? ExpectedLine(k) : std::string(74, ' ');
    EXPECT_EQ(VisibleText(screen, row, 4, 77), expected) << context << ", row " << row;
  }
}

TEST(ListNetSubs, DrawsTheFrameHeadingRuleAndHelpLine) {
  NetSubScreenFixture f(NumberedNetSubs(1));
  // Keys are queued before the call because ListNetSubs returns only when it has read the key that
  // ends it. Each wait for a key leaves one snapshot.
  f.terminal.Push(key::kEsc);
  netsubs::ListNetSubs(f.toolkit);

  ASSERT_EQ(f.terminal.snapshots().size(), 1u);
  const ui::Screen& s = f.terminal.snapshots()[0];
  EXPECT_EQ(RowText(s, 5, 3, 78), glyph::Run(glyph::kFullBlock, 76));
  EXPECT_EQ(RowText(s, 19, 3, 78), glyph::Run(glyph::kFullBlock, 76));
  for (int row = 6; row <= 18; ++row) {
    EXPECT_EQ(s.At(3, row).ch, glyph::kFullBlock) << row;
    EXPECT_EQ(s.At(78, row).ch, glyph::kFullBlock) << row;
  }
  // The widths add up to the 74 columns inside the frame: 4 + 1 + 10 + 23 + 7 + 29. That puts the
  // vertical line in column 8 and "Comment" in column 42; the branch in the rule below also falls
  // in column 8, so the two join.
  EXPECT_EQ(RowText(s, 6, 4, 77), "  # " + glyph::Run(glyph::kVerticalLine) + "   Net Sub" +
                                      std::string(23, ' ') + "Comment" + std::string(29, ' '));
  EXPECT_EQ(RowText(s, 7, 4, 77), glyph::Run(glyph::kHorizontalLine, 4) + glyph::Run(glyph::kUpwardBranch) +
                                      glyph::Run(glyph::kHorizontalLine, 69));
  EXPECT_EQ(RowText(s, 25, 3, 78),
            "   Press any key for next page, <PgUp> for Previous page, <ESC> to Abort    ");
  // The help line covers columns 3 to 78 only, so the shade to its left must still be there.
  EXPECT_EQ(RowText(s, 25, 1, 2), glyph::Run(glyph::kShade, 2));
  struct Colour {
    int column, row, fg;
  };
  // One cell each of the frame, the heading, the rule and the help line must have foreground 15;
  // the first cells of the three record columns on row 8 must have 7.
  for (const Colour c :
       {Colour{3, 5, 15}, {42, 6, 15}, {8, 7, 15}, {40, 25, 15}, {5, 8, 7}, {9, 8, 7}, {39, 8, 7}}) {
    EXPECT_EQ(s.At(c.column, c.row).fg, c.fg) << c.column << "," << c.row;
    EXPECT_EQ(s.At(c.column, c.row).bg, ui::kBlue) << c.column << "," << c.row;
  }
  EXPECT_EQ(s.cursor.shape, ui::CursorShape::kHidden);
  ExpectPage(s, 0, 1, "one record");
}

TEST(ListNetSubs, GivesBackTheScreenUnderTheWindowAndTheCursor) {
  NetSubScreenFixture f(NumberedNetSubs(3));
  const ui::Screen before = f.toolkit.screen();
  // Three records fill less than one page, so a single key already ends the listing.
  f.terminal.Push('x');
  netsubs::ListNetSubs(f.toolkit);

  const ui::Screen& after = f.toolkit.screen();
  // RowText compares characters alone; the cell compared after the loop brings in the colours. Row
  // 25, where the help line is written, is left out.
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowText(after, row), RowText(before, row)) << row;
  EXPECT_EQ(after.At(10, 10), before.At(10, 10));
  EXPECT_EQ(after.cursor.shape, ui::CursorShape::kUnderline);
  EXPECT_EQ(f.toolkit.OpenWindowCount(), 0);
}

// Strings longer than their columns run over the frame into columns 79 and 80. The next
// page shows nothing of them, and closing gives back what they covered.
TEST(ListNetSubs, TailsOfLongStringsGoWithTheirPage) {
  auto records = NumberedNetSubs(12);
  // NetSub starts in column 9, so 75 characters would reach column 83: they cover the frame in
  // column 78 and both columns right of it. The 45 characters of record 3's comment, from column
  // 39, reach just as far. The two records stand on rows 8 and 11.
  records[0] = testing_support::MakeNetSub(1, std::string(75, 'S'), "short");
  records[3] = testing_support::MakeNetSub(2, "short", std::string(45, 'c'));
  NetSubScreenFixture f(records);
  const ui::Screen before = f.toolkit.screen();
  // Twelve records make two pages. The four waits show page one, page two, page one again and page
  // two again, so the second 'x' is read on the first page and both PgUp and Esc on the second.
  f.terminal.Push({'x', key::kPgUp, 'x', key::kEsc});
  netsubs::ListNetSubs(f.toolkit);

  ASSERT_EQ(f.terminal.snapshots().size(), 4u);
  const ui::Screen& first_page = f.terminal.ScreenAtKey('x');
  EXPECT_EQ(RowText(first_page, 8, 78, 80), "SSS");
  EXPECT_EQ(RowText(first_page, 11, 78, 80), "ccc");
  EXPECT_EQ(RowText(f.terminal.ScreenAtKey('x', 2), 11, 78, 80), "ccc")
      << "the first page again, tails and all";
  for (const ui::Screen* second_page :
       {&f.terminal.ScreenAtKey(key::kPgUp), &f.terminal.ScreenAtKey(key::kEsc)})
    for (int row = 8; row <= 17; ++row) {
      // The frame cell must be drawn anew, while columns 79 and 80 must show what lay there before
      // the window opened.
      EXPECT_EQ(second_page->At(78, row), (ui::Cell{glyph::kFullBlock, ui::kWhite, ui::kBlue})) << row;
      for (int column = 79; column <= 80; ++column)
        EXPECT_EQ(second_page->At(column, row), before.At(column, row)) << column << "," << row;
    }
  // Whole cells are compared here, colours included, so a tail given back in the wrong colour
  // fails too.
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(f.toolkit.screen().At(column, row), before.At(column, row)) << column << "," << row;
}

TEST(ListNetSubs, AnEmptyFileEndsOnTheFirstKeyWhateverItIs) {
  for (const ui::KeyCode first : {key::kEsc, key::kPgUp, ui::KeyCode{'x'}, key::kMouseDown, key::kRepaint}) {
    NetSubScreenFixture f({});
    f.terminal.Push(first);
    netsubs::ListNetSubs(f.toolkit);
    ASSERT_EQ(f.terminal.snapshots().size(), 1u) << int{first};
    ExpectPage(f.terminal.snapshots()[0], 0, 0, "empty file");
  }
}

// Each case: a file of `count` records, the keys pressed, and the first record of the
// page shown at each wait. The listing must end exactly when the keys run out.
struct PagingCase {
  int count;
  // Each wait reads one key, so keys and page_starts have the same length in a case.
  std::vector<ui::KeyCode> keys;
  std::vector<int> page_starts;
};

TEST(ListNetSubs, PagesForwardOnAnyKeyAndBackOnPgUp) {
  const std::vector<PagingCase> cases = {
      {10, {'x'}, {0}},
      {10, {key::kPgUp, key::kEnter}, {0, 0}},
      {11, {'x', 'x'}, {0, 10}},
      {11, {'x', key::kPgUp, key::kEsc}, {0, 10, 0}},
      {25, {key::kMouseUp, key::kLeftButton, key::kPgUp, 'x', 'x'}, {0, 10, 20, 10, 20}},
      {25, {'x', key::kEsc}, {0, 10}},
      // Ctrl-L, on which the terminal repaints, is any key here too.
      {10, {key::kRepaint}, {0}},
      {25, {key::kRepaint, key::kPgUp, key::kRepaint, key::kRepaint, key::kRepaint}, {0, 10, 0, 10, 20}},
  };
  for (const PagingCase& c : cases) {
    NetSubScreenFixture f(NumberedNetSubs(c.count));
    for (ui::KeyCode k : c.keys) f.terminal.Push(k);
    netsubs::ListNetSubs(f.toolkit);
    const auto& shots = f.terminal.snapshots();
    ASSERT_EQ(shots.size(), c.page_starts.size()) << c.count << " records";
    for (std::size_t p = 0; p < shots.size(); ++p)
      ExpectPage(shots[p], c.page_starts[p], c.count,
                 std::to_string(c.count) + " records, wait " + std::to_string(p));
  }
}

// A typed letter pages on as any key does: ╔ (201, PgUp's code) does not page back, and
// ä (132, the right button's) does not leave.
TEST(ListNetSubs, TypedLettersOutsideAsciiPageOn) {
  NetSubScreenFixture f(NumberedNetSubs(25));
  for (const char32_t letter : {U'╔', U'ä', U'─'}) f.terminal.Push(ui::KeyEvent::Typed(letter));
  netsubs::ListNetSubs(f.toolkit);
  const auto& shots = f.terminal.snapshots();
  ASSERT_EQ(shots.size(), 3u);
  // Three pages start at 0, 10 and 20, one for each letter; the third letter is read on the last
  // page and ends the listing.
  for (std::size_t p = 0; p < shots.size(); ++p)
    ExpectPage(shots[p], 10 * static_cast<int>(p), 25, "wait " + std::to_string(p));
  EXPECT_EQ(f.terminal.KeysLeft(), 0u);
}

// Both list to their last record and page back from there; a counter that stopped at 255
// would end the longer list early.
TEST(ListNetSubs, ListsLongFilesToTheirLastRecord) {
  for (const int count : {255, 300}) {
    NetSubScreenFixture f(NumberedNetSubs(count));
    // Rounds up: 255 records make 26 pages, the last with five records, and 300 make exactly 30.
    const int pages = (count + 9) / 10;
    for (int p = 0; p < pages - 1; ++p) f.terminal.Push('x');
    // From the last page two PgUps go two pages back, two of the 'x' keys return to the last page,
    // and the third ends the listing.
    f.terminal.Push({key::kPgUp, key::kPgUp, 'x', 'x', 'x'});
    netsubs::ListNetSubs(f.toolkit);

    const testing_support::ScriptedTerminal& t = f.terminal;
    // The first loop pushed pages - 1 keys and the line after it five more, which gives pages + 4
    // waits.
    ASSERT_EQ(t.snapshots().size(), static_cast<std::size_t>(pages + 4)) << count;
    const int last = (pages - 1) * 10;
    ExpectPage(t.ScreenAtKey(key::kPgUp, 1), last, count, "last page");
    ExpectPage(t.ScreenAtKey(key::kPgUp, 2), last - 10, count, "one back");
    // The way to the last page used up pages - 1 'x' keys, so number `pages` is the first one read
    // after the PgUps, and number pages + 2 is the one that ends the listing.
    ExpectPage(t.ScreenAtKey('x', pages), last - 20, count, "two back");
    ExpectPage(t.ScreenAtKey('x', pages + 2), last, count, "last page again");
  }
}

TEST(ListNetSubs, ShowsTheNetIdAndNotTheRecordNumber) {
  NetSubScreenFixture f(
      {testing_support::MakeNetSub(255, "Top", "max"), testing_support::MakeNetSub(0, "", "")});
  f.terminal.Push(key::kEsc);
  netsubs::ListNetSubs(f.toolkit);
  const ui::Screen& s = f.terminal.snapshots()[0];
  // Columns 4 to 12 take in the NetId from column 5 and the start of NetSub from column 9. Ids 255
  // and 0 match no position in a file of two records, so a position shown by mistake is noticed.
  EXPECT_EQ(VisibleText(s, 8, 4, 12), " 255 Top ");
  EXPECT_EQ(VisibleText(s, 9, 4, 12), " 0       ");
}

TEST(ListNetSubs, AsksTheCountAfreshAfterEveryKey) {
  netsubs::NetSubList list;
  testing_support::ScopedTempDir dir;
  testing_support::WriteNetSubList(NumberedNetSubs(10));
  netsubs::EnsureNetSubFile(list);
  testing_support::ScriptedTerminal terminal{'x', 'x'};
  terminal.BeforeRead(1, [&] {  // records added while the first page waits
    for (int k = 10; k < 15; ++k) netsubs::WriteNetSub(list, k, NumberedNetSub(k));
  });
  ui::Toolkit toolkit(terminal);
  netsubs::ListNetSubs(toolkit);
  ASSERT_EQ(terminal.snapshots().size(), 2u);
  ExpectPage(terminal.ScreenAtKey('x', 2), 10, 15, "records added while waiting");
}

// A page is read through one open of the list, closed before the key is awaited: another
// instance can take the list while a page waits, and the next page then says that it holds
// it instead of ending the listing without a word.
TEST(ListNetSubs, AListTakenWhileAPageWaitsIsSaidSoAtTheNextPage) {
  NetSubScreenFixture f(NumberedNetSubs(15));
  std::optional<testing_support::LockHolder> sorting;
  f.terminal.BeforeRead(1, [&] {
    sorting.emplace("netsubs.dat", dos::RecordFile::Mode::kReadWrite);
    ASSERT_TRUE(sorting->holding()) << "no other open of the list while the page waits";
  });
  f.terminal.Push('x');
  f.terminal.Push('x');
  netsubs::ListNetSubs(f.toolkit);
  ASSERT_EQ(f.terminal.snapshots().size(), 2u);
  ExpectPage(f.terminal.snapshots().at(0), 0, 15, "the first page");
  EXPECT_EQ(RowText(f.terminal.snapshots().at(1), 25, 13, 66),
            "netsubs.dat is in use by another program - press a key");
  EXPECT_EQ(f.toolkit.OpenWindowCount(), 0);
}

// The listing finds the list once, when it opens: another spelling put beside it while a
// page waits (which a new search would take, being first in byte order) does not change
// what the next page reads.
TEST(ListNetSubs, PagesOnTheFileItFoundWhenItOpened) {
  NetSubScreenFixture f(NumberedNetSubs(15));
  f.terminal.BeforeRead(1, [] {
    testing_support::WriteFileBytes("NETSUBS.DAT", testing_support::BytesOfRecords(NumberedNetSubs(3)));
  });
  f.terminal.Push('x');
  f.terminal.Push('x');
  netsubs::ListNetSubs(f.toolkit);
  ASSERT_EQ(f.terminal.snapshots().size(), 2u);
  ExpectPage(f.terminal.snapshots().at(1), 10, 15, "the second page of netsubs.dat");
}

}  // namespace
