#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages that one command needs, when any is missing. Runs apt-get as
# root, or through sudo where that is available.
#
#   bash scripts/deps.sh run | test | fuzz | bench
set -euo pipefail

# Building the application and ovrika-cli.
build=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev libgl-dev
  qt6-translations-l10n
  libzip-dev zlib1g-dev
)
# libFuzzer comes with clang; LeakSanitizer's runtime for it with libclang-rt.
fuzz=(clang-14 libclang-rt-14-dev)

case "${1:-}" in
  run) packages=("${build[@]}") ;;
  test) packages=("${build[@]}" "${fuzz[@]}" clang-format) ;;
  fuzz) packages=("${build[@]}" "${fuzz[@]}") ;;
  bench) packages=("${build[@]}" libbenchmark-dev libsqlite3-dev python3) ;;
  *)
    echo "usage: bash scripts/deps.sh run|test|fuzz|bench" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ "${#missing[@]}" -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "Missing packages (${missing[*]}) and no root rights to install them." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
