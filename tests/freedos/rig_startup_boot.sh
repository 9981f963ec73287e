#!/usr/bin/env bash
# The rig's boot on the startup files, in both forms:
#   after a first boot: RUN.BAT writes C:\CONFIG.SYS and C:\AUTOEXEC.BAT
#     (the last line without its line end and a Ctrl-Z after it, as an old
#     editor may leave it), and the second boot must run on them;
#   alone: the scenario's own C:\CONFIG.SYS and C:\AUTOEXEC.BAT, one boot.
# Either way the boot must read CONFIG.SYS, not the rig's FDCONFIG.SYS,
# run AUTOEXEC.BAT and then AFTER.BAT, and C:\AUTOEXEC.BAT must come back as
# it was before the rig added its lines.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
make_work_folder

CONFIG_LINES='FILES=20\r\nSET FROM_CONFIG=yes\r\n'
AUTOEXEC_TEXT='SET FROM_AUTOEXEC=yes\x1a'

failed=0
check() {
  local form=$1 out=$2 console=$3 seen
  seen=$(tr -d '\r' <"$out/C/SEEN.TXT" | sed 's/ *$//')
  if [ "$seen" != "yes yes" ]; then
    echo "FAIL ($form): the boot saw $(printf %q "$seen") for the settings of CONFIG.SYS and AUTOEXEC.BAT, not 'yes yes'" >&2
    failed=1
  fi
  if [ -e "$out/C/FDCONFIG.SYS" ]; then
    echo "FAIL ($form): FDCONFIG.SYS is still on C:" >&2
    failed=1
  fi
  if ! cmp <(printf "$AUTOEXEC_TEXT") "$out/C/AUTOEXEC.BAT"; then
    echo "FAIL ($form): C:\\AUTOEXEC.BAT does not come back as it was" >&2
    failed=1
  fi
  if ! grep -q 'FreeDOS kernel' "$out/$console"; then
    echo "FAIL ($form): no screen text of that boot in $console" >&2
    failed=1
  fi
}

after_bat() { printf 'ECHO %%FROM_CONFIG%% %%FROM_AUTOEXEC%% > C:\\SEEN.TXT\r\n' >"$1/AFTER.BAT"; }

mkdir -p "$work/after/C"
printf 'ECHO FILES=20> C:\\CONFIG.SYS\r\nECHO SET FROM_CONFIG=yes>> C:\\CONFIG.SYS\r\nCOPY C:\\NEW.BAT C:\\AUTOEXEC.BAT\r\nDEL C:\\NEW.BAT\r\n' \
  >"$work/after/RUN.BAT"
printf "$AUTOEXEC_TEXT" >"$work/after/C/NEW.BAT"
after_bat "$work/after"
rig_boot "$work/after" "$work/after.out"
check "after a first boot" "$work/after.out" console2.txt

mkdir -p "$work/alone/C"
printf "$CONFIG_LINES" >"$work/alone/C/CONFIG.SYS"
printf "$AUTOEXEC_TEXT" >"$work/alone/C/AUTOEXEC.BAT"
after_bat "$work/alone"
rig_boot "$work/alone" "$work/alone.out"
check "alone" "$work/alone.out" console2.txt
if [ -e "$work/alone.out/console.log" ]; then
  echo "FAIL (alone): the rig's own boot ran too" >&2
  failed=1
fi

[ $failed = 1 ] || echo "the boots on the startup files ran on CONFIG.SYS and AUTOEXEC.BAT"
exit $failed
