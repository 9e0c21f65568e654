// SPDX-License-Identifier: MIT
// Where a bar menu's parts stand on the screen. It follows from a few measures of the
// menu's description alone, and is constexpr so that a program can check its own menu's
// place on the screen while it compiles.
//
// The panel is as wide as the longest topic (plus the marker column) or heading, with the
// gap on both sides and a blank edge column each side; one row for the top bar, the
// headings, the rule, a blank row, the topics and a blank row. The shadow stands one
// column left of the panel and one row below it.
#pragma once

#include <algorithm>

namespace ui {

struct MenuMeasures {
  int heading_count = 0;  // the non-empty headings
  int heading_width = 0;  // the longest of them
  int topic_count = 0;
  int topic_width = 0;  // the longest topic
  int left_column = 0;  // 0: centred on the screen
  int top_row = 1;
  int gap = 5;
};

struct MenuLayout {
  int left, right, top, bottom;  // the panel
  int rule_row;
  int first_topic_row;
  int marker_column;
  int topic_column;
  int topic_width;

  // Topic and heading numbers count from 1; a heading of `length` is centred in the panel.
  constexpr int TopicRow(int topic) const { return first_topic_row + topic - 1; }
  constexpr int HeadingRow(int heading) const { return top + heading; }
  constexpr int HeadingColumn(int length) const { return left + (right - left + 1 - length) / 2; }
  constexpr int ShadowColumn() const { return left - 1; }
  constexpr int ShadowRow() const { return bottom + 1; }  // the lowest row the menu covers
};

constexpr MenuLayout LayoutOf(const MenuMeasures& m) {
  const int content = std::max(m.topic_width + 1, m.heading_width);
  const int width = content + 2 * m.gap + 2;
  MenuLayout layout{};
  layout.left = m.left_column > 0 ? m.left_column : 40 - width / 2;
  layout.right = layout.left + width - 1;
  layout.top = m.top_row;
  layout.rule_row = layout.top + m.heading_count + 1;
  layout.first_topic_row = layout.rule_row + 2;
  layout.bottom = layout.first_topic_row + m.topic_count;
  layout.marker_column = layout.left + 1 + m.gap;
  layout.topic_column = layout.marker_column + 1;
  layout.topic_width = m.topic_width;
  return layout;
}

}  // namespace ui
