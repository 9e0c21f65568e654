// SPDX-License-Identifier: MIT
// The multiplexer (tmux, GNU screen) the program may run in, and how a sequence meant for
// the terminal around it gets through: the multiplexer keeps the terminal's modes for
// itself, so xterm's own request that Alt keys come as Esc and the key would not reach
// xterm, which would then send them as 8-bit characters (Alt-D as ä).
#pragma once

#include <string>
#include <string_view>

namespace ui {

enum class Multiplexer { kNone, kTmux, kScreen };

// GNU screen sets STY in its windows, tmux TMUX in its panes. Where both are set (a screen
// started in a tmux pane keeps TMUX) the program runs in screen.
Multiplexer MultiplexerOf(const char* tmux, const char* sty);

// `sequence` wrapped so that the multiplexer hands it to the terminal around it as it is:
// tmux passes it on where its allow-passthrough option is on, GNU screen always. Empty
// where there is no multiplexer.
std::string PassedThrough(Multiplexer multiplexer, std::string_view sequence);

}  // namespace ui
