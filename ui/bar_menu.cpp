// SPDX-License-Identifier: MIT
// The bar menu: a panel of topics with a highlight bar, drawn into the cell buffer where
// its layout (ui/menu_layout.h) puts it. The cells under panel and shadow are kept in the
// menu itself rather than as a window, so that a screen's own window is never stacked
// under it.
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "ui/screen_glyphs.h"
#include "ui/toolkit.h"

namespace ui {
namespace {

constexpr std::uint8_t kShadowFg = kDarkGrey, kShadowBg = kBlack;
constexpr int kFramedBoxStyle = 5;  // top bar and shadow

std::vector<std::string> HeadingsOf(const MenuSpec& menu) {
  std::vector<std::string> headings;  // the non-empty ones, one row each
  for (const std::string* h : {&menu.heading1, &menu.heading2})
    if (!h->empty()) headings.push_back(*h);
  return headings;
}

int LongestOf(const std::vector<std::string>& texts) {
  std::size_t longest = 0;
  for (const std::string& t : texts) longest = std::max(longest, t.size());
  return static_cast<int>(longest);
}

int LongestTopicOf(const MenuSpec& menu) {
  std::size_t longest = 0;
  for (const MenuTopic& t : menu.topics) longest = std::max(longest, t.text.size());
  return static_cast<int>(longest);
}

// Where a topic's hot letter stands in its text.
std::optional<std::size_t> HotLetterIndex(const MenuTopic& topic) {
  if (topic.hot_letter == 0) return std::nullopt;
  const std::size_t at = topic.text.find(topic.hot_letter);
  if (at == std::string::npos) return std::nullopt;
  return at;
}

class BarMenu {
 public:
  BarMenu(Toolkit& toolkit, const MenuSpec& menu)
      : toolkit_(toolkit), menu_(menu), layout_(LayoutOf(menu)), headings_(HeadingsOf(menu)) {}

  const MenuLayout& layout() const { return layout_; }
  int TopicCount() const { return static_cast<int>(menu_.topics.size()); }

  void DrawPanel() {
    const MenuLayout& l = layout_;
    toolkit_.FillArea(l.left, l.top, l.right, l.bottom, menu_.topic_fg, menu_.menu_bg, ' ');
    if (menu_.box_style == kFramedBoxStyle)
      toolkit_.FillArea(l.left, l.top, l.right, l.top, menu_.bar_fg, menu_.menu_bg, glyph::kUpperHalfBlock);
    for (std::size_t i = 0; i < headings_.size(); ++i)
      toolkit_.PutText(l.HeadingColumn(static_cast<int>(headings_[i].size())),
                       l.HeadingRow(static_cast<int>(i) + 1), menu_.heading_fg, menu_.menu_bg, headings_[i]);
    if (!headings_.empty())
      toolkit_.FillArea(l.left, l.rule_row, l.right, l.rule_row, menu_.bar_fg, menu_.menu_bg,
                        glyph::kHorizontalLine);
    if (menu_.box_style == kFramedBoxStyle) {
      constexpr std::uint8_t kShadow = glyph::kFullBlock;
      toolkit_.FillArea(l.ShadowColumn(), l.top + 1, l.ShadowColumn(), l.ShadowRow(), kShadowFg, kShadowBg,
                        kShadow);
      toolkit_.FillArea(l.left, l.ShadowRow(), l.right - 2, l.ShadowRow(), kShadowFg, kShadowBg, kShadow);
    }
    for (int topic = 1; topic <= TopicCount(); ++topic) DrawTopic(topic, false);
  }

  void DrawTopic(int topic, bool highlighted) {
    const int row = layout_.TopicRow(topic);
    const MenuTopic& title = menu_.topics[topic - 1];
    std::string padded = title.text;
    padded.resize(static_cast<std::size_t>(layout_.topic_width), ' ');
    const std::uint8_t bg = highlighted ? menu_.highlight_bg : menu_.menu_bg;
    const std::uint8_t fg = highlighted ? menu_.heading_fg : menu_.topic_fg;
    const std::uint8_t marker = highlighted ? glyph::kMarker : ' ';
    toolkit_.PutText(layout_.marker_column, row, highlighted ? menu_.bar_fg : fg, bg, glyph::Run(marker));
    toolkit_.PutText(layout_.topic_column, row, fg, bg, padded);
    if (const auto hot = HotLetterIndex(title))
      toolkit_.PutText(layout_.topic_column + static_cast<int>(*hot), row, menu_.heading_fg, bg,
                       title.text.substr(*hot, 1));
  }

  // The bar on `pick`, and the cursor, shown or not, on the first letter of its topic:
  // screen readers and braille displays follow the cursor.
  void ShowBar(int pick) {
    DrawTopic(pick, true);
    const std::string& title = menu_.topics[pick - 1].text;
    const std::size_t first = std::min(title.find_first_not_of(' '), title.size());
    toolkit_.GotoXY(layout_.topic_column + static_cast<int>(first), layout_.TopicRow(pick));
  }

  void MoveBar(int& pick, int to) {
    DrawTopic(pick, false);
    pick = to;
    ShowBar(pick);
  }

  // The topic whose row of the panel `where` lies on.
  std::optional<int> TopicAt(ScreenPosition where) const {
    const int topic = where.row - layout_.first_topic_row + 1;
    if (topic < 1 || topic > TopicCount() || where.column < layout_.left || where.column > layout_.right)
      return std::nullopt;
    return topic;
  }

