#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the already-built test programs once more as an unprivileged user (uid and gid
# 65534, no groups), as a Debian build runs them: every test must pass or skip with its
# reason without root. Everything they read runs from a copy that user owns -- the test
# programs, the programs the end-to-end tests start (TSV_TEST_PROGRAMS), the kept fuzz
# inputs (TSV_TEST_DATA) -- with its temporary files there too, and the clone itself is
# hidden from them (an empty mount over it in a mount namespace of their own), so that the
# pass works wherever the clone is, in a 0700 folder or root's home too. Needs root
# (setpriv); the build directory defaults to build/test.
#   scripts/test-unprivileged.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$here/build/test}" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "test-unprivileged.sh: needs root to run the tests as uid 65534" >&2
  exit 2
fi
copy=$(mktemp -d "${TMPDIR:-/tmp}/tsv-unprivileged.XXXXXX")
trap 'rm -rf "$copy"' EXIT
cp "$build"/tests/*_tests "$build"/tests/*_replay "$copy/"
mkdir "$copy/tmp" "$copy/programs" "$copy/data" "$copy/data/tests" "$copy/data/tests/fuzz"
cp "$build/netsubs/tessaringovale" "$build/convert/telegard-convert" "$build/convert/lsd-convert" "$copy/programs/"
cp -r "$here/tests/fuzz/regressions" "$copy/data/tests/fuzz/"
chown -R 65534:65534 "$copy"
# The folders above the copy must be open to that user (mktemp's own is 0700).
chmod 755 "$copy"

nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
reach="can reach"
"${nobody[@]}" test -r "$here/tests/fuzz/regressions" -a -x "$build/netsubs/tessaringovale" 2>/dev/null ||
  reach="cannot reach"
hide=()
case "$copy/" in
  "$here/"* | "$build/"*) ;;  # the copy is inside what would be hidden
  *) unshare -m true 2>/dev/null && hide=(unshare -m --propagation private
                                          sh -c 'mount -t tmpfs -o size=4k,mode=0700 tmpfs "$0" && exec "$@"' "$here") ;;
esac
if [ ${#hide[@]} -gt 0 ]; then
  echo "test-unprivileged.sh: uid 65534 $reach the clone ($here); the tests run from copies in $copy, the clone hidden from them"
else
  echo "test-unprivileged.sh: uid 65534 $reach the clone ($here); the tests run from copies in $copy (the clone could not be hidden)"
fi
as_nobody() {
  "${hide[@]}" "${nobody[@]}" env -i PATH="$PATH" HOME="$copy" TMPDIR="$copy/tmp" \
    TSV_TEST_PROGRAMS="$copy/programs" TSV_TEST_DATA="$copy/data" "$@"
}
# The programs run side by side, each test program in four shards, each run's output kept
# for the end.
shards=4
pids=()
start() {  # log-name, then the command
  local log=$1
  shift
  (cd "$copy" && as_nobody "$@") >"$copy/$log.log" 2>&1 &
  pids+=("$!:$log")
}
for program in "$copy"/*_tests; do
  for shard in $(seq 0 $((shards - 1))); do
    start "$(basename "$program")-$shard" env GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX="$shard" \
      "$program" --gtest_brief=1
  done
done
for program in "$copy"/*_replay; do
  name=$(basename "$program" _replay)
  start "$name" "$program" "$copy/data/tests/fuzz/regressions/$name"
done
failed=0
for entry in "${pids[@]}"; do
  name=${entry#*:}
  if wait "${entry%%:*}"; then status=passed; else status=FAILED; failed=1; fi
  echo "== $name as uid 65534: $status"
  grep -v '^Running main' "$copy/$name.log"
done
exit $failed
