#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/check-package.sh refuses a package with an empty Depends and one whose programs
# lack the hardening, each with its reason. The packages are made from this build's own
# (a sanitizer build: not hardened): once as it is, once with its Depends taken out.
#   tests/scripts/check_package_refuses.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check="$source_dir/scripts/check-package.sh"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/made" >/dev/null 2>&1)
deb=$(ls "$work"/made/*.deb)

expect_refused() {  # what, wanted message, package
  local out
  if out=$("$check" --deb "$3" 2>&1); then
    echo "FAIL: a package $1 passed: $out"
    exit 1
  fi
  grep -qF -- "$2" <<<"$out" || { echo "FAIL: a package $1 was refused for another reason: $out"; exit 1; }
  echo "ok: a package $1 is refused: $out"
}

expect_refused "without hardening" "is built without: " "$deb"

dpkg-deb -R "$deb" "$work/tree"
sed -i '/^Depends:/d' "$work/tree/DEBIAN/control"
dpkg-deb -b --root-owner-group "$work/tree" "$work/no-depends.deb" >/dev/null
expect_refused "with no Depends" "the package has no Depends" "$work/no-depends.deb"
