// SPDX-License-Identifier: MIT
#include "netsubs/text_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "dos/runtime_error.h"
#include "dos/standard_streams.h"
#include "dos/transfer_all.h"
#include "netsubs/netsub_file.h"

namespace netsubs {
namespace {

// Gathers text in a buffer of 64 KiB and sends it to a replacement file, to a device or pipe, or
// to standard output. ReplacedFile, NamedOutput and StandardOutput choose the target; Put fills
// the buffer and Flush writes it to that target. Finish must be the last call: it writes the rest
// and commits the file. Results pass through Check, which ends the program on a failure, so
// callers get no error back.
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::string_view kStandardOutputName = "standard output";

bool IsStream(const std::string& path) {
  // stat follows links, so a link to a device counts as the device. A path that does not exist
  // gives false and is then written as a file.
  struct stat info;
  return stat(path.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode));
}

}  // namespace

void FindOutputWith(NetSubList& netsubs, std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return;
  const std::string_view names[] = {name};
  netsubs.AlsoLookUp(names, dos::TemporaryPrefix(name));
}

TextOutput::TextOutput(std::string name, std::string_view operation)
    : name_(std::move(name)), operation_(operation) {
  buffer_.reserve(kBufferSize);
}

dos::IoResult WriteStandardOutput(std::string_view text) {
  // Refused without a write, because descriptor 1 is then not the caller's output;
  // StandardOutputPlace adds \": closed\" for this error.
  if (dos::WasClosedAtStart(STDOUT_FILENO)) return {dos::kInvalidHandle, 0};
  const dos::Transfer written = dos::WriteAll(STDOUT_FILENO, text);
  return dos::ResultOf(written, text.size(), dos::DiskErrorOf(written.errno_value, dos::Access::kWrite),
                       dos::kDiskWriteError);
}

std::string StandardOutputPlace(dos::ErrorCode error) {
  std::string place(kStandardOutputName);
  if (error == dos::kBrokenPipe) place += ": broken pipe";
  if (error == dos::kInvalidHandle) place += ": closed";
  return place;
}

TextOutput TextOutput::ReplacedFile(std::string_view name, std::string_view operation, NetSubList& netsubs,
                                    dos::ReplacementFile::Lookup lookup) {
  const std::string_view names[] = {name};
  std::optional<dos::ReplacementFile::Found> found;
  if (auto also = netsubs.AlsoFound(names, dos::TemporaryPrefix(name)))
    found = dos::ReplacementFile::Found{std::move(also->names[0]), std::move(also->beginning)};
  dos::ReplacementFile file =
      dos::ReplacementFile::Begin(name, netsubs.OnDisk(), lookup, found ? &*found : nullptr);
  // An output that is the list itself would replace the records with their own listing, so it is
  // refused before any text is written.
  if (file.IsKeptFile())
    dos::RuntimeError(dos::kAccessDenied,
                      dos::PlaceOf(operation, file.Path() + " is the list " + netsubs.OnDisk()));
  // The path is taken before the next line moves `file` away. The opening is checked only once
  // file_ is set, so that Check can abandon it on a failure.
  TextOutput output(file.Path(), operation);
  output.file_.emplace(std::move(file));
  output.Check(output.file_->Opened());
  return output;
}

TextOutput TextOutput::NamedOutput(std::string_view name, std::string_view operation, NetSubList& netsubs) {
  const std::string path(name);
  if (!IsStream(path)) return ReplacedFile(name, operation, netsubs, dos::ReplacementFile::Lookup::kExact);
  TextOutput output(path, operation);
  // A device or pipe is written directly, as replacing it would put a plain file in its place.
  // Opening a pipe waits for a reader; O_NOCTTY keeps a terminal from becoming the controlling
  // one.
  output.stream_ = dos::FileDescriptor(open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (!output.stream_.IsOpen()) output.Check({dos::DiskErrorOf(errno, dos::Access::kOpen), 0});
  return output;
}

TextOutput TextOutput::StandardOutput(std::string_view operation) {
  TextOutput output(std::string(kStandardOutputName), operation);
  output.standard_output_ = true;
  return output;
}

void TextOutput::Check(const dos::IoResult& result) {
  if (result.ok()) return;
  // The program ends here, and no destructor runs: the new text goes first.
  if (file_) file_->Abandon();
  dos::EndIfFailed(result, operation_, standard_output_ ? StandardOutputPlace(result.error) : name_);
}

void TextOutput::Put(std::string_view text) {
  // With 65000 bytes held, 1000 more would pass 65536, so the 65000 go out first. A single text
  // above the limit is still taken whole, and the buffer grows for it.
  if (buffer_.size() + text.size() > kBufferSize) Flush();
  buffer_ += text;
}

void TextOutput::Flush() {
  if (file_) {
    Check(file_->Write(buffer_));
  } else if (!standard_output_) {
    const dos::Transfer written = dos::WriteAll(stream_.Get(), buffer_);
    Check(dos::ResultOf(written, buffer_.size(), dos::DiskErrorOf(written.errno_value, dos::Access::kWrite),
                        dos::kDiskWriteError));
  } else {
    Check(WriteStandardOutput(buffer_));
  }
  buffer_.clear();
}

void TextOutput::Finish() {
  Flush();
  if (file_) Check(file_->Commit());
  // Closed here and not left to a destructor, so that an error reported only at the close still
  // fails the step.
  if (stream_.IsOpen()) Check({dos::DiskErrorOf(stream_.Close(), dos::Access::kClose), 0});
}

}  // namespace netsubs
