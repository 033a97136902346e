#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Ovrika and starts it on the sample catalogue that the build places beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run

build=build-release
cmake --preset release >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"
exec "$build/bin/ovrika" "$@"
