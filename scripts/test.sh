#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer and runs it.
# With CI=true warnings are errors, the Release build as the README makes it (the
# programs and the benchmarks, no tests) is also made with GCC and with Clang, so that no
# warning comes back into a new user's first build, the code must be as clang-format
# leaves it, every source file names its licence, the docs' layering rules hold
# (scripts/check-layering.sh), and a build with Debian's hardening flags is warning-free.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/deps.sh"
werror=OFF
[ "${CI:-}" = true ] && werror=ON
(cd "$here" && cmake --preset test -DTSV_WERROR=$werror)
cmake --build "$here/build/test"
(cd "$here/build/test" && ctest --output-on-failure -j "$(nproc)" --timeout 300)

if [ "${CI:-}" = true ]; then
  (cd "$here" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror)
  "$here/scripts/check-licence-lines.sh"
  "$here/scripts/check-layering.sh"
  for compiler in gcc:g++ clang:clang++; do
    CC=${compiler%%:*} CXX=${compiler##*:} cmake -S "$here" -B "$here/build/release-${compiler%%:*}" -G Ninja \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTSV_WERROR=ON
    cmake --build "$here/build/release-${compiler%%:*}"
  done
  # As a Debian package is built: dpkg-buildflags with all hardening, the preprocessor
  # flags in the compiler's (CMake reads no CPPFLAGS), the tests built too, no warning.
  (
    eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
    export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"
    cmake -S "$here" -B "$here/build/debian-flags" -G Ninja -DCMAKE_BUILD_TYPE=None -DTSV_WERROR=ON -DTSV_BENCH=OFF
    cmake --build "$here/build/debian-flags"
  )
  "$here/scripts/check-package.sh" "$here/build/debian-flags"
fi
