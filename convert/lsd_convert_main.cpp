// SPDX-License-Identifier: MIT
#include "convert/conversion_run.h"
#include "dos/signals.h"

int main(int argc, char** argv) {
  // Comes first, so that it is in force before USERSNEW is written.
  dos::IgnoreFileSizeSignal();
  return convert::RunConverterProgram(convert::kLsdConversion, argc, argv);
}
