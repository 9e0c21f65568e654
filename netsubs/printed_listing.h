// SPDX-License-Identifier: MIT
// The printed listing: every net sub as a line of text, to the printer or to netsubs.txt.
#pragma once

#include <string>
#include <string_view>

#include "netsubs/netsub_file.h"
#include "netsubs/netsub_record.h"
#include "netsubs/printer_stream.h"

namespace netsubs {

// Where the printed listing goes: `printer`, or netsubs.txt in the current directory.
enum class ListingTarget { kPrinter, kNetsubsTxt };
inline constexpr std::string_view kNetsubsTxtName = "netsubs.txt";

// The title line, then one line per record; the printer gets a form feed after the last
// line, netsubs.txt does not. Every failing step ends the program with its runtime error;
// when another program holds the list, nothing is printed and the result is false.
// `netsubs` starts a new visit (NetSubList::NewVisit).
bool PrintNetSubs(ListingTarget target, PrinterStream& printer, NetSubList& netsubs);
// The same on a list of its own.
inline bool PrintNetSubs(ListingTarget target, PrinterStream& printer) {
  NetSubList netsubs;
  return PrintNetSubs(target, printer, netsubs);
}

// "NetId  NetSub  Comment" and CR LF, the strings' bytes as stored.
std::string ListingLine(const NetSubRecord& record);

}  // namespace netsubs
