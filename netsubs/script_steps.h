// SPDX-License-Identifier: MIT
// The steps a script runs on the list without the screen, one per option of tessaringovale.
// Each works in the current directory, needs no terminal, takes anything as standard input
// and output, and returns the exit status: 0 done, 1 input that cannot be taken. A file
// step that fails ends the program with its runtime error ("Runtime error N at PLACE" and
// status N), as in the menu.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "netsubs/echolist.h"
#include "netsubs/printed_listing.h"

namespace netsubs {

// The file name that stands for standard input or output.
inline constexpr std::string_view kStandardStream = "-";

// --export [FILE]: the list as CSV to standard output (FILE empty or "-") or to FILE, which
// is written anew and flushed. The list must exist; it is not created.
int ExportListStep(std::string_view file);

// What an import is asked to do with the records it read.
struct ImportMode {
  bool check_only = false;  // --check: say how many records it would take, write nothing
  bool replace = false;     // --replace: the records become the whole list
};

// --import FILE|-: appends the records of a CSV file (or of standard input) to the list, all
// or none: every bad line is reported as "tessaringovale: FILE:LINE: what is wrong", and
// then nothing is written and the status is 1. A check ends there, or with the count of
// the records it would add (or replace) on standard output and status 0.
int ImportListStep(std::string_view file, ImportMode mode = {});

// --import-na FILE|- and --import-areas FILE|- with --netid=N: adds each area of an
// echolist or an AREAS.BBS whose tag network N does not hold yet (in any case) as a record
// of Net ID N, all or none as --import, and says on standard output how many were added
// and how many were there already. A text that is not that form is refused whole, and
// each bad line named; then nothing is written and the status is 1. A check ends before
// the list is written, saying how many areas would be added.
int ImportAreaListStep(std::string_view file, AreaListForm form, std::uint8_t net_id,
                       bool check_only = false);

// --export-na [FILE] [--netid=N]: the list, or the records of Net ID N, as an echolist to
// standard output or FILE, in the list's order. A record that no echolist line can carry
// (a Net Sub that is empty or holds a blank) is named on standard error, and then nothing
// is written and the status is 1.
int ExportEcholistStep(std::string_view file, std::optional<std::uint8_t> net_id);

// --sort: the menu's sort; its count line's text on standard output once done.
int SortListStep();

// --restore: puts the newest backup (netsubs.bak) back as the list, and the list it
// replaces becomes the newest backup; says what it restored on standard output. No
// backup: says so, status 1.
int RestoreListStep();

// --print and --print-to-file: the menu's printed listing, to the printer or netsubs.txt.
int PrintListStep(ListingTarget target);

}  // namespace netsubs
