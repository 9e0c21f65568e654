// SPDX-License-Identifier: MIT
// The program in a private mount namespace with a /dev of its own, so that a test decides
// what printer it finds: /dev/lp0 or /dev/usb/lp0 leading to printer.out in the test
// directory, /dev/full, or none at all; and, on request, a read-only netsubs.dat. Run
// through /usr/bin/unshare with the arguments below; it needs root.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace e2e {

// $1 the program, $2 the printer (lp0, usb, full, none), $3 ro for a read-only list; the
// rest are the program's arguments.
inline constexpr const char* kPrivateDevScript = R"(set -e
mount -t tmpfs -o mode=755 tsv-dev dev
cp -a /dev/. dev/ 2>/dev/null || true
mount --rbind /dev/pts dev/pts
rm -rf dev/lp0 dev/usb
case "$2" in
  lp0) ln -s "$PWD/printer.out" dev/lp0 ;;
  usb) mkdir dev/usb && ln -s "$PWD/printer.out" dev/usb/lp0 ;;
  full) ln -s /dev/full dev/lp0 ;;
esac
mount --move dev /dev
if [ "$3" = ro ]; then mount --bind netsubs.dat netsubs.dat && mount -o remount,bind,ro netsubs.dat; fi
program=$1
shift 3
exec "$program" "$@"
)";

inline bool PrivateNamespacesWork() { return std::system("unshare -m true >/dev/null 2>&1") == 0; }

// The arguments of /usr/bin/unshare; the directory `dev` is made in the current directory.
inline std::vector<std::string> PrivateDevArguments(const std::string& program, const std::string& printer,
                                                    const std::string& list = "rw",
                                                    const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> all = {"-m", "/bin/sh", "-c", kPrivateDevScript, "sh", program, printer, list};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return all;
}

}  // namespace e2e
