#!/usr/bin/env bash
# Two CD-ROM drives on FreeDOS under QEMU, at the secondary master and the
# secondary slave, each through its own ZKCD_DRV.SYS (/D: and /I: of its
# own), both served by one CORELCDX /M:12: each gets a letter and reads its
# own disc byte for byte; the /V lines of one drive and of two give the
# resident size each drive costs; CORELCDX /U then gives both letters back.
# KEEP=1 keeps the work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
work=$(mktemp -d)
if [ "${KEEP:-}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi

# Two discs, each with a file of its own.
mkdir -p "$work/cd1" "$work/cd2/DEEP"
head -c 150000 /dev/urandom >"$work/cd1/FIRST.BIN"
head -c 70000 /dev/urandom >"$work/cd2/DEEP/SECOND.BIN"
xorriso -as mkisofs -quiet -V ZK_ONE -o "$work/one.iso" "$work/cd1" 2>"$work/xorriso.log"
xorriso -as mkisofs -quiet -V ZK_TWO -o "$work/two.iso" "$work/cd2" 2>>"$work/xorriso.log"

scenario=$work/scenario
mkdir -p "$scenario/C"
cp "$ZK_DOS_DIR/ZKCD_DRV.SYS" "$ZK_DOS_DIR/CORELCDX.COM" "$ZK_DOS_DIR/CDXSVC.COM" "$scenario/C/"
printf '%s\r\n' 'DEVICE=C:\ZKCD_DRV.SYS /D:TORV_ZK0 /I:3' 'DEVICE=C:\ZKCD_DRV.SYS /D:TORV_ZK1 /I:4' \
  'LASTDRIVE=Z' >"$scenario/C/CONFIG.SYS"
# First one drive alone (its size), unloaded, then both.
printf '%s\r\n' 'C:\CORELCDX.COM /D:TORV_ZK0 /M:12 /V > C:\ONE.TXT' 'C:\CDXSVC.COM /M > C:\MEM1.TXT' \
  'C:\CORELCDX.COM /U > C:\UNLOAD1.TXT' \
  'C:\CORELCDX.COM /D:TORV_ZK0 /D:TORV_ZK1 /M:12 /V > C:\TWO.TXT' 'C:\CDXSVC.COM /M > C:\MEM2.TXT' \
  >"$scenario/C/AUTOEXEC.BAT"
printf '%s\r\n' 'COPY D:\FIRST.BIN C:\FIRST.BIN' 'COPY E:\DEEP\SECOND.BIN C:\SECOND.BIN' \
  'DIR E:\ > C:\DIRE.TXT' 'C:\CORELCDX.COM /U > C:\UNLOAD2.TXT' 'DIR D:\ > C:\GONE.TXT' \
  >"$scenario/AFTER.BAT"
rig_boot "$scenario" "$work/out" --cd secondary-master --cd-image "$work/one.iso" \
  --cd2 secondary-slave --cd2-image "$work/two.iso"

out=$work/out/C
failed=0
lines() { tr -d '\r' <"$1"; }
screen=$(tr -d '\r' <"$work/out/console2.txt")
grep -q 'device TORV_ZK0 on secondary master' <<<"$screen" || fail "no TORV_ZK0 at the secondary master"
grep -q 'device TORV_ZK1 on secondary slave' <<<"$screen" || fail "no TORV_ZK1 at the secondary slave"
grep -qx 'Drive D: = Driver TORV_ZK0 unit 0' <(lines "$out/TWO.TXT") || fail "TORV_ZK0 got no D:"
grep -qx 'Drive E: = Driver TORV_ZK1 unit 0' <(lines "$out/TWO.TXT") || fail "TORV_ZK1 got no E:"
grep -qx 'CorelCDX removed from memory' <(lines "$out/UNLOAD1.TXT") || fail "the first /U did not unload"
cmp "$work/cd1/FIRST.BIN" "$out/FIRST.BIN" || fail "FIRST.BIN from D: differs from its disc"
cmp "$work/cd2/DEEP/SECOND.BIN" "$out/SECOND.BIN" || fail "SECOND.BIN from E: differs from its disc"
grep -q 'ZK_TWO' "$out/DIRE.TXT" || fail "DIR E:\\ does not show the second disc's label"
[ "$(lines "$out/UNLOAD2.TXT")" = "$(printf 'Drive D: released\nDrive E: released\nCorelCDX removed from memory')" ] ||
  fail "the second /U did not release both letters: $(lines "$out/UNLOAD2.TXT")"
grep -q 'ZK_ONE' "$out/GONE.TXT" && fail "D: still lists its disc after /U"
# chain_bytes FILE: the bytes of CORELCDX's own block in a memory chain
# listing of CDXSVC /M.
chain_bytes() {
  lines "$1" | sed -n 's/^block \([0-9A-F]*\) owner \1 bytes \([0-9]*\) name CORELCDX$/\2/p'
}
one=$(chain_bytes "$out/MEM1.TXT")
two=$(chain_bytes "$out/MEM2.TXT")
[ "$one" = "$(lines "$out/ONE.TXT" | sed -n 's/^Resident size: \([0-9]*\) bytes.*/\1/p')" ] ||
  fail "the memory chain's block of one drive ($one) is not the /V line's size"
if [ -n "$one" ] && [ -n "$two" ]; then
  echo "resident with /M:12, from the DOS memory chain: one drive $one bytes, two drives $two bytes, the second drive $((two - one)) bytes"
  [ $((two - one)) -le $((2048 + 64)) ] || fail "the second drive costs more than a sector buffer and 64 bytes"
else
  fail "no resident size in the /V lines"
fi
[ $failed = 1 ] || echo "two CD-ROM drives: each with its letter and its own disc, both unloaded"
exit $failed
