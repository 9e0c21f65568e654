// SPDX-License-Identifier: MIT
// Where the end-to-end tests find the programs they run and the files of the source tree
// they read: where the build left them, or, when TSV_TEST_PROGRAMS (or TSV_TEST_DATA)
// names a directory, there. The run as an unprivileged user sets both to copies that user
// can reach, wherever the clone is.
//   TSV_TESSARINGOVALE  expands to e2e::BuiltProgram("<build>/netsubs/tessaringovale")
#pragma once

#include <filesystem>

namespace e2e {

// The program's path; the string lives as long as the test program.
const char* BuiltProgram(const char* built);
// TSV_TEST_DATA/relative, or the same path in the source tree.
std::filesystem::path SourceData(const std::filesystem::path& relative);

}  // namespace e2e
