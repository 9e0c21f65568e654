// SPDX-License-Identifier: MIT
// Arbitrary netsubs.dat contents through every reader: the count, the record reads, the
// listing screen driven by keys taken from the input (which must leave the screen as it
// found it), and the printed listing to a file.
// The input is one byte k, then k key codes (k taken modulo 32), then the file's bytes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "netsubs/listing_screen.h"
#include "netsubs/netsub_file.h"
#include "netsubs/printed_listing.h"
#include "tests/support/scripted_terminal.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// One scratch directory for the whole run, removed when the run ends.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tsv-fuzz-XXXXXX").string();
    Require(mkdtemp(pattern.data()) != nullptr);
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(path_.parent_path(), ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  std::filesystem::path path_;
};

void EnterScratchDirectory() { static const ScratchDirectory scratch; }

void WriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::uintmax_t ExpectedListingSize() {
  netsubs::NetSubList list;
  std::uintmax_t size = std::string("List of general access KorvantaNet conferences\r\n").size();
  for (std::int32_t n = 0; n < netsubs::NetSubCount(list); ++n) {
    netsubs::NetSubRecord record;
    netsubs::ClearNetSub(record);
    netsubs::ReadNetSub(list, n, record);
    size += netsubs::ListingLine(record).size();
  }
  return size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  netsubs::NetSubList list;
  EnterScratchDirectory();
  const std::size_t keys = size > 0 ? std::min<std::size_t>(data[0] % 32, size - 1) : 0;
  const std::size_t file_start = size > 0 ? 1 + keys : 0;
  WriteFile("netsubs.dat", data + file_start, size - file_start);
  netsubs::EnsureNetSubFile(list);

  const std::int32_t count = netsubs::NetSubCount(list);
  Require(count == static_cast<std::int32_t>((size - file_start) / netsubs::kNetSubRecordSize));
  for (std::int32_t n = 0; n <= count; ++n) {
    netsubs::NetSubRecord record;
    netsubs::ClearNetSub(record);
    netsubs::ReadNetSub(list, n, record);
    Require(record.NetSub.view().size() <= 80 && record.Comment.view().size() <= 80);
  }

  testing_support::ScriptedTerminal terminal;
  for (std::size_t i = 0; i < keys; ++i) terminal.Push(data[1 + i]);
  ui::Toolkit toolkit(terminal);
  const ui::Screen before = toolkit.screen();
  try {
    netsubs::ListNetSubs(toolkit);
    Require(toolkit.OpenWindowCount() == 0);
    // Only the help line on row 25 stays behind; strings that ran past the frame do not.
    for (int row = 1; row < ui::kRows; ++row)
      for (int column = 1; column <= ui::kColumns; ++column)
        Require(toolkit.screen().At(column, row) == before.At(column, row));
  } catch (const testing_support::KeyScriptExhausted&) {
  }

  netsubs::PrinterStream no_printer;
  netsubs::PrintNetSubs(netsubs::ListingTarget::kNetsubsTxt, no_printer);
  const std::uintmax_t printed = std::filesystem::file_size("netsubs.txt");
  Require(printed == ExpectedListingSize() || printed == ExpectedListingSize() + 1);
  return 0;
}
