#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages that one command needs, when any is missing. Runs apt-get as
# root, or through sudo where that is available.
#
#   bash scripts/deps.sh run | test | fuzz | bench | package
#   bash scripts/deps.sh check      (after "test": installs nothing, exits 1 on a wrong name)
set -euo pipefail

# Building the application and ovrika-cli.
build=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  qt6-translations-l10n
  libzip-dev zlib1g-dev
  help2man
)
# Checking the installation and the Debian package (scripts/package-check.sh, which test.sh runs):
# the small validators come with "test"; lintian, with the hundred-odd Perl packages it pulls in,
# only with "package", and the check runs it where it is installed.
validators=(dpkg-dev file desktop-file-utils appstream)
# An X server in memory: the shortcut test runs once more on the X11 platform, whose line edits
# take Ctrl+E and other Emacs keys for themselves, as a user's desktop does (offscreen does not).
xserver=(xvfb xauth)
# libFuzzer comes with clang; LeakSanitizer's runtime for it with libclang-rt.
fuzz=(clang-14 libclang-rt-14-dev)

# Answers are read whole into a variable, never piped into grep -q: grep stops at its first match,
# and under pipefail the writer's broken pipe would fail the test on a name that is fine.
installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" = 'install ok installed' ]; }

# A name that only some other package provides is never reported installed, so listing it
# would make every call install again. After "test" has run, every name of run and test must
# count as installed, and every other name must be a real package with a candidate version.
if [ "${1:-}" = check ]; then
  bad=0
  for p in "${build[@]}" "${fuzz[@]}" "${validators[@]}" "${xserver[@]}" clang-format; do
    installed "$p" || { echo "deps.sh: $p is still not installed" >&2; bad=1; }
  done
  for p in libbenchmark-dev libsqlite3-dev python3 python3-openpyxl lintian; do
    installed "$p" && continue
    policy=$(apt-cache policy "$p" 2>/dev/null || true)
    if ! [[ $policy =~ Candidate:\ [^\(] ]]; then
      echo "deps.sh: $p is not a real package name" >&2
      bad=1
    fi
  done
  exit "$bad"
fi

case "${1:-}" in
  run) packages=("${build[@]}") ;;
  test) packages=("${build[@]}" "${fuzz[@]}" "${validators[@]}" "${xserver[@]}" clang-format) ;;
  fuzz) packages=("${build[@]}" "${fuzz[@]}") ;;
  bench) packages=("${build[@]}" libbenchmark-dev libsqlite3-dev python3 python3-openpyxl) ;;
  package) packages=("${build[@]}" "${validators[@]}" lintian) ;;
  *)
    echo "usage: bash scripts/deps.sh run|test|fuzz|bench|package" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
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
