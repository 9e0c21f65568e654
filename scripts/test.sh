#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer and runs it.
# With CI=true warnings are errors, the Release build as the README makes it (the
# programs and the benchmarks, no tests) is also made with GCC and with Clang, so that no
# warning comes back into a new user's first build, and the code must be as clang-format
# leaves it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/deps.sh"
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S "$here" -B "$here/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DTSV_SANITIZE=ON -DTSV_WERROR=$werror
cmake --build "$here/build/test"
(cd "$here/build/test" && ctest --output-on-failure -j "$(nproc)" --timeout 300)

if [ "${CI:-}" = true ]; then
  (cd "$here" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror)
  "$here/scripts/check-licence-lines.sh"
  for compiler in gcc:g++ clang:clang++; do
    CC=${compiler%%:*} CXX=${compiler##*:} cmake -S "$here" -B "$here/build/release-${compiler%%:*}" -G Ninja \
      -DCMAKE_BUILD_TYPE=Release -DTSV_TESTS=OFF -DTSV_WERROR=ON
    cmake --build "$here/build/release-${compiler%%:*}"
  done
fi
