// SPDX-License-Identifier: MIT
// The terminal fuzzer's kept cases (tests/fuzz/regressions/terminal_session), replayed:
// each once went wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/e2e/built_paths.h"
#include "tests/e2e/session_case.h"
#include "tests/support/temp_dir.h"

namespace {

const std::filesystem::path kCorpus = e2e::SourceData("tests/fuzz/regressions/terminal_session");

// Read while the tests are registered: a corpus that cannot be read leaves the list
// empty and says why in IsThere, instead of ending the program.
std::vector<std::filesystem::path> CaseFiles(std::error_code& error) {
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(kCorpus, error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == ".case") files.push_back(it->path());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::filesystem::path> CaseFiles() {
  std::error_code ignored;
  return CaseFiles(ignored);
}

class TerminalSessionCorpus : public testing::TestWithParam<std::filesystem::path> {};

TEST_P(TerminalSessionCorpus, KeptCaseBehaves) {
  std::string error;
  const std::optional<e2e::SessionCase> c =
      e2e::ParseSessionCase(testing_support::ReadFileText(GetParam()), error);
  ASSERT_TRUE(c.has_value()) << error;
  // The case runs in the current directory, so this must be in place before the run and outlive
  // it.
  testing_support::ScopedTempDir dir;
  EXPECT_EQ(e2e::RunSessionCase(*c, TSV_TESSARINGOVALE), "");
}

TEST(TerminalSessionCorpus, IsThere) {
  std::error_code error;
  EXPECT_FALSE(CaseFiles(error).empty()) << kCorpus;
  EXPECT_FALSE(error) << kCorpus << ": " << error.message();
}

INSTANTIATE_TEST_SUITE_P(Kept, TerminalSessionCorpus, testing::ValuesIn(CaseFiles()),
                         [](const testing::TestParamInfo<std::filesystem::path>& info) {
                           std::string name = info.param.stem().string();
                           // GoogleTest wants unique names of letters, digits and underscores:
                           // a-b.case becomes a_b, which would clash with a_b.case.
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
