#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A replay program fails, naming the path and why, on a corpus it cannot use: one that is
# missing, an empty one, and (as root, run as uid 65534) one behind a folder that user
# cannot enter -- never an uncaught exception.
#   tests/scripts/replay_refuses.sh REPLAY_PROGRAM
set -euo pipefail
replay=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty" "$work/closed/corpus"
echo x >"$work/closed/corpus/input"
chmod 0700 "$work/closed"

failed=0
expect() {  # what, wanted message, command...
  local what=$1 wanted=$2 out status=0
  shift 2
  out=$("$@" 2>&1) || status=$?
  if [ "$status" -eq 1 ] && grep -qF -- "$wanted" <<<"$out"; then
    echo "ok: $what: $out"
  else
    echo "FAIL: $what: status $status, wanted \"$wanted\": $out"
    failed=1
  fi
}
expect "a missing corpus" "$work/missing: No such file or directory" "$replay" "$work/missing"
expect "an empty corpus" "$work/empty: no inputs to replay" "$replay" "$work/empty"
if [ "$(id -u)" -eq 0 ]; then
  # A copy of the program, which that user can run wherever the build is.
  cp "$replay" "$work/replay"
  chmod 0755 "$work" "$work/replay"
  expect "a corpus uid 65534 cannot reach" "$work/closed/corpus: Permission denied" \
    setpriv --reuid=65534 --regid=65534 --clear-groups "$work/replay" "$work/closed/corpus"
fi
exit $failed
