#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the installation as the README does (Release, no tests) in a folder of its own and checks
# what it ships: only the generated sample, whatever was imported into the build's program folder;
# manual pages, bash completion, AppStream metadata and desktop entry; the Debian package with
# computed Depends, stripped executables, a changelog and a maintainer address. The validators
# (desktop-file-validate, appstreamcli, lintian) run where they are installed:
#   bash scripts/deps.sh package
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-package
jobs=$(nproc 2>/dev/null || echo 2)
fail() { echo "package-check: $*" >&2; exit 1; }
missing=()

cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j "$jobs"

# An import into the build's program folder (--into it, as a folder of one's own): an edition
# there, made current by the folder's pointer, which the program would read.
"$build/bin/ovrika-cli" import tests/data/import/layout-a-utf8.csv --into "$build/bin" \
  --builtin-disciplines --label "wykaz próbny" >/dev/null 2>&1 ||
  fail "the import into the program folder failed"
[ -f "$build/bin/current" ] || fail "the import made no current edition in the program folder"
# Configuring and building again keep what was imported there.
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
grep -q "wykaz próbny" "$build"/bin/editions/*/ovrika_app_ver.dat ||
  fail "a new build changed the imported edition"
[ -f "$build/bin/current" ] || fail "a new build dropped the program folder's pointer"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
app="$stage/usr/lib/ovrika"
for f in dyscypliny.dat czasopisma.dat konferencje.dat ovrika_app_ver.dat; do
  cmp -s "$app/$f" "$build/shipped/$f" || fail "the installation ships another $f than the sample"
done
grep -q "dane przykładowe" "$app/ovrika_app_ver.dat" || fail "the shipped version text is not the sample's"
for f in current editions; do
  [ -e "$app/$f" ] && fail "the installation ships the build's $f"
done
# The build's program folder gets the sample back, so that it shows what a fresh build shows.
rm -rf "$build/bin/editions" "$build/bin/current"
cp "$build"/shipped/*.dat "$build/bin/"

for f in usr/bin/ovrika usr/bin/ovrika-cli usr/share/man/man1/ovrika.1.gz \
  usr/share/man/man1/ovrika-cli.1.gz usr/share/bash-completion/completions/ovrika-cli \
  usr/share/metainfo/pl.zirnovo.ovrika.metainfo.xml usr/share/applications/ovrika.desktop \
  usr/share/doc/ovrika/changelog.gz usr/share/doc/ovrika/copyright; do
  [ -e "$stage/$f" ] || fail "not installed: /$f"
done
# Both programs answer without a display, from where they are installed.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$stage/usr/bin/ovrika" --version |
  grep -x "ovrika [0-9.]*" >/dev/null || fail "ovrika --version"
# Into files first: grep -q stops reading at its first match, and under pipefail the writer's
# broken pipe would count as a failure.
"$stage/usr/bin/ovrika-cli" --help >"$stage/help.txt" || fail "ovrika-cli --help"
grep -q "build-cache DIR OUT" "$stage/help.txt" || fail "ovrika-cli --help"
zcat "$stage/usr/share/man/man1/ovrika-cli.1.gz" >"$stage/man.txt"
grep -q "import" "$stage/man.txt" || fail "the manual page of ovrika-cli"

# The completion offers the commands, an option's values and a command's options.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _ovrika_cli
           echo "${COMPREPLY[*]}"' _ "$stage/usr/share/bash-completion/completions/ovrika-cli" "$@"
}
[ "$(complete_words ovrika-cli b)" = "build-cache" ] || fail "completion of a command"
[ "$(complete_words ovrika-cli query . --sort d)" = "desc" ] || fail "completion of --sort"
[ "$(complete_words ovrika-cli import x.xlsx --d)" = "--drop-unknown" ] || fail "completion of import"

if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$stage/usr/share/applications/ovrika.desktop" 2>&1) || true
  [ -z "$out" ] || fail "desktop-file-validate: $out"
else
  missing+=(desktop-file-validate)
fi
if command -v appstreamcli >/dev/null; then
  # No network here: the screenshots' addresses are checked for their form only.
  appstreamcli validate --no-net --pedantic \
    "$stage/usr/share/metainfo/pl.zirnovo.ovrika.metainfo.xml" || fail "appstreamcli validate"
else
  missing+=(appstreamcli)
fi

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/ovrika_*.deb | head -n 1)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6widgets6 libzip4 qt6-translations-l10n; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
unpacked="$stage/deb"
dpkg-deb -x "$deb" "$unpacked"
for exe in ovrika ovrika-cli; do
  file -L "$unpacked/usr/lib/ovrika/$exe" | grep ", stripped" >/dev/null || fail "$exe is not stripped"
done
dpkg-deb -f "$deb" Maintainer | grep -E '^[^<>]+ <[^@<> ]+@[^@<> ]+>$' >/dev/null ||
  fail "maintainer address"
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb"
else
  missing+=(lintian)
fi

echo "package-check: $deb is sound ($(du -h "$deb" | cut -f1), Depends: $depends)"
if [ "${#missing[@]}" -gt 0 ]; then
  echo "package-check: not run (not installed): ${missing[*]}; bash scripts/deps.sh package"
fi
