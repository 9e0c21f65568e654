/*
 * Collects console text in one buffer and writes it out when it grows large, on a flush, or after
 * each progress line on a terminal. Names pass through a table, built at construction, that maps
 * each source byte to its glyph. Off a terminal, an open progress line is ended before the next
 * one starts, which at_line_start_ keeps track of.
 */
#include "convert/progress_screen.h"

#include <langinfo.h>
#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cstring>
#include <utility>

#include "dos/code_page_437.h"
#include "dos/write_all.h"

namespace convert {
namespace {

constexpr std::size_t kFlushThreshold = 64 * 1024;

bool LocaleIsUtf8() {
  // A program starts in the "C" locale, so without this call nl_langinfo would not report the
  // user's encoding.
  std::setlocale(LC_ALL, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace

ConsoleStyle DetectConsoleStyle(int fd) {
  ConsoleStyle style;
  style.utf8 = LocaleIsUtf8();
  style.terminal = isatty(fd) == 1;
  if (style.terminal) style.row_control = ProgressRowControlFor(fd);
  return style;
}

ProgressScreen::ProgressScreen(int fd, ConsoleStyle style) : fd_(fd), style_(std::move(style)) {
  for (std::size_t byte = 0; byte < glyphs_.size(); ++byte) {
    const std::string as_text(1, static_cast<char>(byte));
    glyphs_[byte] = style_.utf8 ? dos::Cp437ToUtf8(as_text) : dos::Cp437ToAscii(as_text);
  }
  pending_.reserve(kFlushThreshold + 1024);
}

ProgressScreen::~ProgressScreen() { Flush(); }

void ProgressScreen::WriteLine(std::string_view text) {
  Append(text);
  Append("\n");
  at_line_start_ = true;
}

void ProgressScreen::ShowProgress(std::int64_t number, std::string_view name) {
  if (style_.terminal) {
    Append(style_.row_control.move_to_row);
  } else {
    EndOpenLine();
  }
  char digits[24];
  const auto [end, ignored] = std::to_chars(digits, digits + sizeof digits, number);
  Append("User #");
  Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  Append("    ");
  AppendName(name);
  at_line_start_ = false;
  if (style_.terminal) {
    // Removes what a longer name left on the row: "Bob" written over "Robert" would otherwise keep
    // its tail.
    Append(style_.row_control.clear_to_end);
    Flush();
  }
}

void ProgressScreen::LineBreak() {
  Append("\n");
  at_line_start_ = true;
}

void ProgressScreen::EndOpenLine() {
  if (!at_line_start_) LineBreak();
}

void ProgressScreen::Flush() {
  // The buffer is emptied whatever the outcome, so text that could not be written is not tried
  // again.
  dos::WriteAll(fd_, pending_);  // console output cannot fail in a way the run should stop for
  pending_.clear();
}

void ProgressScreen::Append(std::string_view text) {
  pending_.append(text);
  if (pending_.size() >= kFlushThreshold) Flush();
}

void ProgressScreen::AppendName(std::string_view name) {
  // A plain char may be negative for bytes from 128 up; the cast keeps the index within 0 to 255.
  for (const char c : name) pending_.append(glyphs_[static_cast<std::uint8_t>(c)]);
  if (pending_.size() >= kFlushThreshold) Flush();
}

}  // namespace convert
