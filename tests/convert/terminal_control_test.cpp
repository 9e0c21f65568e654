// SPDX-License-Identifier: MIT
#include "convert/terminal_control.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace {

using convert::ProgressRowControl;
using convert::ProgressRowControlFor;

// A pseudo-terminal of the given size, as the converters find one on standard output.
class PseudoTerminal {
 public:
  PseudoTerminal(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) ADD_FAILURE() << "openpty failed";
  }
  ~PseudoTerminal() {
    close(master_);
    close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  int fd() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(ProgressRowControl, ComesFromTheTerminfoEntryWithoutPadding) {
  struct Case {
    const char* term;
    int rows;
    int columns;
    const char* move;  // nullptr: plain lines
  };
  const Case cases[] = {
      {"xterm-256color", 25, 80, "\x1b[24;1H"},
      {"xterm", 50, 132, "\x1b[24;1H"},
      {"xterm", 12, 80, "\x1b[12;1H"},  // a shorter terminal: its last row
      // Its entry asks for delays after cursor moves and clears; none are sent.
      {"vt100", 25, 80, "\x1b[24;1H"},
      {"linux", 25, 80, "\x1b[24;1H"},
      {"dumb", 25, 80, nullptr},  // cannot move the cursor
      {"no-such-terminal-type", 25, 80, nullptr},
      {"", 25, 80, nullptr},
      {nullptr, 25, 80, nullptr},  // TERM unset
  };
  for (const Case& c : cases) {
    const std::string term = c.term ? c.term : "(unset)";
    PseudoTerminal terminal(c.rows, c.columns);
    const std::optional<ProgressRowControl> control = ProgressRowControlFor(terminal.fd(), c.term);
    if (c.move == nullptr) {
      EXPECT_FALSE(control.has_value()) << term;
      continue;
    }
    ASSERT_TRUE(control.has_value()) << term;
    EXPECT_EQ(control->move_to_row, c.move) << term;
    EXPECT_EQ(control->clear_to_end, "\x1b[K") << term;
    EXPECT_EQ(control->columns, c.columns) << term;
  }
}

}  // namespace
