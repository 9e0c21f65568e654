#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a configured build directory and checks it: what it
# installs (the three programs, their manual pages, the copyright file and the
# changelog), that its dependencies come from dpkg-shlibdeps (never an empty Depends),
# that the programs are hardened as Debian builds them (PIE, full RELRO, immediate
# binding, stack protector, fortified functions; not asked of a sanitizer build), and
# that lintian finds no error and no warning in it. Every library the programs load is a
# dependency; the C++ runtime, linked into them by default, is not one then. With --deb it
# checks a package already built, hardening included.
# Usage: scripts/check-package.sh BUILD_DIR [KEEP_DIR]
#        scripts/check-package.sh --deb FILE.deb
set -euo pipefail

fail() { echo "$*" >&2; exit 1; }

harden=yes
static_runtime=no
# The unpacked package and lintian's own temporary files (it leaves some behind).
work=$(mktemp -d)
out=""
trap 'rm -rf "$work" ${out:+"$out"}' EXIT
if [ "${1:-}" = --deb ]; then
  deb=$(realpath "$2")
else
  build=$(cd "$1" && pwd)
  if grep -q '^TSV_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    harden=no
  elif ! grep -q '^TSV_STATIC_CXX_RUNTIME:BOOL=OFF' "$build/CMakeCache.txt" 2>/dev/null; then
    static_runtime=yes
  fi
  if [ -n "${2:-}" ]; then
    keep=$2
    mkdir -p "$keep"
  else
    out=$(mktemp -d)
    keep=$out
  fi
  if ! made=$(cd "$keep" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$keep" 2>&1); then
    fail "$made"
  fi
  deb=$(ls "$keep"/*.deb)
fi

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
[ -n "$depends" ] || fail "the package has no Depends (is dpkg-shlibdeps, package dpkg-dev, installed?)"
dpkg-deb -x "$deb" "$work/unpacked"
# The libraries the programs load; the C++ runtime is among them only where it is not
# linked in (TSV_STATIC_CXX_RUNTIME, on by default but not with the sanitizers).
needed=$(for program in "$work"/unpacked/usr/bin/*; do
           readelf -dW "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
         done | sort -u)
required="libc6 libncursesw6 libtinfo6"
grep -qx 'libstdc++.so.6' <<<"$needed" && required+=" libstdc++6"
grep -qx 'libgcc_s.so.1' <<<"$needed" && required+=" libgcc-s1"
if [ "$static_runtime" = yes ] && grep -qxE 'libstdc\+\+.so.6|libgcc_s.so.1' <<<"$needed"; then
  fail "the programs load the C++ runtime though TSV_STATIC_CXX_RUNTIME links it in: $(paste -sd' ' <<<"$needed")"
fi
for library in $required; do
  case "$depends" in
    *"$library (>="*) ;;
    *) fail "the package does not depend on a version of $library: $depends" ;;
  esac
done

# What dpkg-buildflags' hardening leaves in a program, read from the program itself.
hardening_missing() {  # program
  local program=$1 dynamic symbols
  dynamic=$(readelf -dW "$program")
  symbols=$(readelf --dyn-syms -W "$program")
  readelf -hW "$program" | grep -q 'Type: *DYN' || echo "PIE"
  readelf -lW "$program" | grep -q 'GNU_RELRO' || echo "RELRO"
  grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || echo "BIND_NOW"
  grep -q '__stack_chk_fail' <<<"$symbols" || echo "stack protector"
  grep -qE '__[a-z0-9_]+_chk\b' <<<"$symbols" || echo "fortify"
}
if [ "$harden" = yes ]; then
  for program in "$work"/unpacked/usr/bin/*; do
    missing=$(hardening_missing "$program" | paste -sd, -)
    [ -z "$missing" ] || fail "$(basename "$program") in $(basename "$deb") is built without: $missing"
  done
fi

# lintian refuses to run as root without --allow-root.
findings=$(TMPDIR=$work lintian --allow-root --fail-on none "$deb" 2>&1 \
           | grep -E '^[EW]:' || true)
if [ -n "$findings" ]; then
  echo "lintian on $(basename "$deb"):" >&2
  echo "$findings" >&2
  exit 1
fi
hardened=", hardened"
[ "$harden" = yes ] || hardened=" (a sanitizer build: hardening not checked)"
echo "package ok: $(basename "$deb")$hardened, Depends: $depends"
