#!/usr/bin/env bash
# bench_figures.py: times from BENCHRD's lines, medians and ratios, a run
# whose bytes differ or that is missing fails the report, and the resident
# size from MEMCHAIN's lines counts every block of the program's PSP.
set -euo pipefail
figures=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The timer chip's rate: 18 ticks of 65536 counts; 2,386,364 counts are 2 s.
pit_rate=$(printf '%X' $((18 * 65536)))
line() {  # SIDE ROUND COUNTS SUM
  printf 'read %s %s timer pit rate %s elapsed %X files 1 folders 0 bytes 5 sum %s\n' \
    "$1" "$2" "$pit_rate" "$3" "$4"
}
echo "read files 1 folders 0 bytes 5 sum 62C0215" >"$work/expected.txt"
{
  line ours 1 1193182 62C0215
  line peer 1 2386364 62C0215
  line ours 2 1789773 62C0215
  line peer 2 2386364 62C0215
  line ours 3 1193182 62C0215
  line peer 3 4772728 62C0215
} >"$work/good.txt"
python3 "$figures" report "$work/good.txt" "$work/expected.txt" ours/peer >"$work/good.out" ||
  fail "a report whose bytes all match exits $?"
grep -q "ours           median 1.000 s over 3 runs (1.000-1.500" "$work/good.out" ||
  fail "ours' median: $(cat "$work/good.out")"
grep -q "peer           median 2.000 s over 3 runs" "$work/good.out" || fail "peer's median"
grep -q "ratio ours / peer: 0.50 (round by round 0.250-0.750" "$work/good.out" ||
  fail "the ratio: $(cat "$work/good.out")"

for bad in "line ours 4 1193182 62C0216" "echo read peer 4 missing" "echo read ours 4 failed: to open"; do
  { cat "$work/good.txt"; eval "$bad"; } >"$work/bad.txt"
  if python3 "$figures" report "$work/bad.txt" "$work/expected.txt" ours/peer >"$work/bad.out"; then
    fail "a report with \"$bad\" exits 0"
  fi
  grep -q "^FAILED: read .* round 4" "$work/bad.out" || fail "no FAILED line for \"$bad\""
done

# sum: the parts of one run (a form feed before one line, as FreeCOM's CLS
# writes it) make one result of their summed seconds; a part without its
# line, or with other bytes, makes the run missing or failed.
part() {  # FILE COUNTS SUM
  printf '%stimer pit rate %s elapsed %X files 0 folders 0 bytes 0 sum %s\r\n' \
    "${4:-}" "$pit_rate" "$2" "$3" >"$work/$1"
}
part p1 1193182 0 $'\f'
part p2 596591 0
summed=$(python3 "$figures" sum "$work/p1" "$work/p2")
[ "$summed" = "count 16E360 rate 1000000 unit s check files 0 folders 0 bytes 0 sum 0" ] ||
  fail "sum: $summed"
{ echo "install files 0 folders 0 bytes 0 sum 0"; } >"$work/expected-sum.txt"
echo "install commands 1 $summed" >"$work/sum.txt"
python3 "$figures" report "$work/sum.txt" "$work/expected-sum.txt" >"$work/sum.out" ||
  fail "a summed run does not report: $(cat "$work/sum.out")"
grep -q "commands       median 1.500 s over 1 runs" "$work/sum.out" ||
  fail "the summed run's seconds: $(cat "$work/sum.out")"
[ "$(python3 "$figures" sum "$work/p1" "$work/none")" = missing ] || fail "sum of a missing part"
part p3 596591 1
case $(python3 "$figures" sum "$work/p1" "$work/p3") in failed*) ;; *) fail "sum of parts that read other bytes" ;; esac

# MEMCHAIN: the environment (given back: free) and the program's own block.
cat >"$work/mem.txt" <<'MEM'
block 0A10 owner 0008 bytes 4096 name SC
block 0B10 owner 0000 bytes 256 name
block 0B20 owner 0B31 bytes 160 name
block 0B31 owner 0B32 bytes 6000 name CORELCDX
block 0CA8 owner 0B32 bytes 64 name
block 0CAC owner 0000 bytes 500000 name
self 0CB0
MEM
[ "$(python3 "$figures" resident "$work/mem.txt" CORELCDX)" = 6064 ] ||
  fail "resident: $(python3 "$figures" resident "$work/mem.txt" CORELCDX)"
[ "$(python3 "$figures" self "$work/mem.txt")" = $((0x0CB0)) ] || fail "self"
echo "benchmark figures: all checks passed"
