// Text written from the list: netsubs.txt, an exported list, or standard output. A file is
// created or emptied, but never when it is the list itself (a link to it, another name of
// it): that is refused with access denied before anything is emptied. Text is gathered
// into large writes, since a file gains nothing from a write per line; a file is flushed
// to the disk and closed by Finish, standard output is only written. Every failing step
// ends the program with its runtime error at the operation given.
#pragma once

#include <string>
#include <string_view>

#include "dos/record_file.h"

namespace netsubs {

class TextOutput {
 public:
  // `name` written anew, in the current directory and in any case, as netsubs.txt is; a
  // device behind the name (a link to /dev/full) is written as a stream and fails as a
  // full disk does.
  static TextOutput ReplacedFile(std::string_view name, std::string_view operation);
  static TextOutput StandardOutput(std::string_view operation);

  TextOutput(TextOutput&&) = default;

  void Put(std::string_view text);
  // Writes what is held, then flushes and closes a file.
  void Finish();

 private:
  TextOutput(dos::RecordFile file, std::string name, std::string_view operation);
  void Check(const dos::IoResult& result) const;
  void Flush();

  dos::RecordFile file_;  // not open for standard output
  std::string name_;      // for messages
  std::string_view operation_;
  std::string buffer_;
};

}  // namespace netsubs
