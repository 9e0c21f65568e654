// SPDX-License-Identifier: MIT
#include "dos/runtime_error.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "dos/signals.h"

namespace dos {
namespace {
TerminalRestoreHook restore_hook = nullptr;
}  // namespace

void SetTerminalRestoreHook(TerminalRestoreHook hook) { restore_hook = hook; }

std::string PlaceOf(std::string_view operation, std::string_view file) {
  std::string place(operation);
  place += " (";
  place += file;
  place += ')';
  return place;
}

void RuntimeError(ErrorCode code, std::string_view place) {
  if (restore_hook != nullptr) restore_hook();
  std::fflush(stdout);
  // Standard error may be a pipe whose reader has gone: the message is lost then, but the
  // status must still be the code.
  IgnoreBrokenPipeSignal();
  std::fprintf(stderr, "Runtime error %d at %.*s\n", static_cast<int>(code), static_cast<int>(place.size()),
               place.data());
  std::fflush(stderr);
  std::_Exit(code);
}

void EndWithMessage(ErrorCode code, std::string_view line) {
  if (restore_hook != nullptr) restore_hook();
  std::fflush(stdout);
  IgnoreBrokenPipeSignal();
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
  std::_Exit(code);
}

void EndIfFailed(const IoResult& result, std::string_view operation, std::string_view file) {
  if (!result.ok()) RuntimeError(result.error, PlaceOf(operation, file));
}

}  // namespace dos
