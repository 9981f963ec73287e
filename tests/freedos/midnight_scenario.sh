#!/usr/bin/env bash
# Copies from the disc that run through midnight, on FreeDOS under QEMU with
# ZKCD_DRV.SYS and CORELCDX.COM: once the boot is done the batch sets DOS's
# clock one second before midnight (FreeCOM's TIME, which sets the BIOS tick
# count the driver reads), copies a file of 4 MB from the disc several times
# in a row, which takes the copies across midnight however long the boot
# took, and reads DOS's date before the first and after the last. Every copy
# must be byte-equal to the disc, and the date must have moved on by a day,
# so the copies did run across midnight. (A clock that folded the day into
# its waits gave "not ready" at midnight, and the copy failed.) KEEP=1 keeps
# the work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
work=$(mktemp -d)
if [ "${KEEP:-}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi

copies=4
mkdir -p "$work/cd" "$work/scenario/C"
head -c $((4 * 1024 * 1024)) /dev/urandom >"$work/cd/BIG.BIN"
cp "$ZK_DOS_DIR/ZKCD_DRV.SYS" "$ZK_DOS_DIR/CORELCDX.COM" "$work/scenario/C/"
printf 'DEVICE=C:\\ZKCD_DRV.SYS /D:TORV_ZK0\r\nLASTDRIVE=Z\r\n' >"$work/scenario/C/CONFIG.SYS"
printf 'C:\\CORELCDX.COM /D:TORV_ZK0\r\n' >"$work/scenario/C/AUTOEXEC.BAT"
printf '\r\n' >"$work/scenario/C/ENTER.TXT"
{
  printf '%s\r\n' 'TIME 23:59:59' 'DATE < C:\ENTER.TXT > C:\DATE1.TXT'
  for n in $(seq $copies); do printf 'COPY D:\\BIG.BIN C:\\COPY%s.BIN\r\n' "$n"; done
  printf '%s\r\n' 'DATE < C:\ENTER.TXT > C:\DATE2.TXT'
} >"$work/scenario/AFTER.BAT"
rig_boot "$work/scenario" "$work/out" --cd secondary-master --cd-folder "$work/cd" \
  --date 1996-03-05T23:00:00 --seconds 90

out="$work/out"
failed=0
for n in $(seq $copies); do
  cmp "$work/cd/BIG.BIN" "$out/C/COPY$n.BIN" || fail "copy $n differs from the disc"
done
before=$(tr -d '\r' <"$out/C/DATE1.TXT" 2>/dev/null | grep -o '03-0[56]-1996' | head -1 || true)
after=$(tr -d '\r' <"$out/C/DATE2.TXT" 2>/dev/null | grep -o '03-0[56]-1996' | head -1 || true)
echo "DOS's date before the copies: ${before:-none}, after them: ${after:-none}"
[ "$before" = 03-05-1996 ] || fail "the copies did not start before midnight"
[ "$after" = 03-06-1996 ] || fail "the copies did not end after midnight"
[ $failed = 1 ] || echo "$copies copies of 4 MB across midnight, each byte-equal to the disc"
exit $failed
