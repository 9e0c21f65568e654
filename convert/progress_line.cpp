// SPDX-License-Identifier: MIT
#include "convert/progress_line.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <utility>

#include "convert/glyph_text.h"
#include "dos/transfer_all.h"

namespace convert {
namespace {

// Reaching this size triggers a write. The buffer reserves 1024 bytes more, so a short append that
// crosses the limit needs no reallocation.
constexpr std::size_t kFlushThreshold = 64 * 1024;
constexpr std::string_view kProgressLabel = "User #";
constexpr std::string_view kNameGap = "    ";

}  // namespace

// The locale has to be set before a ProgressLine is constructed, since its glyph table is built
// from it. Without a row control even a real terminal keeps the plain style.
ConsoleStyle DetectConsoleStyle(int fd) {
  std::setlocale(LC_ALL, "");
  ConsoleStyle style;
  if (isatty(fd) == 1) {
    if (auto control = ProgressRowControlFor(fd, std::getenv("TERM"))) {
      style.terminal = true;
      style.row_control = std::move(*control);
    }
  }
  return style;
}

ProgressLine::ProgressLine(int fd, ConsoleStyle style) : fd_(fd), style_(std::move(style)) {
  for (std::size_t byte = 0; byte < glyphs_.size(); ++byte)
    glyphs_[byte] = GlyphOf(static_cast<std::uint8_t>(byte));
  pending_.reserve(kFlushThreshold + 1024);
}

ProgressLine::~ProgressLine() { Flush(); }

// Text goes wherever the cursor stands, so a caller that wants a fresh line after progress calls
// EndOpenLine first.
void ProgressLine::WriteLine(std::string_view text) {
  DrawHeldProgress();
  Append(text);
  Append("\n");
  at_line_start_ = true;
}

void ProgressLine::ShowProgress(std::int64_t number, std::string_view name) {
  if (!style_.terminal) {
    EndOpenLine();
    DrawProgress(number, name);
    return;
  }
  const Clock::time_point now = Clock::now();
  // With a 33 ms interval and a redraw at 0, records at 10 and 20 ms are held, the second
  // replacing the first; one at 35 ms is drawn and the held one is dropped. redrawn_ lets the
  // first record through at once.
  if (redrawn_ && now - last_redraw_ < style_.redraw_interval) {
    holding_progress_ = true;
    held_number_ = number;
    held_name_.assign(name);
    return;
  }
  holding_progress_ = false;
  redrawn_ = true;
  last_redraw_ = now;
  DrawProgress(number, name);
}

void ProgressLine::LineBreak() {
  DrawHeldProgress();
  Append("\n");
  at_line_start_ = true;
}

void ProgressLine::EndOpenLine() {
  // Drawing a held line reopens the row, so this must precede the test of at_line_start_.
  DrawHeldProgress();
  if (!at_line_start_) LineBreak();
}

void ProgressLine::Flush() {
  DrawHeldProgress();
  WritePending();
}

void ProgressLine::DrawProgress(std::int64_t number, std::string_view name) {
  const ProgressRowControl& row = style_.row_control;
  if (style_.terminal) {
    Append(row.move_to_row);
    Append(row.clear_to_end);
  }
  char digits[24];
  const auto [end, ignored] = std::to_chars(digits, digits + sizeof digits, number);
  const std::string_view number_text(digits, static_cast<std::size_t>(end - digits));
  Append(kProgressLabel);
  Append(number_text);
  Append(kNameGap);
  AppendName(name);
  at_line_start_ = false;
  if (!style_.terminal) return;
  // A name too long for the row wraps onto the next one; that row's rest is cleared
  // behind it, unless the line ends exactly at the edge.
  const std::size_t cells = kProgressLabel.size() + number_text.size() + kNameGap.size() + name.size();
  const std::size_t columns = static_cast<std::size_t>(std::max(row.columns, 1));
  if (cells > columns && cells % columns != 0) Append(row.clear_to_end);
  WritePending();
}

void ProgressLine::DrawHeldProgress() {
  if (!holding_progress_) return;
  // Cleared before drawing, so that the held line goes out only once.
  holding_progress_ = false;
  last_redraw_ = Clock::now();
  DrawProgress(held_number_, held_name_);
}

void ProgressLine::WritePending() {
  dos::WriteAll(fd_, pending_);  // console output cannot fail in a way the run should stop for
  pending_.clear();
}

void ProgressLine::Append(std::string_view text) {
  pending_.append(text);
  // Flush would draw a held line into the middle of this text, so only the buffer is written.
  if (pending_.size() >= kFlushThreshold) WritePending();
}

void ProgressLine::AppendName(std::string_view name) {
  for (const char c : name) pending_.append(glyphs_[static_cast<std::uint8_t>(c)]);
  if (pending_.size() >= kFlushThreshold) WritePending();
}

}  // namespace convert
