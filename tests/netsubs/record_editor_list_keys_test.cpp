// SPDX-License-Identifier: MIT
// The editor's keys beyond paging: help on F1, find on F7, go to on Ctrl-G (and #N at the
// find prompt), delete on F8. Each deals with the record left as PgDn would, and gives
// row 25 back as it found it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "netsubs/list_backup.h"
#include "netsubs/record_editor.h"
#include "tests/netsubs/netsub_screen_fixture.h"
#include "tests/support/screen_compare.h"

namespace {

using netsubs::NetSubRecord;
using testing_support::BytesOfRecords;
using testing_support::EditorShown;
using testing_support::MakeNetSub;
using testing_support::NetSubScreenFixture;
using testing_support::NumberedNetSubs;
using testing_support::Row25Says;
using testing_support::RowText;
namespace key = ui::key;

const std::pair<int, int> kRefusalBeep{500, 50};
const std::pair<int, int> kEndBeep{1400, 30};

struct Editor {
  explicit Editor(const std::vector<NetSubRecord>& records) : fixture(records) {}
  void Run() { netsubs::EditNetSubs(fixture.toolkit, -1); }
  // The records shown at each wait, "n/count Net Sub" each.
  std::vector<std::string> Positions() const {
    std::vector<std::string> shown;
    for (const ui::Screen& s : terminal.snapshots()) shown.push_back(EditorShown(s));
    return shown;
  }

