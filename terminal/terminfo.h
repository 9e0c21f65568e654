// SPDX-License-Identifier: MIT
// The terminal descriptions (terminfo), read without the rest of the terminal library:
// the converters link only this, the backend reads its capabilities through it. term.h,
// whose capability macros clash with ordinary names, stays inside terminfo.cpp.
#pragma once

#include <string>
#include <string_view>

namespace terminfo {

// Loads the description of `terminal_type` (nullptr: TERM's) for the terminal on `fd` as
// the current one for the lifetime of the entry, and frees it again. For a look at an
// entry beside the one the terminal library runs on, or without that library.
class Entry {
 public:
  Entry(const char* terminal_type, int fd);
  ~Entry();
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

  bool Loaded() const { return loaded_; }

 private:
  bool loaded_ = false;
};

// A string capability of the current description, or nullptr when it lacks it. The
// pointer is the description's own: the backend edits two of them in place.
char* String(const char* name);

// A numeric capability of the current description; -1 when it lacks it.
int Number(const char* name);

// `capability` with its parameters put in; empty when it cannot be.
std::string WithParameters(const char* capability, int first, int second = 0);

// `capability` with its delays ("$<5>", "$<2*/>") left out. Terminals today, and every
// pseudo-terminal, take the sequences at full speed; the padding bytes tputs would send
// for the delays only cost output.
std::string WithoutDelays(std::string_view capability);

}  // namespace terminfo
