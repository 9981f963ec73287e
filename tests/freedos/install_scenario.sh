#!/usr/bin/env bash
# The user's whole flow on FreeDOS under QEMU: ZKINST.COM from the
# installation disk in A: (with ZKCD_DRV.SYS in A:\TORV_ZK) and SHSUCDX
# placed as C:\DOS\MSCDEX.EXE, so zkinst chooses the MSCDEX line; then a
# second boot on the CONFIG.SYS and AUTOEXEC.BAT it wrote. The screen of
# that boot shows no CONFIG.SYS error, and the disc reads byte for byte on
# its drive letter. KEEP=1 keeps the work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
work=$(mktemp -d)
if [ "${KEEP:-}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi

extension="$ZK_FREEDOS_DIR/SHSUCDX.COM"
if [ ! -f "$extension" ]; then
  echo "SKIPPED: no SHSUCDX.COM in $ZK_FREEDOS_DIR"
  exit 77
fi

mkdir -p "$work/cd/DOCS" "$work/scenario/A/TORV_ZK" "$work/scenario/C/DOS"
head -c 150000 /dev/urandom >"$work/cd/DOCS/MANUAL.BIN"
cp "$ZK_DOS_DIR/ZKINST.COM" "$work/scenario/A/"
cp "$ZK_DOS_DIR/ZKCD_DRV.SYS" "$work/scenario/A/TORV_ZK/"
cp "$extension" "$work/scenario/C/DOS/MSCDEX.EXE"
printf 'Y' >"$work/scenario/A/KEYS.TXT"
{
  printf 'A:\r\n'
  exit_code_lines 'A:\ZKINST.COM < A:\KEYS.TXT > C:\ZKINST.TXT' 'C:\EXIT.TXT'
  printf 'C:\r\n'
} >"$work/scenario/RUN.BAT"
printf '%s\r\n' 'COPY D:\DOCS\MANUAL.BIN C:\MANUAL.BIN' >"$work/scenario/AFTER.BAT"
rig_boot "$work/scenario" "$work/out" --cd secondary-master --cd-folder "$work/cd"

out="$work/out"
failed=0
[ "$(exit_code_of "$out/C/EXIT.TXT")" = 0 ] || fail "zkinst did not end with exit code 0"
config=$(tr -d '\r' <"$out/C/CONFIG.SYS")
autoexec=$(tr -d '\r' <"$out/C/AUTOEXEC.BAT")
grep -qx 'DEVICE=C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0 /Q /I:0' <<<"$config" ||
  fail "C:\\CONFIG.SYS lacks the driver's DEVICE= line"
grep -q '^C:\\DOS\\MSCDEX.EXE /D:TORV_ZK0' <<<"$autoexec" ||
  fail "C:\\AUTOEXEC.BAT lacks the MSCDEX line"
cmp "$ZK_DOS_DIR/ZKCD_DRV.SYS" "$out/C/TORV_ZK/ZKCD_DRV.SYS" || fail "C:\\TORV_ZK\\ZKCD_DRV.SYS is not the driver"
screen=$(tr -d '\r' <"$out/console2.txt")
if grep -qi 'error in line\|CONFIG.SYS error\|bad command' <<<"$screen"; then
  fail "the second boot's screen shows an error"
fi
grep -q 'D: *TORV_ZK0' <<<"$screen" || fail "the extension gave TORV_ZK0 no drive letter"
cmp "$work/cd/DOCS/MANUAL.BIN" "$out/C/MANUAL.BIN" || fail "D:\\DOCS\\MANUAL.BIN does not read byte for byte"
[ $failed = 1 ] || echo "installed by zkinst, the drive reads on the next boot"
exit $failed
