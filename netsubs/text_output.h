// SPDX-License-Identifier: MIT
// Text written from the list: netsubs.txt, an exported list, or standard output. A file is
// replaced whole: the new text goes beside it and is renamed over it once complete and
// flushed, so a failure keeps the old file as it was (dos::ReplacementFile). Never the list
// itself (a link to it, another name of it): that is refused with access denied before
// anything is written. Text is gathered into large writes, since a file gains nothing from
// a write per line. Every failing step removes the new text and ends the program with its
// runtime error at the operation given. Standard output that the caller closed, or whose
// reader has gone, is a failure like any other: a script must not take the text for
// written.
#pragma once

#include "dos/dos_error.h"

#include <optional>
#include <string>
#include <string_view>

#include "dos/file_descriptor.h"
#include "dos/replacement_file.h"
#include "netsubs/netsub_file.h"

namespace netsubs {

// Writes all of `text` to standard output; a descriptor that was closed as the program
// started is an invalid handle, though /dev/null now stands in for it.
dos::IoResult WriteStandardOutput(std::string_view text);

// "standard output" with what went wrong where the code alone does not say it (a reader
// that has gone, a descriptor that was closed), for the runtime error's place.
std::string StandardOutputPlace(dos::ErrorCode error);

// The next search of `netsubs` for the list finds `name` and what lies beside it too, when
// `name` is a file of the list's directory, so that a step that opens the list and then
// writes `name` searches the directory once.
void FindOutputWith(NetSubList& netsubs, std::string_view name);

class TextOutput {
 public:
  // `name`, in the current directory and in any case, replaced; through a link, the file it
  // names. A FIFO or a device there is refused with access denied, as netsubs.txt must be
  // a file that keeps the listing.
  static TextOutput ReplacedFile(
      std::string_view name, std::string_view operation, NetSubList& netsubs,
      dos::ReplacementFile::Lookup lookup = dos::ReplacementFile::Lookup::kAnyCase);
  // The same for a file an export is asked to write, named exactly as given, except that a
  // FIFO or a character device that the user named (/dev/stdout, a pipe) is written to as
  // a stream.
  static TextOutput NamedOutput(std::string_view name, std::string_view operation, NetSubList& netsubs);
  static TextOutput StandardOutput(std::string_view operation);

  TextOutput(TextOutput&&) = default;

  void Put(std::string_view text);
  // Writes what is held; a file is then flushed and renamed into place.
  void Finish();

 private:
  TextOutput(std::string name, std::string_view operation);
  void Check(const dos::IoResult& result);
  void Flush();

  std::optional<dos::ReplacementFile> file_;  // none for a stream
  dos::FileDescriptor stream_;                // a named FIFO or device; else standard output
  bool standard_output_ = false;
  std::string name_;  // for messages
  std::string_view operation_;
  std::string buffer_;
};

}  // namespace netsubs
