// SPDX-License-Identifier: MIT
#include "tests/support/key_bytes.h"

#include <unistd.h>

#include <cstdio>

#include "terminal/curses_wide.h"
#include "terminal/keys.h"
#include "terminal/mouse.h"

namespace testing_support {
namespace {

int decoded_shift_state = -1;
int ReportDecodedShiftState() { return decoded_shift_state; }

// The bytes are all in the pipe before the first read; a key's own waits (the Esc delay)
// happen inside the read, so this only marks the end of the input.
constexpr int kEndOfInputMs = 50;

std::vector<ui::KeyEvent> KeysOfScreen(int input_fd, int shift_state) {
  std::vector<ui::KeyEvent> keys;
  ui::SetUpKeyInput(true);
  decoded_shift_state = shift_state;
  ui::KeyDecoder decoder(ReportDecodedShiftState, input_fd);
  decoder.BindTerminalKeys();
  ui::MouseTracker mouse;
  mouse.BeginWait();
  for (;;) {
    const ui::DecodedInput input = decoder.ReadOne(mouse, kEndOfInputMs);
    if (input.kind == ui::DecodedInput::Kind::kTimeout) break;
    if (input.kind == ui::DecodedInput::Kind::kKey) keys.push_back(input.key);
  }
  ui::EndKeyInput();
  return keys;
}

}  // namespace

std::vector<ui::KeyEvent> DecodeKeyBytes(const std::string& terminal_name, std::string_view bytes,
                                         int shift_state) {
  std::vector<ui::KeyEvent> keys;
  int fds[2];
  if (pipe(fds) != 0) return keys;
  FILE* in = fdopen(fds[0], "r");
  FILE* out = std::fopen("/dev/null", "w");
  // The bytes fit the pipe's buffer, and the write end stays open so that ncurses times out
  // at the end of the input instead of reading an end of file.
  if (write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) bytes = {};
  SCREEN* screen = in != nullptr && out != nullptr ? newterm(terminal_name.c_str(), out, in) : nullptr;
  if (screen != nullptr) {
    SCREEN* previous = set_term(screen);
    keys = KeysOfScreen(fds[0], shift_state);
    endwin();
    set_term(previous);
    delscreen(screen);
  }
  close(fds[1]);
  if (in != nullptr)
    std::fclose(in);
  else
    close(fds[0]);
  if (out != nullptr) std::fclose(out);
  return keys;
}

}  // namespace testing_support