  // The topic whose hot letter `letter` is, searched from `from` downwards and wrapping.
  std::optional<int> TopicOfLetter(int from, KeyCode letter) const {
    const int wanted = std::toupper(letter);
    for (int step = 0; step < TopicCount(); ++step) {
      const int topic = (from - 1 + step) % TopicCount() + 1;
      const char hot = menu_.topics[topic - 1].hot_letter;
      if (hot != 0 && std::toupper(static_cast<unsigned char>(hot)) == wanted) return topic;
    }
    return std::nullopt;
  }

 private:
  Toolkit& toolkit_;
  const MenuSpec& menu_;
  MenuLayout layout_;
  std::vector<std::string> headings_;
};

enum class MenuAction { kNextWrap, kPreviousWrap, kNextStop, kPreviousStop, kFirst, kLast, kChoose, kEscape };

struct MenuKey {
  KeyCode key;
  MenuAction action;
};

constexpr std::array<MenuKey, 14> kMenuKeys{{
    {key::kDown, MenuAction::kNextWrap},
    {key::kRight, MenuAction::kNextWrap},
    {key::kSpace, MenuAction::kNextWrap},
    {key::kUp, MenuAction::kPreviousWrap},
    {key::kLeft, MenuAction::kPreviousWrap},
    {key::kMouseDown, MenuAction::kNextStop},
    {key::kMouseUp, MenuAction::kPreviousStop},
    {key::kMouseLeft, MenuAction::kPreviousStop},
    {key::kHome, MenuAction::kFirst},
    {key::kEnd, MenuAction::kLast},
    {key::kEnter, MenuAction::kChoose},
    {key::kLeftButton, MenuAction::kChoose},
    {key::kEsc, MenuAction::kEscape},
    {key::kRightButton, MenuAction::kEscape},
}};

std::optional<MenuAction> ActionOf(KeyCode key) {
  const auto found =
      std::find_if(kMenuKeys.begin(), kMenuKeys.end(), [key](const MenuKey& k) { return k.key == key; });
  if (found == kMenuKeys.end()) return std::nullopt;
  return found->action;
}

bool IsLetter(KeyCode key) { return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z'); }

// The topic a bar movement leads to from `pick` among `count` topics.
int TopicAfter(MenuAction action, int pick, int count) {
  switch (action) {
    case MenuAction::kNextWrap: return pick % count + 1;
    case MenuAction::kPreviousWrap: return pick == 1 ? count : pick - 1;
    case MenuAction::kNextStop: return std::min(pick + 1, count);
    case MenuAction::kPreviousStop: return std::max(pick - 1, 1);
    case MenuAction::kFirst: return 1;
    case MenuAction::kLast: return count;
    default: return pick;
  }
}

}  // namespace

MenuLayout LayoutOf(const MenuSpec& menu) {
  const std::vector<std::string> headings = HeadingsOf(menu);
  return LayoutOf(MenuMeasures{
      .heading_count = static_cast<int>(headings.size()),
      .heading_width = LongestOf(headings),
      .topic_count = static_cast<int>(menu.topics.size()),
      .topic_width = LongestTopicOf(menu),
      .left_column = menu.left_column,
      .top_row = menu.top_row,
      .gap = menu.gap,
  });
}

MenuChoice Toolkit::RunMenu(const MenuSpec& menu, int pick, AfterMenu after) {
  BarMenu bar(*this, menu);
  const int count = bar.TopicCount();
  if (count == 0) return {pick, kMenuEscaped};
  const MenuLayout& l = bar.layout();
  // The cells under panel and shadow, and the cursor, as the menu found them.
  const SavedCells saved(screen_, l.ShadowColumn(), l.top, l.right, l.ShadowRow());
  const Cursor cursor_before = screen_.cursor;
  pick = std::clamp(pick, 1, count);
  bar.DrawPanel();
  bar.ShowBar(pick);
  CursorOff();

  MenuCode code = kMenuChosen;
  for (bool chosen = false; !chosen;) {
    // A typed character outside printable ASCII has no code and so does nothing here.
    const KeyEvent event = ReadKey();
    const auto pc_code = event.PcCode();
    if (!pc_code) continue;
    const KeyCode key = *pc_code;
    if (menu.help != nullptr && IsHelpKey(key)) {
      ShowKeyHelp(*this, *menu.help);
      continue;
    }
    // A left click chooses the topic under the pointer, and where there is none, nothing:
    // never a topic the pointer was not on.
    if (key == key::kLeftButton && event.Where()) {
      if (const auto topic = bar.TopicAt(*event.Where())) {
        bar.MoveBar(pick, *topic);
        chosen = true;
      }
      continue;
    }
    if (IsLetter(key)) {
      if (const auto topic = bar.TopicOfLetter(pick, key)) {
        bar.MoveBar(pick, *topic);
        chosen = true;
      }
      continue;
    }
    const auto action = ActionOf(key);
    if (!action) continue;
    if (*action == MenuAction::kChoose) {
      chosen = true;
    } else if (*action == MenuAction::kEscape && menu.esc_allowed) {
      code = kMenuEscaped;
      chosen = true;
    } else {
      bar.MoveBar(pick,
                  TopicAfter(*action == MenuAction::kEscape ? MenuAction::kLast : *action, pick, count));
    }
  }

  if (after == AfterMenu::kRestoreScreen) saved.RestoreTo(screen_);
  screen_.cursor = cursor_before;
  return {pick, code};
}

}  // namespace ui
