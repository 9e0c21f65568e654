// The options of tessaringovale that run one step of a script instead of the menu.
#pragma once

#include <optional>
#include <string>

namespace netsubs {

// Nothing when the first argument names no step: the program goes on to its other
// options. Otherwise the step's exit status, or kUsageError when its arguments are
// refused (with a message and the usage hint on standard error). An option's value comes
// after '=' or as the next argument (for --export, when there is one).
std::optional<int> RunScriptStep(int argc, const char* const* argv);

}  // namespace netsubs
