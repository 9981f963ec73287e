#!/usr/bin/env bash
# A drive without a disc on FreeDOS under QEMU, through ZKCD_DRV.SYS and
# CORELCDX.COM: DIR D:\ gets DOS's critical error prompt (Abort, Retry,
# Fail) from FreeCOM; F, pressed on the keyboard (QEMU's monitor), ends it
# with the command failing and nothing listed. The second DIR D:\ gets the
# prompt again; the disc is put into the drive through the monitor, R is
# pressed, and the listing and a copy of the disc's file follow. KEEP=1 keeps the work
# folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
work=$(mktemp -d)
if [ "${KEEP:-}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi

mkdir -p "$work/cd" "$work/scenario/C"
printf 'put in after Retry\r\n' >"$work/cd/LATE.TXT"
xorriso -as mkisofs -quiet -V ZK_LATE -o "$work/late.iso" "$work/cd" 2>"$work/xorriso.log" ||
  { cat "$work/xorriso.log" >&2; exit 1; }
cp "$ZK_DOS_DIR/ZKCD_DRV.SYS" "$ZK_DOS_DIR/CORELCDX.COM" "$work/scenario/C/"
printf 'DEVICE=C:\\ZKCD_DRV.SYS /D:TORV_ZK0\r\nLASTDRIVE=Z\r\n' >"$work/scenario/C/CONFIG.SYS"
printf 'C:\\CORELCDX.COM /D:TORV_ZK0\r\n' >"$work/scenario/C/AUTOEXEC.BAT"
printf '%s\r\n' 'ECHO FIRST DIR' 'DIR D:\' 'ECHO SECOND DIR' 'DIR D:\' \
  'COPY D:\LATE.TXT C:\LATE.TXT' 'ECHO ALL DONE' >"$work/scenario/AFTER.BAT"
# FreeCOM's DIR asks the drive several times (the volume label, the
# listing): F to every prompt of the first DIR; the second DIR's first
# prompt gets the disc and R.
cat >"$work/console.txt" <<STEPS
answer f SECOND DIR
prompt
insert $work/late.iso
pause 1
key r
STEPS
rig_boot "$work/scenario" "$work/out" --cd secondary-master --console "$work/console.txt"

out="$work/out"
failed=0
screen=$(tr -d '\r' <"$out/console2.txt" 2>/dev/null || tr -d '\r' <"$out/console.txt")
first=$(sed -n '/FIRST DIR/,/SECOND DIR/p' <<<"$screen")
second=$(sed -n '/SECOND DIR/,/ALL DONE/p' <<<"$screen")
grep -qF '(A)bort, (R)etry, (F)ail' <<<"$first" || fail "the first DIR D:\\ got no Abort, Retry, Fail prompt"
grep -qi 'not ready' <<<"$first" || fail "the first prompt does not say the drive is not ready"
grep -q 'LATE' <<<"$first" && fail "the first DIR listed a disc"
grep -qF '(A)bort, (R)etry, (F)ail' <<<"$second" || fail "the second DIR D:\\ got no prompt"
grep -q 'LATE *TXT' <<<"$second" || fail "after Retry, DIR D:\\ does not list the disc put in"
cmp <(printf 'put in after Retry\r\n') "$out/C/LATE.TXT" || fail "LATE.TXT does not copy byte for byte"
grep -q 'ALL DONE' <<<"$screen" || fail "the batch did not run to its end"
if [ $failed = 1 ]; then
  echo "---- the screen:" >&2
  echo "$screen" | tail -60 >&2
else
  echo "not ready: Abort, Retry, Fail; F fails the DIR, R after the disc is put in lists it"
fi
exit $failed
