#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes sure the Debian packages named are installed. As root it installs those that are
# missing, waiting up to five minutes for another apt-get or dpkg to let go of the
# package lock, and stops with a clear message when the install fails; otherwise it
# prints the one line to run as root. Exit status 0 when all are there.
#   scripts/install-packages.sh PACKAGE...
set -euo pipefail

missing=()
for package in "$@"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them as root with:" >&2
  echo "  su -c 'apt-get install --no-install-recommends ${missing[*]}'" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
wait_for_lock=(-o DPkg::Lock::Timeout=300)
if ! apt-get "${wait_for_lock[@]}" update -qq </dev/null ||
   ! apt-get "${wait_for_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" </dev/null; then
  echo "install-packages.sh: could not install ${missing[*]} (see apt-get's messages above)" >&2
  exit 1
fi
