#!/usr/bin/env bash
# The benchmarks' DOS tools on FreeDOS under QEMU, through ZKCD_DRV.SYS and
# CORELCDX: BENCHRD.COM's checks of a file read in 2 KB and in odd-sized
# reads and of a folder walk equal what the host computes from the disc's
# files, a disc file changed after the image was made is told apart, and
# MEMCHAIN.COM finds CORELCDX in the memory chain and the depth of its
# painted stack. KEEP=1 keeps the work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
figures="$here/../../scripts/lib/bench_figures.py"
work=$(mktemp -d)
if [ "${KEEP:-}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi

mkdir -p "$work/cd/TREE/A/B" "$work/cd/TREE/C"
head -c 150001 /dev/urandom >"$work/cd/BIG.BIN"
head -c 3000 /dev/urandom >"$work/cd/TREE/ONE.DAT"
head -c 2048 /dev/urandom >"$work/cd/TREE/A/TWO.DAT"
head -c 1 /dev/urandom >"$work/cd/TREE/A/B/THREE.DAT"
: >"$work/cd/TREE/C/EMPTY.DAT"
xorriso -as mkisofs -quiet -V ZK_TOOLS -o "$work/cd.iso" "$work/cd" 2>"$work/xorriso.log"

# The resident stack's place and size in this build, from CORELCDX's symbols.
symbol() { nm "$ZK_DOS_DIR/CORELCDX.elf" | sed -n "s/^0*\([0-9a-f]*\) B $1\$/\1/p"; }
bottom=$(symbol zk_resident_stack)
size=$(printf '%X' $((0x$(symbol zk_resident_stack_top) - 0x$bottom)))

scenario=$work/scenario
mkdir -p "$scenario/C"
cp "$ZK_DOS_DIR/ZKCD_DRV.SYS" "$ZK_DOS_DIR/CORELCDX.COM" "$ZK_DOS_DIR/BENCHRD.COM" \
  "$ZK_DOS_DIR/MEMCHAIN.COM" "$scenario/C/"
printf '%s\r\n' 'DEVICE=C:\ZKCD_DRV.SYS /D:TORV_ZK0 /Q' 'LASTDRIVE=Z' >"$scenario/C/CONFIG.SYS"
printf '%s\r\n' 'C:\CORELCDX.COM /D:TORV_ZK0 /M:4' >"$scenario/C/AUTOEXEC.BAT"
printf '%s\r\n' 'C:\BENCHRD.COM F D:\BIG.BIN 2048 > C:\F2K.TXT' \
  'C:\BENCHRD.COM F D:\BIG.BIN 999 > C:\FODD.TXT' 'C:\BENCHRD.COM T D:\TREE\ 32768 > C:\TREE.TXT' \
  'C:\BENCHRD.COM F D:\NOPE.BIN 2048 > C:\NOPE.TXT' 'C:\BENCHRD.COM F D:\BIG.BIN 40000 > C:\BAD.TXT' \
  "C:\\MEMCHAIN.COM CORELCDX $bottom $size 5A > C:\\MEM.TXT" >"$scenario/AFTER.BAT"
rig_boot "$scenario" "$work/out" --cd secondary-master --cd-image "$work/cd.iso"

out=$work/out/C
failed=0
result() { tr -d '\r' <"$out/$1" | grep -E '^(timer|failed)' || true; }
# "timer tsc rate R elapsed E files ..." -> "files ...", the part the host checks.
checked() { result "$1" | sed -n 's/^timer [a-z]* rate [0-9A-F]* elapsed [0-9A-F]* //p'; }
expect() { python3 "$figures" expect x "$work/cd" "$@" | cut -d' ' -f2-; }

big=$(expect 'D:\BIG.BIN')
[ "$(checked F2K.TXT)" = "$big" ] || fail "2 KB reads: $(result F2K.TXT), the disc: $big"
[ "$(checked FODD.TXT)" = "$big" ] || fail "999-byte reads: $(result FODD.TXT), the disc: $big"
tree=$(expect 'D:\TREE\')
[ "$(checked TREE.TXT)" = "$tree" ] || fail "the walk: $(result TREE.TXT), the disc: $tree"
case "$tree" in "files 4 folders 4 "*) ;; *) fail "the host's walk: $tree" ;; esac
# The same file changed by one byte gives another sum.
printf 'x' | dd of="$work/cd/BIG.BIN" bs=1 seek=70000 conv=notrunc status=none
[ "$(expect 'D:\BIG.BIN')" != "$big" ] || fail "a changed byte leaves the sum as it was"
result F2K.TXT | grep -Eq '^timer tsc rate [0-9A-F]+ elapsed 0*[1-9A-F][0-9A-F]* ' ||
  fail "no time-stamp count: $(result F2K.TXT)"
[[ "$(result NOPE.TXT)" == "failed to open D:\\NOPE.BIN: error 2" ]] ||
  fail "a missing file: $(result NOPE.TXT)"
[[ "$(result BAD.TXT)" == failed:* ]] || fail "a chunk over 32768: $(result BAD.TXT)"

resident=$(python3 "$figures" resident "$out/MEM.TXT" CORELCDX) || fail "MEMCHAIN: $(cat "$out/MEM.TXT")"
[ "${resident:-0}" -gt $((4 * 2048)) ] || fail "CORELCDX /M:4 resident in $resident bytes"
untouched=$(tr -d '\r' <"$out/MEM.TXT" | sed -n 's/^untouched //p')
[ -n "$untouched" ] && [ "$untouched" -gt 0 ] && [ "$untouched" -lt $((0x$size)) ] ||
  fail "the stack's paint left: '$untouched' of $((0x$size))"
echo "CORELCDX /M:4: $resident bytes; its stack used $((0x$size - ${untouched:-0})) of $((0x$size)) bytes"
exit "$failed"
