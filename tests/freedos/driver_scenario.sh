#!/usr/bin/env bash
# ZKCD_DRV.SYS on FreeDOS under QEMU, with SHSUCDX (from the FreeDOS files,
# copied onto the test machine's C: for the run only) as the extension.
#   driver_scenario.sh SETUP
# SETUP:
#   read            DEVICE=C:\ZKCD_DRV.SYS /D:TORV_ZK0 and SHSUCDX /D:TORV_ZK0
#                   give a drive letter; DIR lists the disc, COPY of a file
#                   over 64 KB and of one in a nested folder is byte-equal.
#   empty-position  /I:4 names the secondary slave, the drive is the
#                   secondary master: one line, the boot goes on.
#   no-drive        no CD-ROM drive at all: one line, the boot goes on.
#   bad-option      an option the driver does not know: its line, then its
#                   usage line; the boot goes on.
#   old-cpu         ZK286.SYS, the driver whose processor check reads the
#                   flags an 80286 gives, in ZKCD_DRV.SYS's place: one line,
#                   the driver stays out of memory, the boot goes on.
#   two-drives      a second drive at the secondary slave with a disc of its
#                   own: two units, SHSUCDX gives D: and E:, each disc's
#                   file byte-equal through its letter; ZKPLAY.COM lists the
#                   data disc's table of contents and says in one line that
#                   it has no audio to play.
#   two-drives-corelcdx  the same with our CORELCDX.COM as the extension: it
#                   serves both units (D: and E:), and ZKPLAY's requests go
#                   through its 1510h.
# KEEP=1 keeps the work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
setup=$1
work=$(mktemp -d)
if [ "${KEEP:-}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi

driver="$ZK_DOS_DIR/ZKCD_DRV.SYS"
extension="$ZK_FREEDOS_DIR/SHSUCDX.COM"
if [ ! -f "$extension" ]; then
  echo "SKIPPED: no SHSUCDX.COM in $ZK_FREEDOS_DIR"
  exit 77
fi

# The disc: a file of 200,000 bytes (more than one 64 KB transfer) and a
# small one two folders down.
mkdir -p "$work/cd/SUB/DEEP" "$work/scenario/C"
head -c 200000 /dev/urandom >"$work/cd/BIG.BIN"
printf 'in a nested folder\r\n' >"$work/cd/SUB/DEEP/NESTED.TXT"

options="/D:TORV_ZK0"
rig_cd=(--cd secondary-master --cd-folder "$work/cd")
case $setup in
  read) ;;
  empty-position) options="/D:TORV_ZK0 /I:4" ;;
  no-drive) rig_cd=() ;;
  bad-option) options="/D:TORV_ZK0 /X" ;;
  old-cpu) driver="$ZK_DOS_DIR/ZK286.SYS" ;;
  two-drives | two-drives-corelcdx)
    mkdir -p "$work/cd2/OTHER"
    head -c 150000 /dev/urandom >"$work/cd2/OTHER/SECOND.BIN"
    xorriso -as mkisofs -quiet -V ZK_TEST2 -o "$work/cd2.iso" "$work/cd2" 2>"$work/xorriso2.log"
    rig_cd+=(--cd2 secondary-slave --cd2-image "$work/cd2.iso")
    ;;
  *)
    echo "driver_scenario.sh: unknown setup $setup" >&2
    exit 2
    ;;
esac

cp "$driver" "$work/scenario/C/ZKCD_DRV.SYS"
cp "$extension" "$ZK_DOS_DIR/ZKPLAY.COM" "$ZK_DOS_DIR/CORELCDX.COM" "$work/scenario/C/"
printf 'DEVICE=C:\\ZKCD_DRV.SYS %s\r\nLASTDRIVE=Z\r\n' "$options" >"$work/scenario/C/CONFIG.SYS"
if [ "$setup" = two-drives-corelcdx ]; then
  printf 'C:\\CORELCDX.COM /D:TORV_ZK0\r\n' >"$work/scenario/C/AUTOEXEC.BAT"
else
  printf 'C:\\SHSUCDX.COM /D:TORV_ZK0\r\n' >"$work/scenario/C/AUTOEXEC.BAT"
fi
printf '%s\r\n' 'ECHO booted > C:\BOOTED.TXT' 'DIR D:\ > C:\DIR.TXT' \
  'COPY D:\BIG.BIN C:\BIG.BIN' 'COPY D:\SUB\DEEP\NESTED.TXT C:\NESTED.TXT' \
  >"$work/scenario/AFTER.BAT"
if [ "$setup" = two-drives ] || [ "$setup" = two-drives-corelcdx ]; then
  printf '%s\r\n' 'COPY E:\OTHER\SECOND.BIN C:\SECOND.BIN' 'C:\ZKPLAY.COM D: > C:\TOC.TXT' \
    'C:\ZKPLAY.COM E: PLAY > C:\PLAY.TXT' >>"$work/scenario/AFTER.BAT"
