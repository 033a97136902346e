#!/usr/bin/env bash
# Builds Ovrika and starts it on the sample catalogue that the build places beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVRIKA_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"
if [ -x "$build/bin/ovrika" ]; then
  exec "$build/bin/ovrika" "$@"
fi
# Until the window is built, show the catalogue through the command-line tool.
exec "$build/bin/ovrika-cli" query "$build/bin" --sort desc --limit 20 "$@"
