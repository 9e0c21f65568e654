// SPDX-License-Identifier: MIT
#include "terminal/type_policy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Variables = std::map<std::string, std::string>;

// Stands a map in for the environment. A missing name gives a null pointer and a name mapped to ""
// gives an empty string, so the tables below can tell a variable that is not set from one set to
// nothing. The colour count is the same whichever type is asked for.
ui::TerminalPolicy PolicyFor(const char* term, const Variables& variables, int term_colours = 8) {
  const auto lookup = [&](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found != variables.end() ? found->second.c_str() : nullptr;
  };
  return ui::TerminalPolicyFor(term, lookup, [=](const char*) { return term_colours; });
}

// Each row compares the whole list, order included: with both COLORTERM and XTERM_VERSION set,
// plain xterm must give the direct type before the 256-colour one.
TEST(TerminalPolicyTest, RicherDescriptionsByTermAndEnvironment) {
  struct Case {
    const char* label;
    const char* term;
    Variables variables;
    // The answer to the colour query: 16 still earns a richer type, 256 earns none through the
    // terminal's own variable, and -1 plays a description that is not installed.
    int term_colours;
    std::vector<std::string> richer;
  };
  const Case cases[] = {
      {"nothing said", "xterm", {}, 8, {}},
      {"TERM unset", nullptr, {{"COLORTERM", "truecolor"}, {"XTERM_VERSION", "XTerm(390)"}}, 8, {}},
      {"direct colour asked", "xterm-256color", {{"COLORTERM", "truecolor"}}, 256, {"xterm-direct"}},
      {"direct colour, 24bit", "tmux-256color", {{"COLORTERM", "24bit"}}, 256, {"tmux-direct"}},
      {"direct already", "xterm-direct", {{"COLORTERM", "truecolor"}}, 256, {}},
      {"COLORTERM of another value", "xterm-256color", {{"COLORTERM", "yes"}}, 256, {}},
      {"stock xterm", "xterm", {{"XTERM_VERSION", "XTerm(390)"}}, 8, {"xterm-256color"}},
      {"VTE naming xterm", "xterm", {{"VTE_VERSION", "7600"}}, 8, {"xterm-256color"}},
      {"konsole, 16 colours", "xterm-16color", {{"KONSOLE_VERSION", "230800"}}, 16, {"xterm-256color"}},
      {"mlterm", "mlterm", {{"MLTERM", "3.9"}}, 8, {"mlterm-256color"}},
      {"family by prefix only with a dash", "xtermish", {{"XTERM_VERSION", "XTerm(390)"}}, 8, {}},
      {"already 256 colours", "xterm-256color", {{"XTERM_VERSION", "XTerm(390)"}}, 256, {}},
      {"description not installed", "xterm", {{"XTERM_VERSION", "XTerm(390)"}}, -1, {}},
      {"variable set but empty", "xterm", {{"XTERM_VERSION", ""}}, 8, {}},
      {"inside tmux the variable is the outer terminal's",
       "xterm",
       {{"XTERM_VERSION", "XTerm(390)"}, {"TMUX", "/tmp/tmux-0/default,1,0"}},
       8,
       {}},
      {"inside screen likewise", "xterm", {{"XTERM_VERSION", "XTerm(390)"}, {"STY", "1.pts-0"}}, 8, {}},
      {"both, direct first",
       "xterm",
       {{"COLORTERM", "truecolor"}, {"XTERM_VERSION", "XTerm(390)"}},
       8,
       {"xterm-direct", "xterm-256color"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PolicyFor(c.term, c.variables, c.term_colours).richer_types, c.richer) << c.label;
}

// The type and its 256 colours stay fixed, so only the variables decide. The two flags are
// independent: NO_COLOR leaves the mouse on, and STY turns the mouse off but leaves the colours.
TEST(TerminalPolicyTest, ColoursAndMouseByEnvironment) {
  struct Case {
    Variables variables;
    bool colours;
    bool mouse;
  };
  const Case cases[] = {
      {{}, true, true},
      {{{"NO_COLOR", "1"}}, false, true},
      {{{"NO_COLOR", ""}}, true, true},  // set but empty counts as not set
      {{{"STY", "1.pts-0"}}, true, false},
      {{{"TMUX", "/tmp/tmux-0/default,1,0"}}, true, true},
  };
  for (const Case& c : cases) {
    const ui::TerminalPolicy policy = PolicyFor("xterm-256color", c.variables, 256);
    // The rows carry no label, so a failure prints the variables to say which row it was.
    EXPECT_EQ(policy.colours, c.colours) << testing::PrintToString(c.variables);
    EXPECT_EQ(policy.mouse, c.mouse) << testing::PrintToString(c.variables);
  }
}

// Only a value that is not empty turns plain drawing on, and NO_COLOR beside it changes nothing.
TEST(TerminalPolicyTest, PlainDrawingByEnvironment) {
  EXPECT_FALSE(PolicyFor("xterm-256color", {}, 256).plain);
  EXPECT_TRUE(PolicyFor("xterm-256color", {{"TESSARINGOVALE_PLAIN", "1"}}, 256).plain);
  EXPECT_FALSE(PolicyFor("xterm-256color", {{"TESSARINGOVALE_PLAIN", ""}}, 256).plain);
  EXPECT_TRUE(PolicyFor("xterm-256color", {{"TESSARINGOVALE_PLAIN", "1"}, {"NO_COLOR", "1"}}, 256).plain);
}

TEST(TerminalPolicyTest, AsksTheColoursOnlyOfTermsOwnDescriptionAndOnlyForAKnownTerminal) {
  // Records the argument of each query, so the checks cover both how often the colours are asked
  // for and of which type.
  std::vector<std::string> asked;
  const auto colours_of = [&](const char* type) {
    asked.emplace_back(type);
    return 8;
  };
  const auto no_variables = [](const char*) -> const char* { return nullptr; };
  ui::TerminalPolicyFor("xterm", no_variables, colours_of);
  EXPECT_TRUE(asked.empty());
  const auto xterm = [](const char* name) -> const char* {
    // Wrapped in a std::string to compare the characters; == on two char pointers would compare
    // addresses.
    return std::string(name) == "XTERM_VERSION" ? "XTerm(390)" : nullptr;
  };
  ui::TerminalPolicyFor("xterm", xterm, colours_of);
  // The list was still empty before this call, so it holds this call's queries alone: one, for
  // xterm itself and not for the richer candidate.
  EXPECT_EQ(asked, std::vector<std::string>{"xterm"});
}

}  // namespace
