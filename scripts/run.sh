#!/usr/bin/env bash
# Installs what is missing, builds Pruneview and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPV_TESTS=OFF >/dev/null
cmake --build build/release --target pruneview
exec build/release/src/app/pruneview "$@"
