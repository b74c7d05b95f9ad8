#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each one for a bounded
# time on a copy of its seed corpus. Fails when a target crashes, breaks one
# of its checks, or cannot be built.
#
# Environment: FUZZ_SECONDS (default 20) per target, FUZZ_TARGETS to run a
# subset ("fuzz_job fuzz_sentence"), FUZZ_BUILD_DIR (default build-fuzz),
# FUZZ_SEED (default 1, so a CI run can be repeated; 0 picks one at random).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
seconds="${FUZZ_SECONDS:-20}"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang is not installed; skipping the fuzz targets"
  exit 0
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKARTO_FUZZ=ON -DKARTO_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_all

if [ -n "${FUZZ_TARGETS:-}" ]; then
  targets=($FUZZ_TARGETS)
else
  targets=()
  for src in "$here"/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

runs="$root/fuzz/corpus-run"
failed=()
for t in "${targets[@]}"; do
  exe="$build/fuzz/$t"
  [ -x "$exe" ] || { echo "fuzz: $t was not built"; failed+=("$t"); continue; }
  # The checked-in seeds stay untouched; new inputs go to a scratch corpus.
  corpus="$runs/$t"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$here/corpus/$t" ] && seeds+=("$here/corpus/$t")
  dict=()
  [ -f "$here/$t.dict" ] && dict=(-dict="$here/$t.dict")
  echo "== $t: ${seconds}s =="
  log="$runs/$t.log"
  if (cd "$runs" && "$exe" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$runs/$t-" "${dict[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1); then
    grep -E '^(stat::number_of_executed_units|Done)' "$log" | tail -n 2 || true
  else
    echo "fuzz: $t FAILED; the reproducer is in $runs (crash-*, timeout-*, oom-*)"
    grep -E -A 30 'ERROR:|property failed|runtime error' "$log" | head -n 60 || tail -n 40 "$log"
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${seconds}s without a fault"