  NetSubScreenFixture fixture;
  testing_support::ScriptedTerminal& terminal = fixture.terminal;
};

// Row 25 as the prompt stands: the label and what the field holds.
std::string Row25(const ui::Screen& screen) {
  std::string text = RowText(screen, 25, 3, 78);
  text.erase(0, text.find_first_not_of(' '));
  return text.erase(text.find_last_not_of(' ') + 1);
}

// Four records whose texts hold "general" in Net Sub or Comment, in either case.
std::vector<NetSubRecord> Conferences() {
  return {MakeNetSub(1, "KVN_GENERAL", "the main one"), MakeNetSub(2, "Chat", "General talk"),
          MakeNetSub(3, "Sysops", "for sysops only"), MakeNetSub(4, "kvn_general2", "")};
}

TEST(EditorFind, FindsInNetSubAndCommentInAnyCaseAndWrapsOnce) {
  struct Case {
    const char* what;
    std::vector<ui::KeyCode> keys;  // after the editor opens on the new record 4/4; Esc is added
    std::string shown;              // the record at the Esc
    std::string message;            // on row 25 at some wait, when not empty
  };
  // F7, the text typed and the keys after it.
  const auto keys = [](std::string_view text, std::vector<ui::KeyCode> after = {key::kEnter}) {
    std::vector<ui::KeyCode> k{key::kF7};
    for (const char c : text) k.push_back(static_cast<ui::KeyCode>(c));
    for (const ui::KeyCode a : after) k.push_back(a);
    return k;
  };
  auto again = [](std::vector<ui::KeyCode> k, std::vector<ui::KeyCode> more) {
    for (const ui::KeyCode m : more) k.push_back(m);
    return k;
  };
  const Case cases[] = {
      {"from the new record, the first record's Net Sub", keys("general"), "0/4 KVN_GENERAL", ""},
      {"in other case, in a Comment", keys("SYSOPS ONLY"), "2/4 Sysops", ""},
      {"F7 and Enter find the next", again(keys("general"), {key::kF7, key::kEnter}), "1/4 Chat", ""},
      {"F7 twice finds the next", again(keys("general"), {key::kF7, key::kF7, key::kF7, key::kF7}),
       "3/4 kvn_general2", ""},
      {"Alt-7 as F7", keys("chat", {key::kAlt7}), "1/4 Chat", ""},
      {"after the last match, round to the first",
       again(keys("general"), {key::kF7, key::kEnter, key::kF7, key::kEnter, key::kF7, key::kEnter}),
       "0/4 KVN_GENERAL", ""},
      {"the one match is the record itself", again(keys("chat"), {key::kF7, key::kEnter}), "1/4 Chat", ""},
      {"no match", again(keys("zzz"), {'x'}), "4/4 ", "Not found: zzz - press a key"},
      {"an empty prompt finds nothing", keys(""), "4/4 ", ""},
      {"Esc at the prompt", keys("chat", {key::kEsc}), "4/4 ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e(Conferences());
    for (const ui::KeyCode k : c.keys) e.terminal.Push(k);
    e.terminal.Push(key::kEsc);
    e.Run();

    EXPECT_EQ(e.terminal.KeysLeft(), 0u);
    EXPECT_EQ(EditorShown(e.terminal.snapshots().back()), c.shown);
    const auto& shots = e.terminal.snapshots();
    const bool said = std::any_of(shots.begin(), shots.end(), [&](const ui::Screen& s) {
      return !c.message.empty() && Row25Says(s, c.message);
    });
    EXPECT_EQ(said, !c.message.empty());
    EXPECT_TRUE(e.terminal.beeps().empty());
    EXPECT_EQ(e.fixture.FileBytes(), BytesOfRecords(Conferences()));
  }
}

TEST(EditorFind, ThePromptNamesTheTextLastFoundAndGivesRow25Back) {
  Editor e(Conferences());
  const std::string help_line = RowText(e.fixture.toolkit.screen(), 25);
  e.terminal.Push(key::kF7);
  e.terminal.Type("gen");
  e.terminal.Push({key::kEnter, key::kF7, key::kEsc, key::kEsc});
  e.Run();

  const ui::Screen& typed = e.terminal.ScreenAtKey(key::kEnter);
  EXPECT_EQ(Row25(typed), "Find: gen");
  EXPECT_EQ(typed.At(22, 25), (ui::Cell{'F', ui::kLightRed, ui::kBlack})) << "the row-25 message colours";
  EXPECT_EQ(typed.At(28, 25), (ui::Cell{'g', ui::kWhite, ui::kLightGrey})) << "a field's colours";
  EXPECT_EQ(typed.cursor.row, 25);
  EXPECT_EQ(Row25(e.terminal.ScreenAtKey(key::kEsc, 1)), "Find [gen]:") << "what Enter finds again";
  const ui::Screen& after = e.terminal.ScreenAtKey(key::kEsc, 2);
  EXPECT_EQ(RowText(after, 25), RowText(e.terminal.snapshots().front(), 25));
  EXPECT_EQ(after.cursor.row, 10) << "back in Net ID";
}

TEST(EditorGoTo, GoesToTheNumberTheRecordLineShowsAndRefusesOthers) {
  struct Case {
    const char* what;
    std::vector<ui::KeyCode> keys;  // Enter and Esc are added
    std::string shown;
    bool refused;  // the range message came, and the prompt was left with Esc
  };
  const Case cases[] = {
      {"0, the first record", {key::kCtrlG, '0'}, "0/5 Sub 0", false},
      {"the last stored record", {key::kCtrlG, '4'}, "4/5 Sub 4", false},
      {"the count: the new record", {key::kCtrlG, '5'}, "5/5 ", false},
      {"a # is taken", {key::kCtrlG, '#', '2'}, "2/5 Sub 2", false},
      {"#N at the find prompt", {key::kF7, '#', '3'}, "3/5 Sub 3", false},
      {"the count and one", {key::kCtrlG, '6'}, "5/5 ", true},
      {"far past the end",
       {key::kCtrlG, '9', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9'},
       "5/5 ",
       true},
      {"#N past the end at the find prompt", {key::kF7, '#', '6'}, "5/5 ", true},
      {"no number goes nowhere", {key::kCtrlG, 'x'}, "5/5 ", false},
      {"Ctrl-L at the prompt is no key",
       {key::kCtrlG, key::kRepaint, '2', key::kRepaint},
       "2/5 Sub 2",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e(NumberedNetSubs(5));
    for (const ui::KeyCode k : c.keys) e.terminal.Push(k);
    e.terminal.Push(key::kEnter);
    if (c.refused) e.terminal.Push({'x', key::kEsc});
    e.terminal.Push(key::kEsc);
    e.Run();

    EXPECT_EQ(e.terminal.KeysLeft(), 0u);
    EXPECT_EQ(EditorShown(e.terminal.snapshots().back()), c.shown);
    if (c.refused) {
      const ui::Screen& message = e.terminal.ScreenAtKey('x');
      EXPECT_EQ(RowText(message, 24, 12, 67), " Error! Value must be in the range 0 to 5 - press a key ");
      EXPECT_EQ(message.At(12, 24).fg, ui::kLightRed);
      EXPECT_EQ(e.terminal.beeps(), (std::vector{kRefusalBeep}));
      const ui::Screen& back = e.terminal.ScreenAtKey(key::kEsc, 1);
      EXPECT_EQ(RowText(back, 24), RowText(e.terminal.snapshots().front(), 24)) << "row 24 given back";
      EXPECT_TRUE(Row25(back).starts_with(c.keys[0] == key::kF7 ? "Find: #" : "Go to record (0 to 5): "))
          << "the number is edited again";
    } else {
      EXPECT_TRUE(e.terminal.beeps().empty());
    }
  }
}

// Leaving a record by a find or a go-to is leaving it by PgDn: a changed stored record is
// written first, an unchanged one is not (another instance's edit of it meanwhile stays).
// The new record is added when something was typed into it, and left out when blank.
TEST(EditorFindAndGoTo, DealWithTheRecordLeftAsPgDnDoes) {
  netsubs::NetSubList netsub_list;
  struct Case {
    const char* what;
    std::vector<ui::KeyCode> keys;  // from the new record 3/3; Esc is added
    bool theirs;                    // another instance edits record 1 at the last key
    std::vector<NetSubRecord> file;
    std::string shown;
  };
  const auto three = NumberedNetSubs(3);
  auto changed = three;
  changed[1].NetSub.Assign("Sub 1!");
  auto theirs = three;
  theirs[1].NetSub.Assign("Theirs");
  auto added = three;
  added.push_back(MakeNetSub(0, "New", ""));
  const Case cases[] = {
      {"a change saved before a find",
       {key::kPgUp, key::kPgUp, key::kTab, '!', key::kF7, 'S', 'u', 'b', ' ', '2', key::kEnter},
       false,
       changed,
       "2/3 Sub 2"},
      {"a change saved before a go-to",
       {key::kPgUp, key::kPgUp, key::kTab, '!', key::kCtrlG, '0', key::kEnter},
       false,
       changed,
       "0/3 Sub 0"},
      {"an unchanged record is not written",
       {key::kPgUp, key::kPgUp, key::kCtrlG, '0', key::kEnter},
       true,
       theirs,
       "0/3 Sub 0"},
      {"the new record typed into is added",
       {key::kTab, 'N', 'e', 'w', key::kCtrlG, '0', key::kEnter},
       false,
       added,
       "0/4 Sub 0"},
      {"the blank new record is not", {key::kF7, 'S', 'u', 'b', key::kEnter}, false, three, "0/3 Sub 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e(three);
    for (const ui::KeyCode k : c.keys) e.terminal.Push(k);
    e.terminal.Push(key::kEsc);
    if (c.theirs)
      e.terminal.BeforeRead(c.keys.size(),
                            [&] { ASSERT_TRUE(netsubs::WriteNetSub(netsub_list, 1, theirs[1]).ok()); });
    e.Run();

    EXPECT_EQ(e.terminal.KeysLeft(), 0u);
    EXPECT_EQ(EditorShown(e.terminal.snapshots().back()), c.shown);
    EXPECT_EQ(e.fixture.FileBytes(), BytesOfRecords(c.file));
  }
}

// A change that another instance's edit of the record stands against is not written, and
// the editor does not move: it says so, as for PgDn.
TEST(EditorFindAndGoTo, AChangeRefusedByAnotherInstanceKeepsTheEditorOnTheRecord) {
  netsubs::NetSubList netsub_list;
  const auto three = NumberedNetSubs(3);
  auto theirs = three;
  theirs[2].NetSub.Assign("Theirs");
  Editor e(three);
  e.terminal.Push({key::kPgUp, key::kTab, '!', key::kCtrlG, '0', key::kEnter, 'x', key::kEsc});
  e.terminal.BeforeRead(6, [&] { ASSERT_TRUE(netsubs::WriteNetSub(netsub_list, 2, theirs[2]).ok()); });
  e.Run();

  EXPECT_TRUE(Row25Says(e.terminal.ScreenAtKey('x'), "Record not saved: changed by another program"));
  EXPECT_EQ(EditorShown(e.terminal.snapshots().back()), "2/3 Sub 2!");
  EXPECT_EQ(e.fixture.FileBytes(), BytesOfRecords(theirs));
}

// F1 and Alt-1 in any field, with an edit under way: the help window, and after any key
// every cell and the cursor as before, the edit going on where it stood.
TEST(EditorHelp, ShowsEveryKeyAndGivesTheScreenBackExactly) {
  struct Case {
    const char* what;
    std::vector<ui::KeyCode> before;  // keys before the help
    ui::KeyCode help;
    ui::KeyEvent closes;
  };
  const Case cases[] = {
      {"F1 in Net ID", {'4'}, key::kF1, ui::KeyEvent::Typed('z')},
      {"Alt-1 in Net Sub, insert mode",
       {key::kTab, 'a', 'b', key::kLeft, key::kIns},
       key::kAlt1,
       ui::KeyEvent::Key(key::kEsc)},
      {"F1 in Comment of a stored record", {key::kPgUp, key::kUp}, key::kF1, ui::KeyEvent::Key(key::kF10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e(NumberedNetSubs(2));
    for (const ui::KeyCode k : c.before) e.terminal.Push(k);
    e.terminal.Push(c.help);
    e.terminal.Push(c.closes);
    e.terminal.Push(key::kEsc);
    e.Run();

    const auto& shots = e.terminal.snapshots();
    const std::size_t at_help = c.before.size();  // the wait that read the help key
    const ui::Screen& help = shots.at(at_help + 1);
    EXPECT_TRUE(testing_support::ScreenHolds(help, "Keys of the editor"));
    for (const char* row : {"F7, Alt-7", "Ctrl-G", "F8, Alt-8", "F1, Alt-1", "PgUp, PgDn", "Alt-D"})
      EXPECT_TRUE(testing_support::ScreenHolds(help, row)) << row;
    EXPECT_EQ(help.cursor.shape, ui::CursorShape::kHidden);
    EXPECT_EQ(testing_support::FirstDifference(shots.at(at_help + 2), shots.at(at_help)), "");
    EXPECT_TRUE(e.terminal.beeps().empty());
    const ui::FieldSettings& after = e.fixture.toolkit.field_settings;
    EXPECT_TRUE(after.help == nullptr && !after.IsEndingKey(key::kF7) && after.IsEndingKey(key::kF2))
        << "the program's own field settings given back";
  }
}

// F8 and Y on a stored record: the records after it move up, the file is a record
// shorter, and the editor shows the record now at that place (the new record after the
// last one deleted). The list as it was is netsubs.bak, and no mark of a running step is
// left. A change typed into the record is saved before it goes, so the backup holds it.
TEST(EditorDelete, TakesTheRecordOutAndShowsTheOneNowAtItsPlace) {
  struct Case {
    const char* what;
    int records;
    std::vector<ui::KeyCode> keys;  // from the new record; F8, the answer and Esc are added
    ui::KeyCode yes;
    int deleted;
    std::string question, shown;
    bool changed;  // "!" typed into its Net Sub first
  };
  const Case cases[] = {
      {"the first",
       5,
       {key::kCtrlG, '0', key::kEnter},
       'y',
       0,
       "Delete record 0 of 5? (Y/N)",
       "0/4 Sub 1",
       false},
      {"one in the middle",
       5,
       {key::kPgUp, key::kPgUp, key::kPgUp},
       'Y',
       2,
       "Delete record 2 of 5? (Y/N)",
       "2/4 Sub 3",
       false},
      {"the last: the new record shows",
       5,
       {key::kPgUp},
       'y',
       4,
       "Delete record 4 of 5? (Y/N)",
       "4/4 ",
       false},
      {"the only one", 1, {key::kPgUp}, 'y', 0, "Delete record 0 of 1? (Y/N)", "0/0 ", false},
      {"a change saved first, into the backup",
       5,
       {key::kPgUp, key::kPgUp, key::kTab, '!'},
       'y',
       3,
       "Delete record 3 of 5? (Y/N)",
       "3/4 Sub 4",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto records = NumberedNetSubs(c.records);
    Editor e(records);
    for (const ui::KeyCode k : c.keys) e.terminal.Push(k);
    e.terminal.Push({key::kF8, c.yes, key::kEsc});
    e.Run();

    EXPECT_EQ(e.terminal.KeysLeft(), 0u);
    const ui::Screen& question = e.terminal.ScreenAtKey(c.yes);
    EXPECT_EQ(Row25(question), c.question);
    EXPECT_EQ(question.At(40, 25).bg, ui::kBlack) << "the row-25 message colours";
    EXPECT_EQ(question.At(40, 25).fg, ui::kLightRed);
    EXPECT_EQ(EditorShown(e.terminal.snapshots().back()), c.shown);
    EXPECT_EQ(RowText(e.terminal.snapshots().back(), 25), RowText(e.terminal.snapshots().front(), 25));
    auto kept = records;
    if (c.changed) kept[c.deleted].NetSub.Assign(std::string(kept[c.deleted].NetSub.view()) + "!");
    EXPECT_EQ(testing_support::ReadFileBytes("netsubs.bak"), BytesOfRecords(kept)) << "the backup";
    kept.erase(kept.begin() + c.deleted);
    EXPECT_EQ(e.fixture.FileBytes(), BytesOfRecords(kept));
    EXPECT_FALSE(std::filesystem::exists(netsubs::kBulkStepMarkName));
    EXPECT_TRUE(e.terminal.beeps().empty());
  }
}

// Ctrl-L repaints and answers nothing: the question stays until Y.
TEST(EditorDelete, CtrlLIsNoAnswer) {
  Editor e(NumberedNetSubs(3));
  e.terminal.Push({key::kPgUp, key::kF8, key::kRepaint, 'y', key::kEsc});
  e.Run();
  EXPECT_EQ(e.terminal.KeysLeft(), 0u);
  EXPECT_EQ(Row25(e.terminal.ScreenAtKey('y')), "Delete record 2 of 3? (Y/N)");
  auto kept = NumberedNetSubs(3);
  kept.pop_back();
  EXPECT_EQ(e.fixture.FileBytes(), BytesOfRecords(kept));
  EXPECT_TRUE(e.terminal.beeps().empty());
}

// Only Y deletes. F8 on the new record after the last beeps and asks nothing.
TEST(EditorDelete, AnyOtherAnswerKeepsTheRecordAndTheNewRecordIsRefused) {
  for (const ui::KeyEvent answer :
       {ui::KeyEvent::Typed('n'), ui::KeyEvent::Key(key::kEsc), ui::KeyEvent::Key(key::kEnter),
        ui::KeyEvent::Key(key::kF8), ui::KeyEvent::Typed(U'\u00ff')}) {
    Editor e(NumberedNetSubs(3));
    e.terminal.Push({key::kPgUp, key::kF8});
    e.terminal.Push(answer);
    e.terminal.Push(key::kEsc);
    e.Run();
    EXPECT_EQ(e.terminal.KeysLeft(), 0u);
    EXPECT_EQ(EditorShown(e.terminal.snapshots().back()), "2/3 Sub 2");
    EXPECT_EQ(e.fixture.FileBytes(), BytesOfRecords(NumberedNetSubs(3)));
    EXPECT_FALSE(std::filesystem::exists("netsubs.bak")) << "nothing backed up";
  }
  Editor e(NumberedNetSubs(3));
  e.terminal.Push({key::kF8, key::kAlt8, key::kEsc});
  e.Run();
  EXPECT_EQ(e.terminal.beeps(), (std::vector{kEndBeep, kEndBeep}));
  EXPECT_EQ(e.terminal.snapshots().size(), 3u) << "no question was asked";
  EXPECT_EQ(e.fixture.FileBytes(), BytesOfRecords(NumberedNetSubs(3)));
}

}  // namespace
