// SPDX-License-Identifier: MIT
// Locales that the machine need not have installed (Latin-1, IBM437), built with localedef
// into a directory of the test's own, for the program to find through LOCPATH.
#pragma once

#include <filesystem>
#include <string>

namespace e2e {

// Builds `name` from glibc's locale source `source` (en_US) and character map `charmap`
// (IBM437) under `directory`; false where localedef or its sources are missing.
bool MakePrivateLocale(const std::filesystem::path& directory, const std::string& name,
                       const std::string& source, const std::string& charmap);

}  // namespace e2e
