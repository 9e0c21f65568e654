// SPDX-License-Identifier: MIT
// DateOfText on arbitrary texts: it never fails, looks at no more than 15 characters and
// always leaves the time word 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "convert/date_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::uint32_t packed = convert::DateOfText(text);
  if ((packed & 0xFFFF) != 0) std::abort();
  if (packed != convert::DateOfText(text.substr(0, 15))) std::abort();
  convert::SplitDateText(text);
  convert::NumberOfText(text);
  return 0;
}
