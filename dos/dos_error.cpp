#include "dos/dos_error.h"

#include <cerrno>

namespace dos {

namespace {

// A printer has no files, directories or permissions: what it can report is no paper, a
// write fault or that it is not there; anything else is a general failure.
int PrinterErrorCodeOf(int errno_value) {
  switch (errno_value) {
    case 0: return kNoError;
    case ENOSPC: return kPrinterOutOfPaper;
    case EIO: return kDeviceWriteFault;
    case ENXIO:
    case ENODEV: return kDriveNotReady;
    default: return kGeneralFailure;
  }
}

}  // namespace

int ErrorCodeOf(int errno_value, Access access, Device device) {
  if (device == Device::kPrinter) return PrinterErrorCodeOf(errno_value);
  switch (errno_value) {
    case 0:
      return kNoError;
    case ENOENT:
    case ENOTDIR:
      return kFileNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kAccessDenied;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDiskWriteError;
    case ENXIO:
    case ENODEV:
      return kDriveNotReady;
    case EIO:
      return access == Access::kWrite ? kDeviceWriteFault : kGeneralFailure;
    default:
      return kGeneralFailure;
  }
}

std::string_view ErrorText(int code) {
  switch (code) {
    case kNoError: return "no error";
    case kFileNotFound: return "file not found";
    case kTooManyOpenFiles: return "too many open files";
    case kAccessDenied: return "access denied";
    case kDiskReadError: return "disk read error";
    case kDiskWriteError: return "disk write error";
    case kDriveNotReady: return "drive not ready";
    case kPrinterOutOfPaper: return "printer out of paper";
    case kDeviceWriteFault: return "device write fault";
    case kGeneralFailure: return "general failure";
    default: return "error";
  }
}

}  // namespace dos
