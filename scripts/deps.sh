#!/usr/bin/env bash
# Makes sure the Debian packages that the build and the tests need are installed.
# As root it installs what is missing; otherwise it prints the one apt-get line to run.
set -euo pipefail

packages=(cmake ninja-build g++ clang clang-format pkg-config libncurses-dev libgtest-dev libvterm-dev
          ncurses-base ncurses-term util-linux e2fsprogs locales)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
