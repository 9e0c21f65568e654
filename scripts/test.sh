#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer and runs it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/deps.sh"
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S "$here" -B "$here/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DTSV_SANITIZE=ON -DTSV_WERROR=$werror
cmake --build "$here/build/test"
cd "$here/build/test"
ctest --output-on-failure -j "$(nproc)" --timeout 300
