#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program as the ordinary user nobody, in a scratch home of its own, when run as root
# with setpriv at hand; exits 77 (skipped) otherwise, or when that user cannot reach the program.
set -euo pipefail
program="$1"
asuser=(setpriv --reuid=65534 --regid=65534 --clear-groups)
[ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null 2>&1 || exit 77
if ! "${asuser[@]}" test -x "$program"; then
  echo "the build folder is closed to other users; the permission cases ran as root only"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 0777 "$scratch"
"${asuser[@]}" env HOME="$scratch" TMPDIR="$scratch" "$program" -silent
