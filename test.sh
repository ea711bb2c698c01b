#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   ./test.sh                 normal build in build/
#   ./test.sh --sanitize      AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   ./test.sh --fuzz [SECS]   the libFuzzer targets of tests/fuzz (Clang, both sanitizers) in
#                             build-fuzz/, each run for SECS seconds (60 when not given)
set -euo pipefail
cd "$(dirname "$0")"

build=build
mode=tests
seconds=60
cmake_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize)
      build=build-asan
      cmake_args+=(-DZARN_SANITIZE=ON -DZARN_BENCH=OFF)
      export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:fast_unwind_on_malloc=0:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}" ;;
    --fuzz)
      mode=fuzz
      if [[ "${2:-}" =~ ^[0-9]+$ ]]; then seconds=$2; shift; fi ;;
    *) echo "usage: $0 [--sanitize | --fuzz [SECONDS]]" >&2; exit 2 ;;
  esac
  shift
done

if [ "$mode" = fuzz ]; then
  ./scripts/install-deps.sh --fuzz
  targets=(workspace statement read catalogue model_file landscape_file)
  # Quick to build: light optimisation, line tables only.
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZARN_FUZZ=ON -DCMAKE_BUILD_TYPE=None \
    "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only"
  start=$(date +%s)
  cmake --build build-fuzz -j2 --target "${targets[@]/#/fuzz_}"
  echo "fuzz targets built in $(( $(date +%s) - start )) s"
  passed=0 failed=0
  for t in "${targets[@]}"; do
    # New inputs go to a working corpus; the seeds in the tree stay as they are.
    corpus=$PWD/build-fuzz/corpus/$t artifacts=$PWD/build-fuzz/artifacts/$t/
    mkdir -p "$corpus" "$artifacts"
    echo "== fuzz_$t for ${seconds} s"
    log=build-fuzz/fuzz_$t.log
    if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
       "build-fuzz/bin/fuzz_$t" "$corpus" "$PWD/tests/fuzz/corpus/$t" -dict="$PWD/tests/fuzz/$t.dict" \
         -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=3072 \
         -artifact_prefix="$artifacts" > "$log" 2>&1; then
      grep -E '^#[0-9]+ +DONE|^Done' "$log" | tail -n 2
      passed=$((passed + 1))
    else
      tail -n 80 "$log"
      echo "fuzz_$t found a failure: the input is in $artifacts"
      failed=$((failed + 1))
    fi
  done
  echo "fuzz: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
fi

./scripts/install-deps.sh

cmake -S . -B "$build" -G Ninja "${cmake_args[@]}"
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2
