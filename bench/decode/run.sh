#!/usr/bin/env bash
# The decode benchmark: a generated F file of 100-byte BENCH-REC records
# (zoned, packed, binary, text, a table; bench.cpy) and the same records in
# a VB file. Times, as MB/s of input with peak resident size:
#   cat FILE >/dev/null                      the I/O floor (page cache)
#   a GnuCOBOL program that READs each record and DISPLAYs its fields
#   karto decode to JSON Lines and to CSV, -j 1 and all threads (F), and
#   the VB file on one thread
# and the ratios karto is held to: >= 10 x the GnuCOBOL program on one
# thread (CSV and JSON Lines), peak RSS <= 64 MB.
#
# Environment: KARTO=path of a built karto (required; bench/run.sh passes
# its own), BENCH_DECODE_MB=1024 (size of the F file), BENCH_DECODE_REPEAT=1 (best
# of n), BENCH_STRICT=1 to exit 1 when a target is missed. Parts whose tool
# is missing (cobc; karto without its decode command) are skipped with a
# line saying so.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
size_mb="${BENCH_DECODE_MB:-1024}"
repeat="${BENCH_DECODE_REPEAT:-1}"
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "decode benchmark: generating a ${size_mb} MB F file and a VB file of the same records"
python3 "$here/gen_records.py" F "$size_mb" BENCH.DAT
python3 "$here/gen_records.py" VB "$size_mb" BENCH.VB
f_bytes=$(stat -c %s BENCH.DAT)
vb_bytes=$(stat -c %s BENCH.VB)

# run LABEL BYTES CMD...: best wall time of n runs, as MB/s of BYTES, the
# least CPU time (user + system) and the largest RSS; standard output goes
# to /dev/null.
declare -A mbps rss cpu
run() {
  local label="$1" bytes="$2"; shift 2
  local best="" least="" peak=0 t0 t1 w m c i
  for ((i = 0; i < repeat; i++)); do
    t0="$EPOCHREALTIME"
    /usr/bin/time -f "%U %S %M" -o time.out "$@" >/dev/null 2>cmd.err || {
      echo "$label: command failed:" >&2; tail -5 cmd.err >&2; return 1; }
    t1="$EPOCHREALTIME"
    w="$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')"
    read -r c m < <(tail -n 1 time.out | awk '{ printf "%.2f %d\n", $1 + $2, $3 }')
    if [ -z "$best" ] || awk -v a="$w" -v b="$best" 'BEGIN{exit !(a<b)}'; then best="$w"; fi
    if [ -z "$least" ] || awk -v a="$c" -v b="$least" 'BEGIN{exit !(a<b)}'; then least="$c"; fi
    [ "$m" -gt "$peak" ] && peak="$m"
  done
  mbps[$label]="$(awk -v n="$bytes" -v s="$best" 'BEGIN { printf "%.1f", n / 1e6 / s }')"
  rss[$label]="$peak"
  cpu[$label]="$least"
  printf '%-24s %9s s %10s MB/s %8s s CPU %10s KiB\n' "$label" "$best" "${mbps[$label]}" "$least" "$peak"
}

printf '%-24s %11s %15s %12s %14s\n' "run" "wall" "input" "CPU" "peak RSS"
run "cat F" "$f_bytes" cat BENCH.DAT
run "cat VB" "$vb_bytes" cat BENCH.VB

if command -v cobc >/dev/null; then
  cobc -x -O2 -I "$here" -o read_display "$here/read_display.cob"
  run "gnucobol read+display" "$f_bytes" ./read_display
else
  echo "gnucobol read+display: skipped, cobc is not installed (scripts/deps.sh installs gnucobol3)"
fi

karto="${KARTO:-}"
if [ -z "$karto" ] || ! "$karto" decode --help 2>/dev/null | grep -q decode; then
  echo "karto decode: skipped, ${karto:-no KARTO given} has no decode command"
else
  cpy="$here/bench.cpy"
  common=(-e ascii -b 1-2-4-8)
  run "karto jsonl -j 1" "$f_bytes" "$karto" decode "${common[@]}" -j 1 "$cpy" BENCH.DAT
  run "karto csv -j 1" "$f_bytes" "$karto" decode "${common[@]}" -f csv -j 1 "$cpy" BENCH.DAT
  run "karto jsonl" "$f_bytes" "$karto" decode "${common[@]}" "$cpy" BENCH.DAT
  run "karto csv" "$f_bytes" "$karto" decode "${common[@]}" -f csv "$cpy" BENCH.DAT
  run "karto jsonl -j 2" "$f_bytes" "$karto" decode "${common[@]}" -j 2 "$cpy" BENCH.DAT
  run "karto jsonl -j 4" "$f_bytes" "$karto" decode "${common[@]}" -j 4 "$cpy" BENCH.DAT
  run "karto jsonl -j 8" "$f_bytes" "$karto" decode "${common[@]}" -j 8 "$cpy" BENCH.DAT
  run "karto csv -j 8" "$f_bytes" "$karto" decode "${common[@]}" -f csv -j 8 "$cpy" BENCH.DAT
  run "karto VB jsonl -j 1" "$vb_bytes" "$karto" decode "${common[@]}" --recfm=VB -j 1 "$cpy" BENCH.VB
  run "karto VB csv -j 1" "$vb_bytes" "$karto" decode "${common[@]}" --recfm=VB -f csv -j 1 "$cpy" BENCH.VB
fi

echo
missed=0
check() {  # check NAME VALUE OP LIMIT
  local ok
  ok=$(awk -v v="$2" -v l="$4" -v op="$3" 'BEGIN { print ((op == ">=" ? v >= l : v <= l) ? "met" : "MISSED") }')
  printf '%-40s %9s  (target %s %s) %s\n' "$1" "$2" "$3" "$4" "$ok"
  [ "$ok" = met ] || missed=1
}
cob="${mbps[gnucobol read+display]:-}"
if [ -n "$cob" ]; then
  for k in "karto jsonl -j 1" "karto csv -j 1"; do
    [ -n "${mbps[$k]:-}" ] && check "$k / gnucobol (MB/s)" "$(awk -v a="${mbps[$k]}" -v b="$cob" 'BEGIN { printf "%.1f", a / b }')" ">=" 10
  done
fi
# Scaling: the speed-up in wall time, and the CPU time per record of the
# threads against one thread (1.0 when the threads cost nothing; a busy
# machine raises both, so the CPU ratio tells the two apart).
for k in "jsonl -j 2" "jsonl -j 4" "jsonl -j 8" "csv -j 8"; do
  one="${k%% *} -j 1"
  [ -n "${mbps[karto $k]:-}" ] && [ -n "${mbps[karto $one]:-}" ] || continue
  printf '%-40s %9s\n' "$k / -j 1 (MB/s)" "$(awk -v a="${mbps[karto $k]}" -v b="${mbps[karto $one]}" 'BEGIN { printf "%.1f", a / b }')"
  printf '%-40s %9s\n' "$k / -j 1 (CPU time)" "$(awk -v a="${cpu[karto $k]}" -v b="${cpu[karto $one]}" 'BEGIN { printf "%.2f", a / b }')"
done
for k in "${!rss[@]}"; do
  case "$k" in karto*) check "$k peak RSS (MB)" "$(awk -v m="${rss[$k]}" 'BEGIN { printf "%.1f", m / 1024 }')" "<=" 64 ;; esac
done
[ "${BENCH_STRICT:-0}" = 1 ] && [ "$missed" = 1 ] && exit 1
exit 0
