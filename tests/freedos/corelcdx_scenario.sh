#!/usr/bin/env bash
# The user's whole flow on FreeDOS under QEMU with nothing but our software:
# ZKINST.COM from the installation disk in A: (ZKCD_DRV.SYS and
# CORELCDX.COM in A:\TORV_ZK) on a C: with no MSCDEX anywhere, so zkinst
# writes the CorelCDX line; then a second boot on the CONFIG.SYS and
# AUTOEXEC.BAT it wrote. There the extension's letter lists the disc (DIR,
# DIR /S), TYPE and COPY give the disc's bytes (a file over 64 KB and one
# three folders down), a copy onto the drive is refused and leaves nothing,
# and ZKINST.COM run once more over the first installation (C:\TORV_ZK is
# there: zkinst makes no MD, which FreeCOM 0.85a can answer with "Invalid
# Opcode" and a hung machine) finds an extension active, but no
# C:\DOS\MSCDEX.EXE, and keeps the CorelCDX line. The machine is switched
# off right after that run, since this boot's batch is the AUTOEXEC.BAT
# zkinst has just rewritten, which the command interpreter would go on
# reading at its old place. KEEP=1 keeps the work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
work=$(mktemp -d)
if [ "${KEEP:-}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi

mkdir -p "$work/cd/GUIDE/PART/DEEP" "$work/scenario/A/TORV_ZK" "$work/scenario/C"
head -c 150000 /dev/urandom >"$work/cd/MANUAL.BIN"
printf 'three folders down\r\n' >"$work/cd/GUIDE/PART/DEEP/NOTE.TXT"
printf 'read me first\r\n' >"$work/cd/README.TXT"
cp "$ZK_DOS_DIR/ZKINST.COM" "$work/scenario/A/"
cp "$ZK_DOS_DIR/ZKCD_DRV.SYS" "$ZK_DOS_DIR/CORELCDX.COM" "$work/scenario/A/TORV_ZK/"
printf 'Y' >"$work/scenario/A/KEYS.TXT"
{
  printf 'A:\r\n'
  exit_code_lines 'A:\ZKINST.COM < A:\KEYS.TXT > C:\ZKINST.TXT' 'C:\EXIT.TXT'
  printf 'C:\r\n'
} >"$work/scenario/RUN.BAT"
{
  printf '%s\r\n' 'DIR D:\ > C:\DIR.TXT' 'DIR /S D:\ > C:\DIRS.TXT' \
    'TYPE D:\GUIDE\PART\DEEP\NOTE.TXT > C:\TYPE.TXT' 'COPY D:\MANUAL.BIN C:\MANUAL.BIN' \
    'COPY D:\GUIDE\PART\DEEP\NOTE.TXT C:\NOTE.TXT' 'COPY C:\CONFIG.SYS D:\WRITTEN.SYS' \
    'DIR D:\WRITTEN.SYS > C:\WRITTEN.TXT' 'A:'
  exit_code_lines 'A:\ZKINST.COM < A:\KEYS.TXT > C:\ZKINST2.TXT' 'C:\EXIT2.TXT'
  printf '%s\r\n' 'C:\RIG\POWEROFF.COM'
} >"$work/scenario/AFTER.BAT"
rig_boot "$work/scenario" "$work/out" --cd secondary-master --cd-folder "$work/cd" --seconds 90

out="$work/out"
failed=0
[ "$(exit_code_of "$out/C/EXIT.TXT")" = 0 ] || fail "zkinst did not end with exit code 0"
grep -q '^C:\\TORV_ZK\\CORELCDX.COM /D:TORV_ZK0 /M:12 /V$' <<<"$(text "$out/C/AUTOEXEC.BAT")" ||
  fail "C:\\AUTOEXEC.BAT lacks the CorelCDX line"
cmp "$ZK_DOS_DIR/CORELCDX.COM" "$out/C/TORV_ZK/CORELCDX.COM" ||
  fail "C:\\TORV_ZK\\CORELCDX.COM is not the extension"
screen=$(text "$out/console2.log")
grep -q 'Drive D: = Driver TORV_ZK0 unit 0' <<<"$screen" || fail "the extension gave no drive letter"
grep -q 'Resident size: [0-9]* bytes (code and data [0-9]*, 12 buffers of 2048 bytes)' \
  <<<"$screen" || fail "no resident size line (/V)"
grep -o 'Resident size: [^)]*)' <<<"$screen" | head -n 1
dir=$(text "$out/C/DIR.TXT")
grep -q 'MANUAL *BIN *150,000' <<<"$dir" || fail "DIR D:\\ does not list MANUAL.BIN"
grep -q 'GUIDE *<DIR>' <<<"$dir" || fail "DIR D:\\ does not list the folder GUIDE"
grep -q 'README *TXT *15' <<<"$dir" || fail "DIR D:\\ does not list README.TXT"
dirs=$(text "$out/C/DIRS.TXT")
grep -q 'Directory of D:\\GUIDE\\PART\\DEEP' <<<"$dirs" || fail "DIR /S does not reach the deepest folder"
grep -q 'NOTE *TXT *20' <<<"$dirs" || fail "DIR /S does not list NOTE.TXT"
cmp <(printf 'three folders down\r\n') "$out/C/TYPE.TXT" || fail "TYPE does not give NOTE.TXT's bytes"
cmp "$work/cd/MANUAL.BIN" "$out/C/MANUAL.BIN" || fail "MANUAL.BIN does not copy byte for byte"
cmp "$work/cd/GUIDE/PART/DEEP/NOTE.TXT" "$out/C/NOTE.TXT" || fail "NOTE.TXT does not copy byte for byte"
grep -q 'Unable to open file' <<<"$screen" || fail "the copy onto D: was not refused"
grep -q 'Volume in drive D' <<<"$(text "$out/C/WRITTEN.TXT")" || fail "DIR D:\WRITTEN.SYS did not run"
if grep -q 'WRITTEN *SYS' <<<"$(text "$out/C/WRITTEN.TXT")"; then
  fail "the refused copy left a file on D:"
fi
second=$(text "$out/C/ZKINST2.TXT")
grep -q 'A CD-ROM extension is active, but MSCDEX.EXE is not in C:\\DOS directory.' <<<"$second" ||
  fail "zkinst run again did not find the extension active without C:\\DOS\\MSCDEX.EXE"
grep -q 'CorelCDX.exe will be installed.' <<<"$second" ||
  fail "zkinst run again did not choose CorelCDX"
! grep -q 'MD C:\\TORV_ZK' <<<"$second" || fail "zkinst run again made C:\\TORV_ZK, which was there"
[ "$(exit_code_of "$out/C/EXIT2.TXT")" = 0 ] || fail "zkinst run again did not end with exit code 0"
[ $failed = 1 ] || echo "installed by zkinst with nothing but our software, the disc reads on the next boot"
exit $failed
