#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes sure the Debian packages that the build and the tests need are installed; with
# --build only those the programs' build needs; with --bench also those that benchmarks
# run beside the programs (bench/pty_bench: dialog and whiptail to compare the start-up
# with, strace to count directory scans). As root it installs what is missing (waiting for
# another apt-get to finish); otherwise it prints the one apt-get line to run.
#   scripts/deps.sh [--build | --bench]
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libncurses-dev)
if [ "${1:-}" != --build ]; then
  # The tests, the formatting check, the package checks (lintian, mandoc, dpkg-shlibdeps)
  # and the build with Debian's flags.
  packages+=(clang clang-format libgtest-dev libvterm-dev ncurses-base ncurses-term util-linux e2fsprogs locales
             dpkg-dev lintian mandoc)
fi
[ "${1:-}" = --bench ] && packages+=(dialog whiptail strace)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  wait_for_lock=(-o DPkg::Lock::Timeout=300)
  apt-get "${wait_for_lock[@]}" update -qq
  apt-get "${wait_for_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" </dev/null
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
