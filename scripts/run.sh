#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds tessaringovale and starts it in the directory this script was called from,
# which is where it keeps netsubs.dat and writes netsubs.txt. Its arguments go to the
# program (./scripts/run.sh --version). What the set-up and the build print goes to
# standard error, so that standard output is the program's alone
# (./scripts/run.sh --export > list.csv).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
{
  "$here/scripts/deps.sh" --build
  (cd "$here" && cmake --preset release >/dev/null)
  cmake --build "$here/build/release"
} >&2
exec "$here/build/release/netsubs/tessaringovale" "$@"
