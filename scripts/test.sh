#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer and runs it.
# With CI=true warnings are errors, the Release build as the README makes it (the
# programs and the benchmarks, no tests) is also made with GCC and with Clang, so that no
# warning comes back into a new user's first build, the code must be as clang-format
# leaves it, every source file names its licence, the docs' layering rules hold
# (scripts/check-layering.sh), a build with Debian's hardening flags is warning-free, and
# the packages of the README's build and of that one pass the package check.
# The run has a temporary directory of its own (TMPDIR); at the end it lists what the
# run left there and what it left mounted, which must be nothing, and the last line is
# the test run's summary.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/deps.sh"

run_tmp=$(mktemp -d "${TMPDIR:-/tmp}/tsv-run.XXXXXX")
chmod 1777 "$run_tmp"  # as /tmp: the tests that drop privileges work in it too
export TMPDIR=$run_tmp
summary=""
left_behind() {
  local entries mounts
  mounts=$(findmnt -rn -o TARGET | grep -F "$run_tmp/" | sort -r || true)
  entries=$(cd "$run_tmp" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | sort)
  if [ -z "$mounts$entries" ]; then
    echo "Left behind by this run in $run_tmp: nothing"
  else
    echo "Left behind by this run in $run_tmp:"
    [ -z "$entries" ] || sed 's/^/  entry: /' <<<"$entries"
    [ -z "$mounts" ] || sed 's/^/  mount: /' <<<"$mounts"
  fi
  while read -r mount; do [ -z "$mount" ] || umount "$mount" || umount -l "$mount"; done <<<"$mounts"
  findmnt -rn -o TARGET | grep -qF "$run_tmp/" || rm -rf "$run_tmp"
  [ -z "$mounts$entries" ]
}
finish() {
  local status=$?
  left_behind || status=1
  [ -z "$summary" ] || echo "$summary"
  exit $status
}
trap finish EXIT

werror=OFF
[ "${CI:-}" = true ] && werror=ON
(cd "$here" && cmake --preset test -DTSV_WERROR=$werror)
cmake --build "$here/build/test"
log="$here/build/test/ctest-output.log"
status=0
(cd "$here/build/test" && ctest --output-on-failure -j "$(nproc)" --timeout 300) 2>&1 | tee "$log" || status=$?
summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -1 || true)
[ -n "$summary" ] || summary="test.sh: the test run gave no summary"
[ "$status" -eq 0 ] || exit "$status"

if [ "${CI:-}" = true ]; then
  (cd "$here" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror)
  "$here/scripts/check-licence-lines.sh"
  "$here/scripts/check-layering.sh"
  for compiler in gcc:g++ clang:clang++; do
    CC=${compiler%%:*} CXX=${compiler##*:} cmake -S "$here" -B "$here/build/release-${compiler%%:*}" -G Ninja \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTSV_BENCH=ON -DTSV_WERROR=ON
    cmake --build "$here/build/release-${compiler%%:*}"
  done
  # The README's package: a Release build configured as it says, hardened by default.
  "$here/scripts/check-package.sh" "$here/build/release-gcc"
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
