#!/usr/bin/env bash
# Builds the program alone, optimised, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
[ -f build/run/build.ninja ] || cmake --preset run >/dev/null
cmake --build --preset run
exec build/run/src/app/vandrel "$@"
