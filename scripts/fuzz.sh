#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz, clang 14) and runs each on its corpus
# (fuzz/corpus/<name> for fuzz_<name>) for a few seconds: every stored input first,
# then new ones, which go to build/fuzz/found/<name>, never into the corpus.
# SECONDS_EACH sets the time per target (default 5). Every fuzz/core/fuzz_*.cpp must
# have given a program, and the layer check runs on this build too: the default
# build, where the tests run, holds no fuzz objects.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
[ -f build/fuzz/build.ninja ] || cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
seconds="${SECONDS_EACH:-5}"
status=0
passed=0
failed=0
echo "layers: core and fuzz objects of build/fuzz"
if ! python3 tests/layers/core_sees_no_gui.py --build build/fuzz --source . --require src/core/ --require fuzz/; then
  echo "layers: FAILED on the fuzz build" >&2
  status=1
fi
for source in fuzz/core/fuzz_*.cpp; do
  [ -f "$source" ] || continue
  name="$(basename "$source" .cpp)"
  name="${name#fuzz_}"
  target="build/fuzz/fuzz/fuzz_$name"
  if [ ! -x "$target" ]; then
    echo "fuzz_$name: no program at $target" >&2
    status=1
    failed=$((failed + 1))
    continue
  fi
  corpus="fuzz/corpus/$name"
  if [ ! -d "$corpus" ]; then
    echo "fuzz_$name: no corpus at $corpus" >&2
    status=1
    failed=$((failed + 1))
    continue
  fi
  found="build/fuzz/found/$name"
  mkdir -p "$found" build/fuzz/crashes
  echo "fuzz_$name: $(ls "$corpus" | wc -l) inputs, then ${seconds} s"
  if ! "$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
      -artifact_prefix="build/fuzz/crashes/${name}-" "$found" "$corpus" >"build/fuzz/$name.log" 2>&1; then
    tail -50 "build/fuzz/$name.log" >&2
    echo "fuzz_$name FAILED (log: build/fuzz/$name.log)" >&2
    status=1
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
done
if [ "$passed" -eq 0 ]; then
  echo "fuzz: no target ran" >&2
  status=1
fi
echo "fuzz: $passed passed, $failed failed"
exit $status
