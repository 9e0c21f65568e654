#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a configured build directory and checks it: what it
# installs (the three programs, their manual pages, the copyright file and the
# changelog), that its dependencies come from dpkg-shlibdeps, and that lintian finds no
# error and no warning in it.
# Usage: scripts/check-package.sh BUILD_DIR [KEEP_DIR]
set -euo pipefail
build=$(cd "$1" && pwd)
out=${2:-$(mktemp -d)}
mkdir -p "$out"
[ -n "${2:-}" ] || trap 'rm -rf "$out"' EXIT

if ! made=$(cd "$out" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" 2>&1); then
  echo "$made" >&2
  exit 1
fi
deb=$(ls "$out"/*.deb)

expected='./usr/bin/lsd-convert
./usr/bin/telegard-convert
./usr/bin/tessaringovale
./usr/share/doc/tessaringovale/changelog.gz
./usr/share/doc/tessaringovale/copyright
./usr/share/man/man1/lsd-convert.1.gz
./usr/share/man/man1/telegard-convert.1.gz
./usr/share/man/man1/tessaringovale.1.gz'
actual=$(dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | sort)
if [ "$actual" != "$expected" ]; then
  echo "unexpected file list in $deb:" >&2
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  exit 1
fi
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libncursesw6 libtinfo6 libstdc++6 libgcc-s1; do
  case "$depends" in
    *"$library (>="*) ;;
    *) echo "the package does not depend on a version of $library: $depends" >&2; exit 1 ;;
  esac
done
# lintian refuses to run as root without --allow-root.
findings=$(lintian --allow-root --fail-on none "$deb" 2>&1 \
           | grep -E '^[EW]:' || true)
if [ -n "$findings" ]; then
  echo "lintian on $(basename "$deb"):" >&2
  echo "$findings" >&2
  exit 1
fi
echo "package ok: $(basename "$deb"), Depends: $depends"
