#include "convert/conversion_run.h"
#include "dos/file_size_limit.h"

int main() {
  dos::IgnoreFileSizeSignal();
  return convert::RunConverterProgram(convert::kLsdConversion);
}
