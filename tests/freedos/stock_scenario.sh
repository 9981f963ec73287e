#!/usr/bin/env bash
# The user's whole flow on a stock FreeDOS 1.3 machine: FDCONFIG.SYS and
# FDAUTO.BAT as FreeDOS installs them (tests/fixtures/freedos13; FreeCOM
# and SHSUCDX from the FreeDOS files in C:\FreeDOS\BIN, where they name
# them), the rig's shell hook out of both. ZKINST.COM from A: rewrites
# those two files, not CONFIG.SYS and AUTOEXEC.BAT; the next boot runs on
# the files as zkinst left them (its boot menu, !LASTDRIVE=Z kept): our
# driver and CorelCDX alone serve the disc, DIR lists it and COPY gives
# its bytes. Then UNHOOK.COM on the same files disables both our lines and
# keeps .KQ0 backups beside them. KEEP=1 keeps the work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
work=$(mktemp -d)
if [ "${KEEP:-}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi

stock="$here/../fixtures/freedos13"
for file in COMMAND.COM SHSUCDX.COM; do
  if [ ! -f "$ZK_FREEDOS_DIR/$file" ]; then
    echo "SKIPPED: no $file in $ZK_FREEDOS_DIR"
    exit 77
  fi
done

mkdir -p "$work/cd" "$work/scenario/A/TORV_ZK" "$work/scenario/C/FREEDOS/BIN"
head -c 200000 /dev/urandom >"$work/cd/BIG.BIN"
cp "$stock/FDCONFIG.SYS" "$stock/FDAUTO.BAT" "$work/scenario/C/"
cp "$ZK_FREEDOS_DIR/COMMAND.COM" "$ZK_FREEDOS_DIR/SHSUCDX.COM" "$work/scenario/C/FREEDOS/BIN/"
cp "$ZK_DOS_DIR/ZKINST.COM" "$ZK_DOS_DIR/UNHOOK.COM" "$work/scenario/A/"
cp "$ZK_DOS_DIR/ZKCD_DRV.SYS" "$ZK_DOS_DIR/CORELCDX.COM" "$work/scenario/A/TORV_ZK/"
printf 'Y' >"$work/scenario/A/KEYS.TXT"
# UNHOOK: Y to CorelCDX's line and to saving FDAUTO.BAT, Y to the
# driver's line and to saving FDCONFIG.SYS.
printf 'YYYY' >"$work/scenario/A/UNHOOK.TXT"
{
  printf 'A:\r\n'
  exit_code_lines 'A:\ZKINST.COM < A:\KEYS.TXT > C:\ZKINST.TXT' 'C:\EXIT.TXT'
  printf 'C:\r\n'
} >"$work/scenario/RUN.BAT"
# The boot's batch is FDAUTO.BAT, which unhook rewrites: the machine is
# switched off right after it.
{
  printf '%s\r\n' 'COPY C:\FDCONFIG.SYS C:\INSTALL.SYS' 'DIR D:\ > C:\DIR.TXT' \
    'COPY D:\BIG.BIN C:\BIG.BIN' 'A:'
  exit_code_lines 'A:\UNHOOK.COM < A:\UNHOOK.TXT > NUL' 'C:\EXIT2.TXT'
  printf '%s\r\n' 'COPY C:\FDAUTO.BAT C:\UNHOOKED.BAT' 'C:\RIG\POWEROFF.COM'
} >"$work/scenario/AFTER.BAT"
rig_boot "$work/scenario" "$work/out" --cd secondary-master --cd-folder "$work/cd" --seconds 90

out="$work/out"
[ "$(exit_code_of "$out/C/EXIT.TXT")" = 0 ] || fail "zkinst did not end with exit code 0"
grep -q 'This DOS starts from C:\\FDCONFIG.SYS and C:\\FDAUTO.BAT.' <<<"$(text "$out/C/ZKINST.TXT")" ||
  fail "zkinst did not say which startup files it works on"
for name in CONFIG.SYS AUTOEXEC.BAT CONFIG.ZK AUTOEXEC.ZK; do
  [ ! -e "$out/C/$name" ] || fail "zkinst made C:\\$name, which this DOS does not read"
done
cmp "$stock/FDCONFIG.SYS" "$out/C/FDCONFIG.ZK" || fail "C:\\FDCONFIG.ZK does not hold the original"
cmp "$stock/FDAUTO.BAT" "$out/C/FDAUTO.ZK" || fail "C:\\FDAUTO.ZK does not hold the original"
cmp <(cat "$stock/FDCONFIG.SYS" && printf 'DEVICE=C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0 /Q /I:0\r\n') \
  "$out/C/INSTALL.SYS" || fail "FDCONFIG.SYS as installed is not the original and the DEVICE= line"
installed=$(text "$out/autoexec.boot2")
[ "$(head -n 1 <<<"$installed")" = 'C:\TORV_ZK\CORELCDX.COM /D:TORV_ZK0 /M:12 /V' ] ||
  fail "FDAUTO.BAT as installed does not start with the CorelCDX line"
grep -qx 'Rem DEVLOAD /H /Q %dosdir%\\BIN\\UDVD2.SYS /D:FDCD0001' <<<"$installed" ||
  fail "FreeDOS's DEVLOAD line is not a Rem form"
grep -qx 'Rem SHSUCDX /QQ /D3' <<<"$installed" || fail "the SHSUCDX line is not a Rem form"
[ "$(grep -ci '^[^r].*shsucdx\|^devload' <<<"$installed")" = 0 ] ||
  fail "FDAUTO.BAT as installed still starts another driver or extension"

screen=$(text "$out/console2.log")
grep -q 'Drive D: = Driver TORV_ZK0 unit 0' <<<"$screen" || fail "CorelCDX gave the drive no letter D:"
grep -q 'BIG  *BIN  *200,000' "$out/C/DIR.TXT" || fail "DIR D:\\ does not list BIG.BIN"
cmp "$work/cd/BIG.BIN" "$out/C/BIG.BIN" || fail "BIG.BIN does not copy byte for byte"

[ "$(exit_code_of "$out/C/EXIT2.TXT")" = 0 ] || fail "unhook did not end with exit code 0"
grep -qx 'Rem C:\\TORV_ZK\\CORELCDX.COM /D:TORV_ZK0 /M:12 /V' <<<"$(text "$out/C/UNHOOKED.BAT")" ||
  fail "unhook did not disable the CorelCDX line of FDAUTO.BAT"
grep -qx 'Rem DEVICE=C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0 /Q /I:0' <<<"$(text "$out/C/FDCONFIG.SYS")" ||
  fail "unhook did not disable the driver's line of FDCONFIG.SYS"
cmp "$out/C/INSTALL.SYS" "$out/C/FDCONFIG.KQ0" || fail "C:\\FDCONFIG.KQ0 does not hold FDCONFIG.SYS as it was"
[ "$(head -c "$(stat -c %s "$out/autoexec.boot2")" "$out/C/FDAUTO.KQ0" | cmp - "$out/autoexec.boot2" && echo same)" = same ] ||
  fail "C:\\FDAUTO.KQ0 does not hold FDAUTO.BAT as it was"
[ $failed = 1 ] || echo "on stock FreeDOS 1.3 files zkinst installs, the disc reads on the next boot, unhook undoes it"
exit $failed
