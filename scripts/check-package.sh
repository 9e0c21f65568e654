#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a configured build directory and checks what it installs:
# the three programs, their manual pages and the dependency on the ncursesw library.
# Usage: scripts/check-package.sh BUILD_DIR [KEEP_DIR]
set -euo pipefail
build=$(cd "$1" && pwd)
out=${2:-$(mktemp -d)}
[ -n "${2:-}" ] || trap 'rm -rf "$out"' EXIT

(cd "$out" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null)
deb=$(ls "$out"/*.deb)

expected='./usr/bin/lsd-convert
./usr/bin/telegard-convert
./usr/bin/tessaringovale
./usr/share/man/man1/lsd-convert.1
./usr/share/man/man1/telegard-convert.1
./usr/share/man/man1/tessaringovale.1'
actual=$(dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | sort)
if [ "$actual" != "$expected" ]; then
  echo "unexpected file list in $deb:" >&2
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  exit 1
fi
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *libncursesw6*) ;;
  *) echo "the package does not depend on libncursesw6: $depends" >&2; exit 1 ;;
esac
echo "package ok: $(basename "$deb")"
