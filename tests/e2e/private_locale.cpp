// SPDX-License-Identifier: MIT
#include "tests/e2e/private_locale.h"

#include <cstdlib>

namespace e2e {

// Creates the directory if needed, then has the shell run localedef with its output discarded;
// only exit status 0 gives true, so a missing tool gives false.
bool MakePrivateLocale(const std::filesystem::path& directory, const std::string& name,
                       const std::string& source, const std::string& charmap) {
  std::filesystem::create_directories(directory);
  const std::string command = "localedef -f '" + charmap + "' -i '" + source + "' '" +
                              (directory / name).string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace e2e
