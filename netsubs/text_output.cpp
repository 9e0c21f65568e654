#include "netsubs/text_output.h"

#include <unistd.h>

#include <utility>

#include "dos/runtime_error.h"
#include "dos/write_all.h"
#include "netsubs/netsub_file.h"

namespace netsubs {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::string_view kStandardOutputName = "standard output";

}  // namespace

TextOutput::TextOutput(dos::RecordFile file, std::string name, std::string_view operation)
    : file_(std::move(file)), name_(std::move(name)), operation_(operation) {
  buffer_.reserve(kBufferSize);
}

TextOutput TextOutput::ReplacedFile(std::string_view name, std::string_view operation) {
  dos::RecordFile file = dos::RecordFile::Create(name, NetSubFileName());
  if (file.IsKeptFile())
    dos::RuntimeError(dos::kAccessDenied,
                      dos::PlaceOf(operation, file.Path() + " is the list " + NetSubFileOnDisk()));
  dos::EndIfFailed(file.Opened(), operation, file.Path());
  std::string path = file.Path();
  return TextOutput(std::move(file), std::move(path), operation);
}

TextOutput TextOutput::StandardOutput(std::string_view operation) {
  return TextOutput({}, std::string(kStandardOutputName), operation);
}

void TextOutput::Check(const dos::IoResult& result) const { dos::EndIfFailed(result, operation_, name_); }

void TextOutput::Put(std::string_view text) {
  if (buffer_.size() + text.size() > kBufferSize) Flush();
  buffer_ += text;
}

void TextOutput::Flush() {
  if (file_.IsOpen()) {
    Check(file_.Write(buffer_));
  } else {
    const dos::Transfer written = dos::WriteAll(STDOUT_FILENO, buffer_);
    Check(dos::ResultOf(written, buffer_.size(), dos::DiskErrorOf(written.errno_value, dos::Access::kWrite),
                        dos::kDiskWriteError));
  }
  buffer_.clear();
}

void TextOutput::Finish() {
  Flush();
  if (!file_.IsOpen()) return;
  Check(file_.SyncData());
  Check(file_.Close());
}

}  // namespace netsubs
