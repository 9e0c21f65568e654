// SPDX-License-Identifier: MIT
#include "dos/runtime_error.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "dos/signals.h"

namespace dos {
namespace {
// The one mutable state of this file: a runtime error can come from any file step, far
// below the screen, so the terminal's give-back is found here rather than passed down to
// every step. Set while the terminal is taken.
TerminalRestoreHook exit_path_restore = nullptr;
}  // namespace

void SetTerminalRestoreHook(TerminalRestoreHook hook) { exit_path_restore = hook; }

std::string PlaceOf(std::string_view operation, std::string_view file) {
  std::string place(operation);
  place += " (";
  place += file;
  place += ')';
  return place;
}

void EndWithMessage(ErrorCode code, std::string_view line) {
  if (exit_path_restore != nullptr) exit_path_restore();
  std::fflush(stdout);
  // Standard error may be a pipe whose reader has gone: the message is lost then, but the
  // status must still be the code.
  IgnoreBrokenPipeSignal();
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
  std::_Exit(code);
}

void RuntimeError(ErrorCode code, std::string_view place) {
  EndWithMessage(code,
                 "Runtime error " + std::to_string(static_cast<int>(code)) + " at " + std::string(place));
}

void EndIfFailed(const IoResult& result, std::string_view operation, std::string_view file) {
  if (!result.ok()) RuntimeError(result.error, PlaceOf(operation, file));
}

}  // namespace dos
