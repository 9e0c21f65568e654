// SPDX-License-Identifier: MIT
#include "convert/conversion_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include "convert/record_stream.h"
#include "dos/dos_error.h"
#include "dos/name_lookup.h"
#include "dos/record_file.h"
#include "dos/signals.h"
#include "dos/standard_streams.h"

namespace convert {
namespace {

using dos::RecordFile;

RunResult Failure(ProgressLine& progress, std::string_view file, dos::ErrorCode code) {
  progress.EndOpenLine();
  progress.Flush();
  std::string message(file);
  message.append(": ").append(dos::ErrorText(code));
  return {code, std::move(message), {}};
}

// A USERSNEW this run created and wrote nothing into is no result to leave behind.
void RemoveIfEmpty(const char* name) {
  struct stat info {};
  if (stat(name, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) unlink(name);
}

// Another version of the board system writes records of another size; its list converts
// into nonsense records, and a list that is not a whole number of records is the sign.
std::string LeftOverNotice(const Conversion& conversion, std::int64_t list_size) {
  const auto record_size = static_cast<std::int64_t>(conversion.source_record_size);
  const std::int64_t left_over = list_size % record_size;
  if (left_over == 0) return {};
  std::string notice(conversion.source_name);
  notice.append(": ").append(std::to_string(left_over)).append(left_over == 1 ? " byte" : " bytes");
  notice.append(" after the last whole record of ").append(std::to_string(record_size));
  notice.append(" bytes not converted: the list may come from another version than ");
  notice.append(conversion.system);
  return notice;
}

RunResult ConvertAll(const Conversion& conversion, ProgressLine& progress) {
  for (std::string_view line : conversion.banner) progress.WriteLine(line);

  // Opened before USERSNEW is created, so that a missing list leaves an existing USERSNEW
  // alone.
  const RecordFile source = RecordFile::OpenExisting(conversion.source_name, RecordFile::Mode::kReadOnly);
  if (!source.IsOpen()) return Failure(progress, conversion.source_name, source.Opened().error);
  const dos::IoResult size = source.Size();
  if (!size.ok()) return Failure(progress, conversion.source_name, size.error);
  // Creating USERSNEW empties it; when it is the list itself (a link), that would lose the
  // list, so it is refused.
  RecordFile output = RecordFile::Create(kOutputName, conversion.source_name);
  if (output.IsKeptFile()) {
    RunResult refused = Failure(progress, kOutputName, dos::kAccessDenied);
    refused.message.append(" (it is ").append(conversion.source_name).append(" itself)");
    return refused;
  }
  if (!output.IsOpen()) return Failure(progress, kOutputName, output.Opened().error);

  // A trailing partial record is not part of the list. The count is 64 bits wide, so
  // that a list of more than 32767 users converts whole.
  const std::int64_t count = size.count / static_cast<std::int64_t>(conversion.source_record_size);
  progress.WriteLine("");

  RecordReader reader(source, conversion.source_record_size, count);
  RecordWriter writer(output, kUserRecordSize);
  // One buffer for the whole run, cleared once: bytes that no builder writes keep what
  // the previous record left in them.
  UserRecordBytes user{};
  for (std::int64_t n = 0; n < count; ++n) {
    const dos::IoResult read = reader.Next();
    if (!read.ok()) {
      writer.Flush();  // keep the records converted so far; the read error is the news
      return Failure(progress, conversion.source_name, read.error);
    }
    progress.ShowProgress(n + 1, TextAt(reader.Record(), 0));
    conversion.build_user(reader.Record(), user);
    if (const dos::IoResult written = writer.Append(user); !written.ok())
      return Failure(progress, kOutputName, written.error);
  }
  if (const dos::IoResult written = writer.Flush(); !written.ok())
    return Failure(progress, kOutputName, written.error);
  if (const dos::IoResult closed = output.Close(); !closed.ok())
    return Failure(progress, kOutputName, closed.error);

  if (conversion.line_break_at_end) progress.LineBreak();
  // The shell's prompt, or a log's next line, starts on a line of its own.
  progress.EndOpenLine();
  progress.Flush();
  RunResult converted;
  converted.notice = LeftOverNotice(conversion, size.count);
  return converted;
}

}  // namespace

RunResult RunConversion(const Conversion& conversion, ProgressLine& progress) {
  const bool output_was_there = dos::FileExists(kOutputName);
  try {
    return ConvertAll(conversion, progress);
  } catch (const std::bad_alloc&) {
    if (!output_was_there) RemoveIfEmpty(kOutputName.data());
    progress.EndOpenLine();
    progress.Flush();
    return {dos::kInsufficientMemory, std::string(dos::ErrorText(dos::kInsufficientMemory)), {}};
  }
}

int RunConverterProgram(const Conversion& conversion, int argc, const char* const* argv) {
  const auto tell = [&conversion](std::string_view line) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(conversion.help.name.size()),
                 conversion.help.name.data(), static_cast<int>(line.size()), line.data());
  };
  try {
    if (const std::optional<int> answered = dos::AnswerCommandLine(argc, argv, conversion.help))
      return *answered;
    dos::KeepStandardStreamsOpen();
    dos::IgnoreBrokenPipeSignal();
    ProgressLine progress(STDOUT_FILENO, DetectConsoleStyle(STDOUT_FILENO));
    const RunResult result = RunConversion(conversion, progress);
    for (const std::string& line : {result.message, result.notice})
      if (!line.empty()) tell(line);
    return result.error;
  } catch (const std::bad_alloc&) {
    tell(dos::ErrorText(dos::kInsufficientMemory));
    return dos::kInsufficientMemory;
  }
}

}  // namespace convert
