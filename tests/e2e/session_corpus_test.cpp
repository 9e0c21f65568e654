// SPDX-License-Identifier: MIT
// The terminal fuzzer's kept cases (tests/fuzz/regressions/terminal_session), replayed:
// each once went wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/session_case.h"
#include "tests/support/temp_dir.h"

namespace {

const std::filesystem::path kCorpus =
    std::filesystem::path(TSV_SOURCE_DIR) / "tests/fuzz/regressions/terminal_session";

// The suite's instantiation calls this before any test runs, so a missing directory throws at that
// point rather than failing one test.
std::vector<std::filesystem::path> CaseFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus))
    if (entry.path().extension() == ".case") files.push_back(entry.path());
  // Directory iteration has no set order; sorting keeps the replay order the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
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

// With no files the parameterised suite would have no tests, and nothing would fail.
TEST(TerminalSessionCorpus, IsThere) { EXPECT_FALSE(CaseFiles().empty()) << kCorpus; }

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
