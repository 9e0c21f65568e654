// The DOS error codes that the programs report, and the one table that maps errno onto them.
#pragma once

#include <string_view>

namespace dos {

enum ErrorCode : int {
  kNoError = 0,
  kFileNotFound = 2,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kDiskReadError = 100,  // a read that brought fewer bytes than a record
  kDiskWriteError = 101,
  // Device faults are 150 + the DOS critical-error number.
  kDriveNotReady = 152,
  kPrinterOutOfPaper = 159,
  kDeviceWriteFault = 160,
  kGeneralFailure = 162,
};

// What was being done when errno was set: the same errno means different things
// for a disk file and a printer, for a read and a write.
enum class Access { kOpen, kRead, kWrite, kClose };
enum class Device { kDisk, kPrinter };

int ErrorCodeOf(int errno_value, Access access, Device device = Device::kDisk);

// A short lower-case text for a code, for messages such as "USER.LST: file not found".
std::string_view ErrorText(int code);

}  // namespace dos
