#!/usr/bin/env bash
# Runs SVCCHECK.COM in DOSBox and compares what it prints with
# expected_services.txt.
#   services_check.sh DOS_DIR    (the build's folder of .COM files)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dos_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/C/SUB" "$work/A" "$work/D"
cp "$dos_dir/SVCCHECK.COM" "$work/C/"
printf 'ab' >"$work/C/KEYS.TXT"
cat >"$work/autoexec" <<END
mount c "$work/C"
mount a "$work/A" -t floppy
mount d "$work/D" -t cdrom
c:
C:\\SVCCHECK.COM < C:\\KEYS.TXT > C:\\OUT.TXT
if errorlevel 8 goto done
if errorlevel 7 echo exit_code 7>> C:\\OUT.TXT
:done
END
"$here/dosbox_session" "$work" "$work/autoexec"
tr -d '\r' <"$work/C/OUT.TXT" >"$work/actual.txt"
if ! diff -u "$here/expected_services.txt" "$work/actual.txt"; then
  echo "SVCCHECK.COM answered differently from what DOSBox should give (diff above)" >&2
  exit 1
fi
echo "SVCCHECK.COM: all $(wc -l <"$work/actual.txt") answers as expected"
