// SPDX-License-Identifier: MIT
#include "ui/terminal_restore.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "dos/runtime_error.h"
#include "dos/write_all.h"

namespace ui {
namespace {

constexpr std::size_t kSignalCount = kEndingSignals.size();

struct RestoreState {
  std::atomic<bool> taken{false};
  bool have_modes = false;
  termios modes{};
  std::array<char, 1024> undo_bytes{};
  std::size_t undo_count = 0;
  void (*normal_restore)() = nullptr;
};

RestoreState restore_state;

// Who needs the ending signals caught: the armed restore and a live hold. The dispositions
// are taken as found when the first one begins and put back when the last one ends.
struct SignalState {
  int users = 0;
  bool found_saved = false;  // taken before the terminal library installed handlers of its own
  std::array<struct sigaction, kSignalCount> found{};
  std::array<bool, kSignalCount> caught{};
};

SignalState signal_state;
volatile std::sig_atomic_t holding = 0;
volatile std::sig_atomic_t held_signal = 0;

void PutBackLineModes() {
  if (restore_state.have_modes) tcsetattr(STDIN_FILENO, TCSADRAIN, &restore_state.modes);
}

// Async-signal-safe: a write loop and a tcsetattr. Whatever stdio still holds is dropped.
void RestoreFromSignal() {
  RestoreState& s = restore_state;
  if (!s.taken.exchange(false)) return;
  dos::WriteAll(STDOUT_FILENO, std::string_view(s.undo_bytes.data(), s.undo_count));
  PutBackLineModes();
}

std::size_t IndexOf(int signal_number) {
  for (std::size_t n = 0; n < kSignalCount; ++n)
    if (kEndingSignals[n] == signal_number) return n;
  return 0;
}

bool EndsTheProgram(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

// Hands the signal to the disposition it had when catching began, the terminal given back
// first where that ends the program. Inside the handler the signal stays blocked, so it
// takes effect as the handler returns.
void PassOn(int signal_number) {
  const struct sigaction& found = signal_state.found[IndexOf(signal_number)];
  if (EndsTheProgram(found)) RestoreFromSignal();
  sigaction(signal_number, &found, nullptr);
  raise(signal_number);
}

extern "C" void OnEndingSignal(int signal_number) {
  if (holding != 0) {
    held_signal = signal_number;
    return;
  }
  PassOn(signal_number);
}

void Catch(std::size_t n) {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  signal_state.caught[n] =
      signal_state.found[n].sa_handler != SIG_IGN && sigaction(kEndingSignals[n], &action, nullptr) == 0;
}

void SaveDispositions() {
  for (std::size_t n = 0; n < kSignalCount; ++n)
    sigaction(kEndingSignals[n], nullptr, &signal_state.found[n]);
}

void BeginCatching() {
  if (signal_state.users++ > 0) return;
  if (!signal_state.found_saved) SaveDispositions();
  signal_state.found_saved = false;
  for (std::size_t n = 0; n < kSignalCount; ++n) Catch(n);
}

void EndCatching() {
  if (signal_state.users == 0 || --signal_state.users > 0) return;
  for (std::size_t n = 0; n < kSignalCount; ++n)
    if (signal_state.caught[n]) sigaction(kEndingSignals[n], &signal_state.found[n], nullptr);
  signal_state.caught = {};
}

}  // namespace

void SaveTerminalAsFound() {
  restore_state.have_modes = tcgetattr(STDIN_FILENO, &restore_state.modes) == 0;
  if (signal_state.users > 0) return;
  SaveDispositions();
  signal_state.found_saved = true;
}

void ArmTerminalRestore(std::string_view undo_bytes, void (*normal_restore)()) {
  RestoreState& s = restore_state;
  if (s.taken) return;
  s.undo_count = std::min(undo_bytes.size(), s.undo_bytes.size());
  std::memcpy(s.undo_bytes.data(), undo_bytes.data(), s.undo_count);
  s.normal_restore = normal_restore;
  s.taken = true;
  dos::SetTerminalRestoreHook(RestoreTerminal);
  BeginCatching();
}

void RestoreTerminal() {
  RestoreState& s = restore_state;
  if (!s.taken.exchange(false)) return;
  if (s.normal_restore != nullptr) s.normal_restore();
  PutBackLineModes();
  dos::SetTerminalRestoreHook(nullptr);
  EndCatching();
}

EndingSignalHold::EndingSignalHold() {
  BeginCatching();
  holding = 1;
}

EndingSignalHold::~EndingSignalHold() {
  holding = 0;
  DeliverHeld();
  EndCatching();
}

void EndingSignalHold::DeliverHeld() {
  const int signal_number = held_signal;
  if (signal_number == 0) return;
  held_signal = 0;
  const std::size_t n = IndexOf(signal_number);
  PassOn(signal_number);
  // Still running: the disposition found was a handler that returned. Catch it again.
  Catch(n);
}

}  // namespace ui
