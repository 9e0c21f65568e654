// SPDX-License-Identifier: MIT
#include "terminal/multiplexer.h"

namespace ui {
namespace {

constexpr std::string_view kStringTerminator = "\x1b\\";

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

Multiplexer MultiplexerOf(const char* tmux, const char* sty) {
  if (IsSet(sty)) return Multiplexer::kScreen;
  if (IsSet(tmux)) return Multiplexer::kTmux;
  return Multiplexer::kNone;
}

std::string PassedThrough(Multiplexer multiplexer, std::string_view sequence) {
  std::string wrapped;
  switch (multiplexer) {
    case Multiplexer::kNone: return wrapped;
    case Multiplexer::kScreen:
      // A device control string: screen writes what it holds to the terminal unread.
      wrapped = "\x1bP";
      wrapped += sequence;
      break;
    case Multiplexer::kTmux:
      // tmux's own device control string, in which every Esc of the sequence is doubled.
      wrapped = "\x1bPtmux;";
      for (const char c : sequence) {
        if (c == '\x1b') wrapped += '\x1b';
        wrapped += c;
      }
      break;
  }
  wrapped += kStringTerminator;
  return wrapped;
}

}  // namespace ui
