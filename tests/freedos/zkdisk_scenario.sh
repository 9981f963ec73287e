#!/usr/bin/env bash
# The installation from the disk image the build makes (ZKDISK.IMG in A:)
# on FreeDOS under QEMU, on a C: whose startup files load an older CD-ROM
# driver and MSCDEX, as a user's do. The boot first asks every program of
# the disk for its help (/?: the usage text, exit code 0), then runs
# A:\ZKINST with Y; the next boot on the files it wrote gives the CD a
# letter through the driver and CORELCDX.COM from C:\TORV_ZK and copies a
# file of the disc byte for byte. KEEP=1 keeps the work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
work=$(mktemp -d)
if [ "${KEEP:-}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi
image="$ZK_DOS_DIR/ZKDISK.IMG"
[ -f "$image" ] || {
  echo "zkdisk_scenario.sh: $image is missing (the build makes it, target zkdisk_img)" >&2
  exit 1
}

mkdir -p "$work/cd/DOCS" "$work/scenario/C"
head -c 70000 /dev/urandom >"$work/cd/DOCS/GUIDE.BIN"
printf '%s\r\n' 'DEVICE=C:\DOS\HIMEM.SYS' 'FILES=30' 'BUFFERS=20' \
  'DEVICE=C:\CDROM\QPCD.SYS /D:MSCD001' 'LASTDRIVE=E' >"$work/scenario/C/CONFIG.SYS"
printf '%s\r\n' '@ECHO OFF' 'PROMPT $P$G' 'PATH C:\DOS' 'C:\DOS\MSCDEX.EXE /D:MSCD001' \
  >"$work/scenario/C/AUTOEXEC.BAT"
printf 'Y' >"$work/scenario/C/KEYS.TXT"
{
  exit_code_lines 'A:\ZKINST.COM /? > C:\HELP1.TXT' 'C:\HEXIT1.TXT' H1
  exit_code_lines 'A:\UNHOOK.COM /? > C:\HELP2.TXT' 'C:\HEXIT2.TXT' H2
  exit_code_lines 'A:\ZKPROBE.COM /? > C:\HELP3.TXT' 'C:\HEXIT3.TXT' H3
  exit_code_lines 'A:\TORV_ZK\CORELCDX.COM /? > C:\HELP4.TXT' 'C:\HEXIT4.TXT' H4
  printf 'A:\r\n'
  exit_code_lines 'A:\ZKINST.COM < C:\KEYS.TXT > C:\ZKINST.TXT' 'C:\EXIT.TXT'
  printf 'C:\r\n'
} >"$work/scenario/RUN.BAT"
printf '%s\r\n' 'DIR D:\DOCS > C:\DIR.TXT' 'COPY D:\DOCS\GUIDE.BIN C:\GUIDE.BIN' \
  >"$work/scenario/AFTER.BAT"
rig_boot "$work/scenario" "$work/out" --floppy "$image" --cd secondary-master \
  --cd-folder "$work/cd" --seconds 90

out="$work/out"
failed=0
n=1
for program in ZKINST UNHOOK ZKPROBE CORELCDX; do
  grep -q "Usage: $program " <<<"$(text "$out/C/HELP$n.TXT")" || fail "$program /? printed no usage"
  [ "$(exit_code_of "$out/C/HEXIT$n.TXT")" = 0 ] || fail "$program /? did not end with exit code 0"
  n=$((n + 1))
done
[ "$(exit_code_of "$out/C/EXIT.TXT")" = 0 ] || fail "zkinst did not end with exit code 0"
config=$(text "$out/C/CONFIG.SYS")
grep -q '^DEVICE=C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0 /Q /I:0$' <<<"$config" ||
  fail "C:\\CONFIG.SYS lacks the driver's line"
grep -q '^Rem DEVICE=C:\\CDROM\\QPCD.SYS /D:MSCD001$' <<<"$config" ||
  fail "C:\\CONFIG.SYS still loads the older driver"
grep -q '^C:\\TORV_ZK\\CORELCDX.COM /D:TORV_ZK0' <<<"$(text "$out/C/AUTOEXEC.BAT")" ||
  fail "C:\\AUTOEXEC.BAT lacks the CorelCDX line"
cmp -s "$out/C/CONFIG.ZK" "$work/scenario/C/CONFIG.SYS" || fail "C:\\CONFIG.ZK is not the old CONFIG.SYS"
mkdir -p "$work/disk"
MTOOLS_SKIP_CHECK=1 mcopy -s -n -i "$image" '::TORV_ZK' "$work/disk/"
for file in ZKCD_DRV.SYS CORELCDX.COM README.TXT; do
  cmp -s "$work/disk/TORV_ZK/$file" "$out/C/TORV_ZK/$file" || fail "C:\\TORV_ZK\\$file is not the disk's"
done
screen=$(text "$out/console2.txt")
grep -q 'Drive D: = Driver TORV_ZK0 unit 0' <<<"$screen" || fail "the next boot gave the CD no letter"
grep -q 'GUIDE *BIN *70,000' <<<"$(text "$out/C/DIR.TXT")" || fail "DIR D:\\DOCS does not list GUIDE.BIN"
cmp -s "$work/cd/DOCS/GUIDE.BIN" "$out/C/GUIDE.BIN" || fail "GUIDE.BIN does not copy byte for byte"
[ $failed = 1 ] || echo "installed from ZKDISK.IMG; every program answers /?; the CD reads on the next boot"
exit $failed
