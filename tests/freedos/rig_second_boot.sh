#!/usr/bin/env bash
# The rig's second boot: the first boot writes C:\CONFIG.SYS and
# C:\AUTOEXEC.BAT (the last line without its line end, as an editor may
# leave it); the second must run on them, not on the rig's FDCONFIG.SYS,
# then run AFTER.BAT, and C:\AUTOEXEC.BAT must come back as the first boot
# wrote it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
work=$(mktemp -d)
if [ "${KEEP:-}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi

mkdir -p "$work/scenario/C"
printf 'ECHO FILES=20> C:\\CONFIG.SYS\r\nECHO SET FROM_CONFIG=yes>> C:\\CONFIG.SYS\r\nCOPY C:\\NEW.BAT C:\\AUTOEXEC.BAT\r\n' \
  >"$work/scenario/RUN.BAT"
printf 'SET FROM_AUTOEXEC=yes' >"$work/scenario/C/NEW.BAT"
printf 'ECHO %%FROM_CONFIG%% %%FROM_AUTOEXEC%% > C:\\SEEN.TXT\r\n' >"$work/scenario/AFTER.BAT"
rig_boot "$work/scenario" "$work/out"

failed=0
seen=$(tr -d '\r' <"$work/out/C/SEEN.TXT" | sed 's/ *$//')
if [ "$seen" != "yes yes" ]; then
  echo "FAIL: the second boot saw '$seen' for the settings of CONFIG.SYS and AUTOEXEC.BAT, not 'yes yes'" >&2
  failed=1
fi
if [ -e "$work/out/C/FDCONFIG.SYS" ]; then
  echo "FAIL: FDCONFIG.SYS is still on C: after the second boot" >&2
  failed=1
fi
if ! cmp "$work/scenario/C/NEW.BAT" "$work/out/C/AUTOEXEC.BAT"; then
  echo "FAIL: C:\\AUTOEXEC.BAT does not come back as the first boot wrote it" >&2
  failed=1
fi
if ! grep -q 'FreeDOS kernel' "$work/out/console2.log"; then
  echo "FAIL: no screen text of the second boot in console2.log" >&2
  failed=1
fi
[ $failed = 1 ] || echo "the second boot ran on the startup files the first wrote"
exit $failed
