#!/usr/bin/env bash
# Times the whole batch job (analysis, report and source listing) on synthetic
# copybooks of 1,000, 30,000, 200,000 and 2,000,000 entries, side by side
# with an awk one-liner that reads each line and writes one fixed-width line,
# the least any such report can cost; also the job without the listing, and
# the same source as JSON and as CSV. Prints wall time, user time (all
# threads) and peak resident memory for each run and the ratios karto is
# held to:
#   200k job with listing / awk on the same source   <= 1.5
#   2M job / 200k job (wall time)                    <= 11
#   2M job / 1k job (peak RSS)                       <= 1.5
#   200k JSON (or CSV) / 200k report job (wall)      <= 1.5
# Each run starts after a sync, so that the writing back of the files of
# the runs before it does not land in its time, and the runs of one size take
# turns.
#
# Then the decode benchmark (bench/decode/run.sh: a 1 GB F file and a VB
# file decoded to JSON Lines and CSV beside cat and a GnuCOBOL reader).
#
# Environment: KARTO=path of a built karto (default: builds build-bench),
# BENCH_SIZES="1000 30000 200000 2000000", BENCH_REPEAT=5 (best of n is
# kept), BENCH_STRICT=1 to exit 1 when a target is missed, BENCH_DECODE=0
# to leave the decode benchmark out (BENCH_DECODE_MB sets its file size,
# BENCH_DECODE_REPEAT its best of n, default 1).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
sizes=(${BENCH_SIZES:-1000 30000 200000 2000000})
repeat="${BENCH_REPEAT:-5}"

if [ -z "${KARTO:-}" ]; then
  cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DKARTO_TESTS=OFF >/dev/null
  cmake --build "$root/build-bench" -j"$(nproc)" --target karto >"$root/build-bench/bench-build.log" 2>&1 || {
    cat "$root/build-bench/bench-build.log" >&2; exit 2; }
  KARTO="$root/build-bench/karto"
fi
[ -x "$KARTO" ] || { echo "no karto binary at $KARTO" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# run_once LABEL CMD...: one run, after a sync; keeps the best wall time of
# the label (with its user time) and the largest RSS. The wall time is taken
# by the shell's microsecond clock: /usr/bin/time gives only hundredths, too
# coarse for the short runs.
declare -A best_wall best_user peak_rss
run_once() {
  local label="$1"; shift
  local t0 t1 w u m
  sync
  t0="$EPOCHREALTIME"
  /usr/bin/time -f "%e %U %M" -o time.out "$@" >cmd.out 2>&1 || {
    echo "$label: command failed:" >&2; cat cmd.out >&2; exit 1; }
  t1="$EPOCHREALTIME"
  read -r w u m <time.out
  w="$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')"
  if [ -z "${best_wall[$label]:-}" ] || awk -v a="$w" -v b="${best_wall[$label]}" 'BEGIN{exit !(a<b)}'; then
    best_wall[$label]="$w"; best_user[$label]="$u"
  fi
  if [ -z "${peak_rss[$label]:-}" ] || [ "$m" -gt "${peak_rss[$label]}" ]; then peak_rss[$label]="$m"; fi
}

report() {
  local label="$1"
  printf '%-14s %9s %9s %10s\n' "$label" "${best_wall[$label]}" "${best_user[$label]}" "${peak_rss[$label]}"
  echo "$label ${best_wall[$label]} ${best_user[$label]} ${peak_rss[$label]}" >>results
}

printf '%-14s %9s %9s %10s\n' "run" "wall s" "user s" "peak KiB"
for n in "${sizes[@]}"; do
  src="B$n.CPY"
  python3 "$here/gencopy.py" "$n" "$src"
  # The runs of one size take turns, so that a slower spell of the machine
  # falls on all of them alike.
  for ((i = 0; i < repeat; i++)); do
    run_once "karto-$n" "$KARTO" "$src;B$n.RPT;Y;N;B"
    tail -n 1 cmd.out | sed 's/\r$//' | sed 's/^/    /' >closing.out
    run_once "nolist-$n" "$KARTO" "$src;B$n.RPT;N;N;B"
    run_once "json-$n" "$KARTO" -q -f json -o "B$n.JSON" "$src"
    run_once "csv-$n" "$KARTO" -q -f csv -o "B$n.CSV" "$src"
    run_once "awk-$n" sh -c "awk '{printf \"%-76s\\r\\n\", substr(\$0,8,65)}' '$src' > 'A$n.OUT'"
  done
  report "karto-$n"
  cat closing.out
  for kind in nolist json csv awk; do report "$kind-$n"; done
  rm -f "B$n.RPT" "A$n.OUT" "B$n.JSON" "B$n.CSV" "$src"
done

echo
awk -v strict="${BENCH_STRICT:-0}" '
  { wall[$1] = $2; rss[$1] = $4 }
  function check(name, v, limit) {
    printf "%-34s %7.2f  (target <= %s) %s\n", name, v, limit, (v <= limit ? "met" : "MISSED")
    if (v > limit) missed = 1
  }
  END {
    for (k in wall) {
      if (k ~ /^(karto|nolist|json|csv)-/) {
        n = k; sub(/^[a-z]+-/, "", n)
        if (("awk-" n) in wall && wall["awk-" n] > 0)
          printf "%-34s %7.2f\n", sprintf("%s / awk (wall)", k), wall[k] / wall["awk-" n]
      }
    }
    if (("karto-200000" in wall) && ("awk-200000" in wall) && wall["awk-200000"] > 0)
      check("200k job with listing / awk (wall)", wall["karto-200000"] / wall["awk-200000"], 1.5)
    if (("karto-2000000" in wall) && ("karto-200000" in wall) && wall["karto-200000"] > 0)
      check("2M job / 200k job (wall)", wall["karto-2000000"] / wall["karto-200000"], 11)
    if (("karto-2000000" in rss) && ("karto-1000" in rss))
      check("2M job / 1k job (peak RSS)", rss["karto-2000000"] / rss["karto-1000"], 1.5)
    if (("json-200000" in wall) && ("karto-200000" in wall))
      check("json 200k / report job (wall)", wall["json-200000"] / wall["karto-200000"], 1.5)
    if (("csv-200000" in wall) && ("karto-200000" in wall))
      check("csv 200k / report job (wall)", wall["csv-200000"] / wall["karto-200000"], 1.5)
    exit (strict == 1 && missed) ? 1 : 0
  }' results || status=$?

if [ "${BENCH_DECODE:-1}" != 0 ]; then
  echo
  KARTO="$KARTO" bash "$here/decode/run.sh" || status=$?
fi
exit "${status:-0}"
