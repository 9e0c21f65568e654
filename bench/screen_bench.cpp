// SPDX-License-Identifier: MIT
// Bytes tessaringovale writes to a terminal of 80x25 for its first screen (target: at most
// 8 KiB) and for moving the main menu's bar one topic (target: at most 160 bytes on
// xterm-256color, whose colour numbers are longer, and 128 on xterm-16color), read through
// the end-to-end tests' libvterm session, which also checks that the screen shows what was
// asked for.
//
//   screen_bench
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/tessaringovale_screen.h"
#include "tests/e2e/vterm_session.h"

namespace {

using e2e::BarOnRow;

constexpr std::size_t kFirstScreenTarget = 8 * 1024;

struct TerminalType {
  const char* name;
  std::size_t bar_move_target;
};
constexpr TerminalType kTypes[] = {{"xterm-256color", 160}, {"xterm-16color", 128}};

struct Figure {
  const char* what;
  std::size_t bytes;
  std::size_t target;
};

bool Report(const Figure& f) {
  const bool met = f.bytes > 0 && f.bytes <= f.target;
  std::printf("  %-32s %6zu bytes (target at most %zu): %s\n", f.what, f.bytes, f.target,
              met ? "met" : "MISSED");
  return met;
}

bool Measure(const TerminalType& type, const char* directory) {
  e2e::VtermSession::Options options;
  options.directory = directory;
  options.term = type.name;
  std::printf("%s:\n", type.name);
  e2e::VtermSession s(TSV_TESSARINGOVALE, options);
  if (!s.WaitUntil([](const e2e::VtermSession& v) {
        return BarOnRow(v, e2e::FirstMenuRow()) && v.Text(15, 25, 1) == "\u2191";
      })) {
    std::fprintf(stderr, "the main menu did not show\n");
    return false;
  }
  s.WaitForQuiet();
  bool ok = Report({"first screen", s.OutputCount(), kFirstScreenTarget});

  std::size_t most = 0, total = 0;
  const int kMoves = static_cast<int>(
      netsubs::MainMenuTopics().size());  // all the way round, Quit back to the first topic included
  for (int move = 1; move <= kMoves; ++move) {
    const int row = e2e::MainMenu().TopicRow(1 + move % kMoves);
    s.ResetOutputCount();
    s.PressKey(VTERM_KEY_DOWN);
    if (!s.WaitUntil([row](const e2e::VtermSession& v) { return BarOnRow(v, row); })) return false;
    s.WaitForQuiet();
    most = std::max(most, s.OutputCount());
    total += s.OutputCount();
  }
  ok &= Report({"menu bar one topic down (most)", most, type.bar_move_target});
  std::printf("  %-32s %6.1f bytes\n", "menu bar one topic down (mean)", static_cast<double>(total) / kMoves);

  s.ResetOutputCount();
  s.Resize(81, 25);
  s.WaitForQuiet();
  std::printf("  %-32s %6zu bytes\n", "redraw after a resize", s.OutputCount());
  s.Type("q");
  s.WaitForExit();
  return ok;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/tsv-screen-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  bool ok = true;
  for (const TerminalType& type : kTypes) ok &= Measure(type, pattern);
  std::filesystem::remove_all(pattern);
  return ok ? 0 : 2;
}
