#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes sure the Debian packages that the build and the tests need are installed; with
# --build only those the programs' build and their Debian package need (cpack asks
# `file` and dpkg-shlibdeps); with --bench also those that a benchmark runs beside the
# programs (bench/pty_bench: dialog and whiptail to compare the start-up with, strace to
# count directory searches). As root it installs what is missing (waiting for another
# apt-get to finish); otherwise it prints the one apt-get line to run as root.
#   scripts/deps.sh [--build | --bench]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(cmake ninja-build g++ pkg-config libncurses-dev file dpkg-dev)
if [ "${1:-}" != --build ]; then
  # The tests, the formatting check, the package checks (lintian, mandoc) and the build
  # with Debian's flags.
  packages+=(clang clang-format libgtest-dev libvterm-dev ncurses-base ncurses-term util-linux e2fsprogs locales
             lintian mandoc)
fi
[ "${1:-}" = --bench ] && packages+=(dialog whiptail strace)
exec "$here/scripts/install-packages.sh" "${packages[@]}"
