// SPDX-License-Identifier: MIT
#include "convert/conversion_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "convert/output_backup.h"
#include "convert/record_stream.h"
#include "dos/dos_error.h"
#include "dos/name_lookup.h"
#include "dos/record_file.h"
#include "dos/signals.h"
#include "dos/standard_streams.h"
#include "dos/transfer_all.h"

namespace convert {
namespace {

using dos::RecordFile;

constexpr std::string_view kAllCarriedOver = "Every user carries over exactly.";

// The files of a run as they are opened and as messages show them.
struct RunFiles {
  std::string input;
  std::string output;
  std::string input_shown;
  std::string output_shown;
};

RunFiles FilesOf(const Conversion& conversion, const RunSettings& settings) {
  RunFiles files;
  files.input = settings.input.empty() ? std::string(conversion.source_name) : settings.input;
  files.output = settings.output.empty() ? std::string(kOutputName) : settings.output;
  files.input_shown = settings.input.empty() ? files.input : dos::ShownArgument(files.input);
  files.output_shown = settings.output.empty() ? files.output : dos::ShownArgument(files.output);
  return files;
}

RunResult Failure(ProgressLine& progress, std::string_view file, dos::ErrorCode code) {
  progress.EndOpenLine();
  progress.Flush();
  RunResult failed;
  failed.error = code;
  failed.message.assign(file).append(": ").append(dos::ErrorText(code));
  return failed;
}

RunResult Refusal(ProgressLine& progress, std::string_view file, std::string_view why) {
  RunResult refused = Failure(progress, file, dos::kAccessDenied);
  refused.message.append(" (").append(why).append(")");
  return refused;
}

// A USERSNEW this run created and wrote nothing into is no result to leave behind.
void RemoveIfEmpty(const char* name) {
  struct stat info {};
  if (stat(name, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) unlink(name);
}

// Another version of the board system writes records of another size; its list converts
// into nonsense records, and a list that is not a whole number of records is the sign.
std::string LeftOverDetail(const Conversion& conversion, std::int64_t left_over) {
  std::string detail = std::to_string(left_over);
  detail.append(left_over == 1 ? " byte" : " bytes");
  detail.append(" after the last whole record of ").append(std::to_string(conversion.source_record_size));
  detail.append(" bytes not converted: the list may come from another version than ");
  return detail.append(conversion.system);
}

bool IsSameFile(const std::string& name, const struct stat& other) {
  struct stat info;
  return stat(dos::ResolveName(name).c_str(), &info) == 0 && info.st_dev == other.st_dev &&
         info.st_ino == other.st_ino;
}

// The output opened for the run: the list is never the output nor lost to the backup, and
// an existing output's content is in its backup before it is emptied. With kCheckOnly
// only the refusals are made, and nothing is opened.
struct OpenedOutput {
  RecordFile file;
  std::string kept_in;      // the backup that holds the last result, as shown; empty: none
  std::string backup_path;  // that backup as on disk
};

std::optional<RunResult> OpenOutput(const RunFiles& files, const RecordFile& source, ProgressLine& progress,
                                    BackupStep step, OpenedOutput& opened) {
  struct stat list;
  if (stat(source.Path().c_str(), &list) != 0)
    return Failure(progress, files.input_shown, dos::kFileNotFound);
  const std::string itself = "it is " + files.input_shown + " itself";
  if (IsSameFile(files.output, list)) return Refusal(progress, files.output_shown, itself);
  const BackupOutcome backup = KeepBackupOf(dos::ResolveName(files.output), list, step);
  const std::string backup_shown = BackupNameOf(files.output_shown);
  if (backup.is_input) return Refusal(progress, backup_shown, itself);
  if (backup.is_output) return Refusal(progress, files.output_shown, "the name its backup would take");
  if (!backup.result.ok()) return Failure(progress, backup_shown, backup.result.error);
  if (step == BackupStep::kCheckOnly) return std::nullopt;
  if (backup.kept) {
    opened.kept_in = backup_shown;
    opened.backup_path = backup.name;
  }
  // Creating the output empties it; when it is the list itself (a link made meanwhile),
  // that would lose the list, so it is refused again there.
  opened.file = RecordFile::Create(files.output, source.Path());
  if (opened.file.IsKeptFile()) return Refusal(progress, files.output_shown, itself);
  if (!opened.file.IsOpen()) return Failure(progress, files.output_shown, opened.file.Opened().error);
  return std::nullopt;
}

RunResult ConvertAll(const Conversion& conversion, ProgressLine& progress, const RunSettings& settings) {
  const RunFiles files = FilesOf(conversion, settings);
  if (settings.check) {
    progress.WriteLine("Checking " + files.input_shown + ": nothing is written.");
  } else {
    for (std::string_view line : conversion.banner) progress.WriteLine(line);
    if (!settings.input.empty() || !settings.output.empty())
      progress.WriteLine("Converting " + files.input_shown + " into " + files.output_shown + ".");
  }

  // Opened before the output is created, so that a missing list leaves an existing output
  // alone.
  const RecordFile source = RecordFile::OpenExisting(files.input, RecordFile::Mode::kReadOnly);
  if (!source.IsOpen()) return Failure(progress, files.input_shown, source.Opened().error);
  const dos::IoResult size = source.Size();
  if (!size.ok()) return Failure(progress, files.input_shown, size.error);
  OpenedOutput output;
  // A check refuses what the run would refuse, so that it tells the same.
  const BackupStep step = settings.check ? BackupStep::kCheckOnly : BackupStep::kKeep;
  if (std::optional<RunResult> failed = OpenOutput(files, source, progress, step, output))
    return std::move(*failed);
  // A trailing partial record is not part of the list. The count is 64 bits wide, so
  // that a list of more than 32767 users converts whole.
  const auto record_size = static_cast<std::int64_t>(conversion.source_record_size);
  const std::int64_t count = size.count / record_size;
  progress.WriteLine("");

  RunResult converted;
  converted.list = files.input_shown;
  RecordReader reader(source, conversion.source_record_size, count);
  RecordWriter writer(output.file, kUserRecordSize);
  // A failure after the output was emptied puts the last result back into it, or says
  // that the backup holds it.
  const auto failure_after_emptying = [&](std::string_view file, dos::ErrorCode code) {
    RunResult failed = Failure(progress, file, code);
    if (output.kept_in.empty()) {
      writer.Flush();  // no last result: the records converted so far are kept
      return failed;
    }
    const std::string path = output.file.Path();
    output.file.Close();
    if (PutBackFrom(output.backup_path, path).ok())
      failed.message.append(" (").append(files.output_shown).append(" is the last result again)");
    else
      failed.message.append(" (the last result is kept in ").append(output.kept_in).append(")");
    return failed;
  };
  const auto write_failure = [&](dos::ErrorCode code) {
    return failure_after_emptying(files.output_shown, code);
  };
  // One buffer for the whole run, cleared once: bytes that no builder writes keep what
  // the previous record left in them.
  UserRecordBytes user{};
  RecordLosses losses;
  for (std::int64_t n = 0; n < count; ++n) {
    const dos::IoResult read = reader.Next();
    if (!read.ok()) return failure_after_emptying(files.input_shown, read.error);
    const std::string_view name = TextAt(reader.Record(), 0);
    progress.ShowProgress(n + 1, name);
    conversion.build_user(reader.Record(), user);
    losses.Clear(converted.report.Described());
    conversion.note_losses(reader.Record(), user, losses);
    if (losses.Any()) converted.report.Add(n + 1, name, losses);
    if (settings.check) continue;
    if (const dos::IoResult written = writer.Append(user); !written.ok()) return write_failure(written.error);
  }
  if (!settings.check) {
    // Flushed to the disk before the run says it is done; closed in any case.
    dos::IoResult finished = writer.Flush();
    if (finished.ok()) finished = output.file.SyncData();
    if (const dos::IoResult closed = output.file.Close(); finished.ok()) finished = closed;
    if (!finished.ok()) return write_failure(finished.error);
  }
  converted.users = count;
  if (const std::int64_t left_over = size.count % record_size; left_over != 0)
    converted.report.AddPartialRecord(count + 1, LeftOverDetail(conversion, left_over));

  if (conversion.line_break_at_end) progress.LineBreak();
  // The shell's prompt, or a log's next line, starts on a line of its own.
  progress.EndOpenLine();
  if (settings.check && converted.report.Empty()) progress.WriteLine(kAllCarriedOver);
  progress.Flush();
  return converted;
}

bool IsSameOpenFile(int a, int b) {
  struct stat first;
  struct stat second;
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The report on standard error, and in the log too when standard output is one (a pipe
// or a file) that standard error does not already reach.
void TellReport(const Conversion& conversion, const RunResult& result, bool check) {
  const std::string text = result.report.Text({conversion.help.name, result.list, result.users, check});
  if (text.empty()) return;
  dos::WriteAll(STDERR_FILENO, text);
  if (isatty(STDOUT_FILENO) == 0 && !IsSameOpenFile(STDOUT_FILENO, STDERR_FILENO))
    dos::WriteAll(STDOUT_FILENO, text);
}

std::optional<RunSettings> SettingsOf(int argc, const char* const* argv, const dos::ProgramHelp& help,
                                      int& answered) {
  std::vector<dos::GivenOption> given;
  if (const std::optional<int> status = dos::AnswerCommandLine(argc, argv, help, &given)) {
    answered = *status;
    return std::nullopt;
  }
  RunSettings settings;
  for (const dos::GivenOption& option : given) {
    const std::string_view name = option.option->name;
    if (name == "check") settings.check = true;
    if (name != "input" && name != "output") continue;
    // "--input=" names no file; taken for the default, it would read another list.
    if (option.argument.empty()) {
      std::string refusal(help.name);
      refusal.append(": option '--").append(name).append("' requires a file name\n");
      refusal.append("Try '").append(help.name).append(" --help' for more information.\n");
      dos::WriteAll(STDERR_FILENO, refusal);
      answered = dos::kUsageError;
      return std::nullopt;
    }
    (name == "input" ? settings.input : settings.output) = option.argument;
  }
  return settings;
}

}  // namespace

RunResult RunConversion(const Conversion& conversion, ProgressLine& progress, const RunSettings& settings) {
  const std::string output = settings.output.empty() ? std::string(kOutputName) : settings.output;
  const bool output_was_there = dos::FileExists(output);
  try {
    return ConvertAll(conversion, progress, settings);
  } catch (const std::bad_alloc&) {
    if (!output_was_there && !settings.check) RemoveIfEmpty(dos::ResolveName(output).c_str());
    progress.EndOpenLine();
    progress.Flush();
    RunResult failed;
    failed.error = dos::kInsufficientMemory;
    failed.message = dos::ErrorText(dos::kInsufficientMemory);
    return failed;
  }
}

int RunConverterProgram(const Conversion& conversion, int argc, const char* const* argv) {
  const auto tell = [&conversion](std::string_view line) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(conversion.help.name.size()),
                 conversion.help.name.data(), static_cast<int>(line.size()), line.data());
  };
  try {
    int answered = 0;
    const std::optional<RunSettings> settings = SettingsOf(argc, argv, conversion.help, answered);
    if (!settings) return answered;
    dos::KeepStandardStreamsOpen();
    dos::IgnoreBrokenPipeSignal();
    ProgressLine progress(STDOUT_FILENO, DetectConsoleStyle(STDOUT_FILENO));
    const RunResult result = RunConversion(conversion, progress, *settings);
    if (!result.ok()) {
      tell(result.message);
      return result.error;
    }
    TellReport(conversion, result, settings->check);
    return 0;
  } catch (const std::bad_alloc&) {
    tell(dos::ErrorText(dos::kInsufficientMemory));
    return dos::kInsufficientMemory;
  }
}

}  // namespace convert
