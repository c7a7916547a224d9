#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
[ -f build/default/build.ninja ] || cmake --preset default >/dev/null
cmake --build --preset default
exec build/default/src/app/vandrel "$@"
