// SPDX-License-Identifier: MIT
// The steps a script runs on the list without the screen, one per option of tessaringovale.
// Each works in the current directory, needs no terminal, takes anything as standard input
// and output, and returns the exit status: 0 done, 1 input that cannot be taken. A file
// step that fails ends the program with its runtime error ("Runtime error N at PLACE" and
// status N), as in the menu.
#pragma once

#include <string_view>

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

// --sort: the menu's sort; its count line's text on standard output once done.
int SortListStep();

// --restore: puts the newest backup (netsubs.bak) back as the list, and the list it
// replaces becomes the newest backup; says what it restored on standard output. No
// backup: says so, status 1.
int RestoreListStep();

// --print and --print-to-file: the menu's printed listing, to the printer or netsubs.txt.
int PrintListStep(ListingTarget target);

}  // namespace netsubs
