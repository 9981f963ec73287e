#!/usr/bin/env bash
# Runs SVCCHECK.COM in DOSBox and compares what it prints with
# expected_services.txt. SCRDUMP.COM then dumps the screen, which must show
# the marks SVCCHECK.COM left through the BIOS. A second run, on a fresh C:,
# has COMSPEC naming a missing file and COMMAND.COM only in the last folder
# of PATH: the interpreter must still be found, so that run must print the
# same (but for the exit code line); loaded where the first run left its
# static data filled, it also shows that the startup clears them. A last run with only 8 KB of memory
# free must end at once with "Not enough memory" and exit code 1.
#   services_check.sh DOS_DIR    (the build's folder of .COM files)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dos_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for c in C C2; do
  mkdir -p "$work/$c/SUB"
  cp "$dos_dir/SVCCHECK.COM" "$dos_dir/SCRDUMP.COM" "$work/$c/"
  printf 'ab' >"$work/$c/KEYS.TXT"
done
mkdir -p "$work/A" "$work/D"
cat >"$work/autoexec" <<END
mount c "$work/C"
mount a "$work/A" -t floppy
mount d "$work/D" -t cdrom
c:
C:\\SVCCHECK.COM < C:\\KEYS.TXT > C:\\OUT.TXT
if errorlevel 8 goto dump
if errorlevel 7 echo exit_code 7>> C:\\OUT.TXT
:dump
C:\\SCRDUMP.COM C:\\SCREEN.DMP
z:
mount -u c
mount c "$work/C2"
c:
set COMSPEC=C:\\SUB\\COMMAND.COM
set PATH=C:\\SUB;C:\\MISSING;Z:\\
C:\\SVCCHECK.COM < C:\\KEYS.TXT > C:\\OUT2.TXT
loadfix -624 > NUL
C:\\SVCCHECK.COM > C:\\LOWMEM.TXT
if errorlevel 1 echo exit_code 1>> C:\\LOWMEM.TXT
END
"$here/dosbox_session" "$work" "$work/autoexec"
# The byte FFh that SVCCHECK.COM writes shows as "~" here.
tr -d '\r' <"$work/C/OUT.TXT" | tr '\377' '~' >"$work/actual.txt"
if ! diff -u "$here/expected_services.txt" "$work/actual.txt"; then
  echo "SVCCHECK.COM answered differently from what DOSBox should give (diff above)" >&2
  exit 1
fi
tr -d '\r' <"$work/C2/OUT2.TXT" | tr '\377' '~' >"$work/second.txt"
if ! diff -u <(grep -v '^exit_code' "$here/expected_services.txt") "$work/second.txt"; then
  echo "SVCCHECK.COM answered differently with COMSPEC missing (diff above)" >&2
  exit 1
fi
# With 8 KB of memory left the startup must refuse to run.
if [ "$(tr -d '\r' <"$work/C2/LOWMEM.TXT")" != "$(printf 'Not enough memory\nexit_code 1')" ]; then
  echo "with too little memory SVCCHECK.COM did not refuse to run; it printed:" >&2
  cat "$work/C2/LOWMEM.TXT" >&2
  exit 1
fi

# SCRDUMP.COM must find the marks SVCCHECK.COM left through the BIOS.
dump=$work/C/SCREEN.DMP
mark=$(sed -n 6p "$dump" | cut -c11)
mark_attribute=$(sed -n 31p "$dump" | cut -c21-22)
cursor=$(sed -n 51p "$dump")
if [ "$(wc -l <"$dump")" != 51 ] || [ "$mark" != X ] || [ "$mark_attribute" != 1E ] ||
  [ "$cursor" != "cursor 7 3 hidden" ]; then
  echo "the screen dump does not show the marks: '$mark' '$mark_attribute' '$cursor'" >&2
  exit 1
fi
echo "SVCCHECK.COM: all $(wc -l <"$work/actual.txt") answers as expected, both runs; the screen dump shows its marks"
