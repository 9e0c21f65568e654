/*
 * Catches the ending signals with one handler, which runs the stored callback, resets the signal
 * to its default action and raises it again.
 */
#include "ui/terminal_signals.h"

#include <csignal>

namespace ui {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void (*restore_terminal)() = nullptr;

void EndBySignal(int signal_number) {
  if (restore_terminal != nullptr) restore_terminal();
  std::signal(signal_number, SIG_DFL);
  // Still blocked here, the raised signal takes effect once the handler returns.
  std::raise(signal_number);
}

}  // namespace

void InstallEndingSignalHandlers(void (*restore)()) {
  restore_terminal = restore;
  struct sigaction action {};
  action.sa_handler = EndBySignal;
  sigemptyset(&action.sa_mask);
  for (int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  for (int s : kEndingSignals) sigaction(s, &action, nullptr);
}

}  // namespace ui
