#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds tessaringovale and the terminal fuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the fuzzer for the given number of seconds (default
# 300). Cases that went wrong are written to build/terminal-fuzz/failures; copy those worth
# keeping to tests/fuzz/regressions/terminal_session/, where the test run replays them.
# Usage: bench/run-terminal-fuzz.sh [SECONDS] [SEED]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-300}
seed=${2:-$RANDOM}
build="$here/build/terminal-fuzz"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTSV_SANITIZE=ON -DTSV_TESTS=OFF >/dev/null
cmake --build "$build" --target terminal_fuzz >/dev/null
exec "$build/bench/terminal_fuzz" --seconds "$seconds" --seed "$seed" --out "$build/failures"