fi
rig_boot "$work/scenario" "$work/out" "${rig_cd[@]}"

out="$work/out"
screen=$(tr -d '\r' <"$out/console2.txt")
failed=0
[ -f "$out/C/BOOTED.TXT" ] || fail "the boot did not go on to AUTOEXEC.BAT"
if grep -q 'CONFIG.SYS error\|[Ee]rror in CONFIG.SYS' <<<"$screen"; then
  fail "the screen shows a CONFIG.SYS error"
fi

case $setup in
  read)
    grep -q 'ZKCD_DRV: Torv ZK CD-ROM driver, device TORV_ZK0 on secondary master' <<<"$screen" ||
      fail "no loading line of the driver on the screen"
    grep -q 'D: *TORV_ZK0' <<<"$screen" || fail "SHSUCDX gave TORV_ZK0 no drive letter"
    grep -q 'BIG  *BIN  *200,000' "$out/C/DIR.TXT" || fail "DIR D:\\ does not list BIG.BIN"
    grep -q 'SUB  *<DIR>' "$out/C/DIR.TXT" || fail "DIR D:\\ does not list the folder SUB"
    cmp "$work/cd/BIG.BIN" "$out/C/BIG.BIN" || fail "BIG.BIN differs from the disc"
    cmp "$work/cd/SUB/DEEP/NESTED.TXT" "$out/C/NESTED.TXT" || fail "NESTED.TXT differs from the disc"
    ;;
  two-drives | two-drives-corelcdx)
    grep -q 'ZKCD_DRV: Torv ZK CD-ROM driver, device TORV_ZK0 on secondary master, unit 0' \
      <<<"$screen" || fail "no line of the driver for unit 0"
    grep -q 'ZKCD_DRV: Torv ZK CD-ROM driver, device TORV_ZK0 on secondary slave, unit 1' \
      <<<"$screen" || fail "no line of the driver for unit 1"
    if [ $setup = two-drives ]; then
      grep -q 'E: *TORV_ZK0' <<<"$screen" || fail "SHSUCDX gave the second unit no drive letter"
    else
      grep -q 'Drive D: = Driver TORV_ZK0 unit 0' <<<"$screen" || fail "CORELCDX did not serve unit 0"
      grep -q 'Drive E: = Driver TORV_ZK0 unit 1' <<<"$screen" || fail "CORELCDX did not serve unit 1"
    fi
    cmp "$work/cd/BIG.BIN" "$out/C/BIG.BIN" || fail "BIG.BIN differs from the first disc"
    cmp "$work/cd2/OTHER/SECOND.BIN" "$out/C/SECOND.BIN" ||
      fail "SECOND.BIN differs from the second disc"
    toc=$(tr -d '\r' <"$out/C/TOC.TXT")
    grep -q '^Drive D: tracks 1 to 1, ' <<<"$toc" || fail "ZKPLAY listed no tracks: $toc"
    grep -q '^    1  00:02.00  .*data$' <<<"$toc" || fail "ZKPLAY listed no data track: $toc"
    play=$(tr -d '\r' <"$out/C/PLAY.TXT")
    [ "$play" = 'ZKPLAY: the disc in drive E: has no audio tracks' ] ||
      fail "ZKPLAY's play line: $play"
    ;;
  empty-position | no-drive | old-cpu)
    if [ $setup = no-drive ]; then
      line='ZKCD_DRV: no ATAPI CD-ROM drive found, driver not loaded'
    elif [ $setup = old-cpu ]; then
      line='ZKCD_DRV: requires an 80386 or later, driver not loaded'
    else
      line='ZKCD_DRV: no ATAPI CD-ROM drive at /I:4, driver not loaded'
    fi
    [ "$(grep -c 'ZKCD_DRV' <<<"$screen")" = 1 ] || fail "not one line of the driver on the screen"
    grep -qF "$line" <<<"$screen" || fail "the screen lacks \"$line\""
    grep -q "Can't open CD driver" <<<"$screen" ||
      fail "SHSUCDX did not report the missing driver"
    [ ! -s "$out/C/BIG.BIN" ] || fail "a file was copied from a disc without a driver"
    ;;
  bad-option)
    grep -qF 'ZKCD_DRV: invalid option "/X" (options: /D:name /Q /I:0-6), driver not loaded' \
      <<<"$screen" || fail "the screen lacks the driver's line on /X"
    grep -qF 'ZKCD_DRV: usage DEVICE=ZKCD_DRV.SYS /D:name [/Q] [/I:0-6] (/I: as ZKPROBE says)' \
      <<<"$screen" || fail "the screen lacks the driver's usage line"
    grep -q "Can't open CD driver" <<<"$screen" || fail "SHSUCDX found a driver that was refused"
    ;;
esac
[ $failed = 1 ] || echo "ZKCD_DRV.SYS: $setup as expected"
exit $failed
