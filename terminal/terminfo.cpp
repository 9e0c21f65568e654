// SPDX-License-Identifier: MIT
#include "terminal/terminfo.h"

// term.h needs the library's main header first, taken the one way it is taken.
#include "terminal/curses_wide.h"

#include <term.h>

namespace terminfo {

Entry::Entry(const char* terminal_type, int fd) {
  int status = 0;
  // With a status pointer given, setupterm returns ERR on failure; with a null one it would print
  // a message and exit the program.
  loaded_ = setupterm(terminal_type, fd, &status) == OK;
}

Entry::~Entry() {
  // set_curterm hands back the description it replaces, so none is current by the time it is
  // freed.
  if (loaded_) del_curterm(set_curterm(nullptr));
}

char* String(const char* name) {
  char* value = tigetstr(name);
  // tigetstr returns (char*)-1, not null, for a name that is no string capability.
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

int Number(const char* name) {
  const int value = tigetnum(name);
  return value < 0 ? -1 : value;
}

std::string WithParameters(const char* capability, int first, int second) {
  const char* text = tiparm(capability, first, second);
  return text != nullptr ? text : "";
}

std::string WithoutDelays(std::string_view capability) {
  std::string out;
  while (!capability.empty()) {
    const std::size_t delay = capability.find("$<");
    out += capability.substr(0, delay);
    if (delay == std::string_view::npos) break;
    const std::size_t close = capability.find('>', delay);
    // "a$<5>b" has close at 4, so five characters go and "b" remains; an unclosed "$<" drops the
    // rest.
    capability.remove_prefix(close == std::string_view::npos ? capability.size() : close + 1);
  }
  return out;
}

}  // namespace terminfo
