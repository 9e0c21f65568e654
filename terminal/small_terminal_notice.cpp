// SPDX-License-Identifier: MIT
#include "terminal/small_terminal_notice.h"

#include <algorithm>
#include <string_view>

namespace ui {
namespace {

// Lines of at most `width` characters, broken at blanks where a word would pass the end.
std::vector<std::string> WrappedAtBlanks(std::string_view text, int width) {
  // The list starts with one empty line, so lines.back() is valid from the first word on and an
  // empty text gives one empty line.
  std::vector<std::string> lines(1);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    std::string& line = lines.back();
    // A word longer than the width gets a line to itself and stays whole here; SmallTerminalNotice
    // cuts it. Growing the vector can move its strings and leave `line` dangling, so the steps
    // below ask for lines.back() again.
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> NoticeText(int columns, int rows) {
  const std::string paragraphs[] = {
      "This program needs " + std::to_string(kColumns) + " columns and " + std::to_string(kLeastRows) +
          " rows.",
      "This terminal has " + std::to_string(columns) + " columns and " + std::to_string(rows) + " rows.",
      "Make it larger, or press Ctrl-C to leave.",
  };
  std::vector<std::string> lines;
  for (const std::string& paragraph : paragraphs) {
    // A blank line separates the paragraphs, none before the first.
    if (!lines.empty()) lines.emplace_back();
    for (std::string& line : WrappedAtBlanks(paragraph, std::max(columns, 1)))
      lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

std::vector<NoticeLine> SmallTerminalNotice(int columns, int rows) {
  const int width = std::max(columns, 1);
  const std::vector<std::string> text = NoticeText(columns, rows);
  // On 80 by 20 the text is five lines, three paragraphs and two blanks, so top is (20 - 5) / 2 =
  // 7. With fewer rows than lines it stays 0.
  const int top = std::max(0, (rows - static_cast<int>(text.size())) / 2);
  std::vector<NoticeLine> lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int length = std::min(static_cast<int>(text[i].size()), width);
    lines.push_back(
        {top + static_cast<int>(i), std::max(0, (width - length) / 2), text[i].substr(0, length)});
  }
  return lines;
}

}  // namespace ui
