// SPDX-License-Identifier: MIT
// The DOS error codes that the programs report, the result every file and device step
// gives, and the tables that turn errno into codes: one for disk files, two for the
// printer (its opening and its writes). errno becomes a code nowhere else.
#pragma once

#include <cstdint>
#include <string_view>

namespace dos {

enum ErrorCode : int {
  kNoError = 0,
  kFileNotFound = 2,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,  // a standard stream that the caller closed
  kInsufficientMemory = 8,
  kSharingViolation = 32,  // another program holds the file's lock
  kDiskReadError = 100,    // a read that brought fewer bytes than a record
  kDiskWriteError = 101,
  kBrokenPipe = 109,  // the reader of a pipe has gone
  // Device faults are 150 + the DOS critical-error number.
  kDriveNotReady = 152,
  kPrinterOutOfPaper = 159,
  kDeviceWriteFault = 160,
  kGeneralFailure = 162,
};

// The outcome of one file or device step.
struct IoResult {
  ErrorCode error = kNoError;
  std::int64_t count = 0;  // bytes read or written, or the size of the file
  bool ok() const { return error == kNoError; }
};

// What was being done when errno was set: the same errno means different things for a
// read and a write.
enum class Access { kOpen, kRead, kWrite, kClose };

// A disk file's errno as a DOS code.
ErrorCode DiskErrorOf(int errno_value, Access access);

// A printer has no files, directories or permissions: what it can report is no paper, a
// write fault or that it is not there; anything else is a general failure.
ErrorCode PrinterErrorOf(int errno_value);

// A printer that is there but refuses this user is not a printer that is not ready.
ErrorCode PrinterOpenErrorOf(int errno_value);

// A short lower-case text for a code, for messages such as "USER.LST: file not found".
std::string_view ErrorText(ErrorCode code);

}  // namespace dos
