// SPDX-License-Identifier: MIT
#include "terminal/restore.h"

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "dos/runtime_error.h"
#include "dos/signals.h"
#include "dos/transfer_all.h"
#include "terminal/terminal_signals.h"

namespace ui {
namespace {

// How long a way out waits for a terminal whose output queue is full, in all.
constexpr int kOutputWaitMs = 2000;

template <std::size_t N>
struct Bytes {
  std::array<char, N> data{};
  std::size_t count = 0;
  void Set(std::string_view bytes) {
    count = std::min(bytes.size(), data.size());
    std::memcpy(data.data(), bytes.data(), count);
  }
  std::string_view View() const { return {data.data(), count}; }
};

// The one state of the restore, shared with the signal path: a handler gives the terminal
// back from it, so it cannot be handed to one as a value. What the signal path reads is
// fixed-size and set before the restore is armed; the ordinary way back is never run there.
struct RestoreState {
  std::atomic<bool> taken{false};
  bool have_modes = false;
  termios modes{};
  Bytes<1024> undo;
  Bytes<256> stop_off, stop_on;
  std::function<void()> normal_restore;
};

RestoreState restore_state;

int MillisecondsLeft(const timespec& deadline) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long left =
      (deadline.tv_sec - now.tv_sec) * 1000LL + (deadline.tv_nsec - now.tv_nsec) / 1'000'000LL;
  return static_cast<int>(std::max(left, 0LL));
}

// A program in the background (`kill %1` on a stopped job) does not own the terminal:
// it has nothing of its own on it, and a tcsetattr would only stop it again on SIGTTOU.
bool OwnsTerminal() {
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground == -1 || foreground == getpgrp();
}

void PutBackLineModes() {
  if (restore_state.have_modes) tcsetattr(STDIN_FILENO, TCSADRAIN, &restore_state.modes);
}

// Async-signal-safe: writes and a tcsetattr. Whatever stdio still holds is dropped.
void RestoreFromSignal() {
  RestoreState& s = restore_state;
  if (!s.taken.exchange(false) || !OwnsTerminal()) return;
  WriteToTerminal(s.undo.View());
  PutBackLineModes();
}

// The terminal library's handler undoes its own modes, stops the program, and sets them
// again when it continues; the backend's own go around it. While stopped the terminal is
// not taken: an ending signal then (`kill %1`) has nothing to give back.
bool UndoOwnModesForStop() {
  RestoreState& s = restore_state;
  const bool was_taken = s.taken.exchange(false);
  if (was_taken) WriteToTerminal(s.stop_off.View());
  return was_taken;
}

void SetOwnModesAfterContinue(bool undone) {
  RestoreState& s = restore_state;
  if (undone && OwnsTerminal()) {
    WriteToTerminal(s.stop_on.View());
    s.taken = true;
  }
}

}  // namespace

void WriteToTerminal(std::string_view bytes) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += kOutputWaitMs / 1000;
  for (;;) {
    const dos::Transfer put = dos::WriteAll(STDOUT_FILENO, bytes);
    bytes.remove_prefix(put.done);
    if (bytes.empty() || (put.errno_value != EAGAIN && put.errno_value != EWOULDBLOCK)) return;
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return;
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    poll(&out, 1, left);
  }
}

void SaveTerminalAsFound() {
  restore_state.have_modes = tcgetattr(STDIN_FILENO, &restore_state.modes) == 0;
  dos::SaveEndingSignalsAsFound();
}

void SetJobControlBytes(std::string_view off, std::string_view on) {
  restore_state.stop_off.Set(off);
  restore_state.stop_on.Set(on);
}

void ArmTerminalRestore(std::string_view undo_bytes, std::function<void()> normal_restore) {
  RestoreState& s = restore_state;
  if (s.taken) return;
  s.undo.Set(undo_bytes);
  s.normal_restore = std::move(normal_restore);
  s.taken = true;
  dos::SetTerminalRestoreHook(RestoreTerminal);
  dos::CatchEndingSignals(RestoreFromSignal);
  WrapStopSignal(UndoOwnModesForStop, SetOwnModesAfterContinue);
}

// A signal meanwhile waits until the terminal is given back, and is marked given back
// only then, so that one in between still finds it to restore.
void RestoreTerminal() {
  const dos::EndingSignalBlock until_given_back;
  RestoreState& s = restore_state;
  if (!s.taken) return;
  // The terminal library drops what its output queue will not take.
  pollfd out{STDOUT_FILENO, POLLOUT, 0};
  poll(&out, 1, kOutputWaitMs);
  if (s.normal_restore) std::exchange(s.normal_restore, nullptr)();
  PutBackLineModes();
  s.taken = false;
  dos::SetTerminalRestoreHook(nullptr);
  ReleaseStopSignal();
  dos::ReleaseEndingSignals();
}

}  // namespace ui
