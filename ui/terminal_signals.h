// The signals that end the program from outside (SIGTERM, SIGHUP, SIGINT, SIGQUIT): the
// terminal is given back first, then the program ends by the same signal, so its parent
// sees why. Ctrl-C and Ctrl-Z never raise signals here: raw mode makes them keys.
#pragma once

namespace ui {

// `restore` runs inside the signal handler: it must be async-signal-safe.
void InstallEndingSignalHandlers(void (*restore)());

}  // namespace ui
