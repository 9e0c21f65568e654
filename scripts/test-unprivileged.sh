#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the already-built test programs once more as an unprivileged user (uid and gid
# 65534, no groups), as a Debian build runs them: every test must pass or skip with its
# reason without root. The programs run from a copy that user owns, with its temporary
# files there too. Needs root (setpriv); the build directory defaults to build/test.
#   scripts/test-unprivileged.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$here/build/test}" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "test-unprivileged.sh: needs root to run the tests as uid 65534" >&2
  exit 2
fi
copy=$(mktemp -d /tmp/tsv-unprivileged.XXXXXX)
trap 'rm -rf "$copy"' EXIT
cp "$build"/tests/*_tests "$build"/tests/*_replay "$copy/"
mkdir "$copy/tmp"
chown -R 65534:65534 "$copy"
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH="$PATH" HOME="$copy" TMPDIR="$copy/tmp" "$@"; }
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
  start "$name" "$program" "$here/tests/fuzz/regressions/$name"
done
failed=0
for entry in "${pids[@]}"; do
  name=${entry#*:}
  if wait "${entry%%:*}"; then status=passed; else status=FAILED; failed=1; fi
  echo "== $name as uid 65534: $status"
  grep -v '^Running main' "$copy/$name.log"
done
exit $failed
