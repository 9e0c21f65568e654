// SPDX-License-Identifier: MIT
// How GoogleTest prints the net sub types of the text codecs in a failure message.
#pragma once

#include <ostream>

#include "netsubs/echolist.h"
#include "netsubs/netsub_csv.h"

namespace netsubs {

// "4: netid "256" is not a number from 0 to 255"
inline void PrintTo(const CsvProblem& problem, std::ostream* out) {
  *out << problem.line << ": " << problem.what;
}

// "5: 'ORB_CHAT' 'General chatter'"
inline void PrintTo(const ListedArea& area, std::ostream* out) {
  *out << area.line << ": '" << area.tag << "' '" << area.description << "'";
}

}  // namespace netsubs
