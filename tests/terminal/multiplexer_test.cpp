// SPDX-License-Identifier: MIT
#include "terminal/multiplexer.h"

#include <gtest/gtest.h>

namespace {

using ui::Multiplexer;

TEST(Multiplexer, ByTheVariablesItSets) {
  EXPECT_EQ(ui::MultiplexerOf(nullptr, nullptr), Multiplexer::kNone);
  EXPECT_EQ(ui::MultiplexerOf("", ""), Multiplexer::kNone);
  EXPECT_EQ(ui::MultiplexerOf("/tmp/tmux-0/default,1,0", nullptr), Multiplexer::kTmux);
  EXPECT_EQ(ui::MultiplexerOf(nullptr, "1.pts-0.host"), Multiplexer::kScreen);
  EXPECT_EQ(ui::MultiplexerOf("/tmp/tmux-0/default,1,0", "1.pts-0.host"), Multiplexer::kScreen);
}

// The forms tmux 3.3 and GNU screen 4.9 hand on to xterm (measured by
// scripts/check-terminals.sh): tmux doubles each Esc inside its string.
TEST(Multiplexer, SequencesPassThroughInEachOnesForm) {
  const std::string_view alt_on = "\x1b[?1036s\x1b[?1036h";
  EXPECT_EQ(ui::PassedThrough(Multiplexer::kNone, alt_on), "");
  EXPECT_EQ(ui::PassedThrough(Multiplexer::kScreen, alt_on), "\x1bP\x1b[?1036s\x1b[?1036h\x1b\\");
  EXPECT_EQ(ui::PassedThrough(Multiplexer::kTmux, alt_on), "\x1bPtmux;\x1b\x1b[?1036s\x1b\x1b[?1036h\x1b\\");
}

}  // namespace
