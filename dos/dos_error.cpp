// SPDX-License-Identifier: MIT
#include "dos/dos_error.h"

#include <cerrno>

namespace dos {

// Sorts errno values into the DOS codes by switch alone, with no state kept, and gives each code
// its text. The disk and printer tables differ on purpose: ENOSPC is 101 for a file but 159 for
// the printer. Unlisted values fall to each table's default.
ErrorCode DiskErrorOf(int errno_value, Access access) {
  switch (errno_value) {
    // CopyBytes converts errno_value before it tests the transfer's result, so 0 has to map to no
    // error.
    case 0: return kNoError;
    case ENOENT:
    case ENOTDIR: return kFileNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kAccessDenied;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return kDiskWriteError;
    case ENXIO:
    case ENODEV: return kDriveNotReady;
    case EBADF: return kInvalidHandle;
    case EPIPE: return kBrokenPipe;
    // The one case where `access` counts: EIO gives 160 for a write, 162 for an open, read or
    // close.
    case EIO: return access == Access::kWrite ? kDeviceWriteFault : kGeneralFailure;
    default: return kGeneralFailure;
  }
}

ErrorCode PrinterErrorOf(int errno_value) {
  switch (errno_value) {
    case 0: return kNoError;
    case ENOSPC: return kPrinterOutOfPaper;
    case EIO: return kDeviceWriteFault;
    case ENXIO:
    case ENODEV: return kDriveNotReady;
    default: return kGeneralFailure;
  }
}

// The default differs from PrinterErrorOf's: ENOENT at opening gives 152, not 162.
ErrorCode PrinterOpenErrorOf(int errno_value) {
  switch (errno_value) {
    case 0: return kNoError;
    case EACCES:
    case EPERM:
    case EROFS: return kAccessDenied;
    default: return kDriveNotReady;
  }
}

std::string_view ErrorText(ErrorCode code) {
  switch (code) {
    case kNoError: return "no error";
    case kFileNotFound: return "file not found";
    case kTooManyOpenFiles: return "too many open files";
    case kAccessDenied: return "access denied";
    case kInvalidHandle: return "invalid handle";
    case kSharingViolation: return "sharing violation";
    case kInsufficientMemory: return "insufficient memory";
    case kDiskReadError: return "disk read error";
    case kDiskWriteError: return "disk write error";
    case kBrokenPipe: return "broken pipe";
    case kDriveNotReady: return "drive not ready";
    case kPrinterOutOfPaper: return "printer out of paper";
    case kDeviceWriteFault: return "device write fault";
    case kGeneralFailure: return "general failure";
  }
  // Reached by a value without an enumerator, such as 3, which the int base can hold.
  return "error";
}

}  // namespace dos
