// SPDX-License-Identifier: MIT
#include "terminal/type_policy.h"

#include <cstring>
#include <string_view>

namespace ui {
namespace {

bool IsSet(const EnvironmentLookup& variable, const char* name) {
  const char* value = variable(name);
  return value != nullptr && *value != '\0';
}

bool WantsDirectColour(const EnvironmentLookup& variable) {
  const char* colour_term = variable("COLORTERM");
  return colour_term != nullptr &&
         (std::strcmp(colour_term, "truecolor") == 0 || std::strcmp(colour_term, "24bit") == 0);
}

// The description of the same terminal with direct colour: xterm-256color gives
// xterm-direct, tmux-256color tmux-direct.
std::string DirectColourTypeOf(std::string_view type) {
  constexpr std::string_view kIndexed = "-256color";
  if (type.ends_with(kIndexed)) type.remove_suffix(kIndexed.size());
  return std::string(type) + "-direct";
}

// Terminals that draw 256 colours whichever description TERM names, known by a variable
// they set for the program they run: xterm (XTERM_VERSION; Debian's stock xterm names
// TERM=xterm, of 8 colours), the VTE terminals and konsole (which name TERM=xterm too) and
// mlterm. The 8-colour drawing is readable, but the 256-colour one is the PC's own.
struct TerminalOfMoreColours {
  const char* variable;
  std::string_view family;  // TERM is this or begins with it and "-"
  const char* richer_type;
};

constexpr TerminalOfMoreColours kTerminalsOfMoreColours[] = {
    {"XTERM_VERSION", "xterm", "xterm-256color"},
    {"VTE_VERSION", "xterm", "xterm-256color"},
    {"KONSOLE_VERSION", "xterm", "xterm-256color"},
    {"MLTERM", "mlterm", "mlterm-256color"},
};

// The richer description for a terminal of those whose TERM names 8 or 16 colours. Inside
// tmux or GNU screen (TMUX, STY) the variable is the outer terminal's and the terminal
// theirs, so it counts only outside.
const char* RicherTypeOfKnownTerminal(std::string_view type, const EnvironmentLookup& variable,
                                      const ColoursOfType& colours_of) {
  if (IsSet(variable, "TMUX") || IsSet(variable, "STY")) return nullptr;
  for (const TerminalOfMoreColours& t : kTerminalsOfMoreColours) {
    if (!IsSet(variable, t.variable)) continue;
    if (type != t.family && !(type.starts_with(t.family) && type.substr(t.family.size()).starts_with("-")))
      continue;
    const int colours = colours_of(std::string(type).c_str());
    if (colours == 8 || colours == 16) return t.richer_type;
  }
  return nullptr;
}

}  // namespace

TerminalPolicy TerminalPolicyFor(const char* terminal_type, const EnvironmentLookup& variable,
                                 const ColoursOfType& colours_of) {
  TerminalPolicy policy;
  if (terminal_type != nullptr) {
    const std::string_view type = terminal_type;
    if (WantsDirectColour(variable) && !type.ends_with("-direct"))
      policy.richer_types.push_back(DirectColourTypeOf(type));
    if (const char* richer = RicherTypeOfKnownTerminal(type, variable, colours_of))
      policy.richer_types.emplace_back(richer);
  }
  policy.colours = !IsSet(variable, "NO_COLOR");
  // GNU screen (which sets STY) holds a lone Esc back while mouse reporting is on, waiting
  // to see whether a mouse report follows, so Esc would never arrive by itself there.
  policy.mouse = !IsSet(variable, "STY");
  policy.plain = IsSet(variable, kPlainVariable);
  return policy;
}

}  // namespace ui
