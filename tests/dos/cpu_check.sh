#!/usr/bin/env bash
# The processor check every DOS program starts with, in DOSBox (a 386 or
# later): CPUOK.COM, with the real check, runs; CPU86.COM and CPU286.COM,
# the same program whose check reads the flags an 8086 and an 80286 give,
# print the one line and end with exit code 1 before the program runs.
#   cpu_check.sh DOS_DIR    (the build's folder of .COM files)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dos_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/C"
cp "$dos_dir/CPUOK.COM" "$dos_dir/CPU86.COM" "$dos_dir/CPU286.COM" "$work/C/"
refusal="This program requires an 80386 or later."
cases=(
  "CPUOK|The processor check let the program run.|exit 0"
  "CPU86|$refusal|exit 1"
  "CPU286|$refusal|exit 1"
)
{
  echo "mount c \"$work/C\""
  echo "c:"
  for entry in "${cases[@]}"; do
    program=${entry%%|*}
    echo "C:\\$program.COM > C:\\$program.TXT"
    echo "if errorlevel 1 goto ${program}1"
    echo "echo exit 0>> C:\\$program.TXT"
    echo "goto ${program}e"
    echo ":${program}1"
    echo "echo exit 1>> C:\\$program.TXT"
    echo ":${program}e"
  done
} >"$work/autoexec"
"$here/dosbox_session" "$work/session" "$work/autoexec"
failed=0
for entry in "${cases[@]}"; do
  program=${entry%%|*}
  rest=${entry#*|}
  expected=$(printf '%s\r\n%s\r\n' "${rest%%|*}" "${rest#*|}")
  actual=$(cat "$work/C/$program.TXT" 2>/dev/null || true)
  if [[ "$actual" != "$expected" ]]; then
    echo "$program.COM: expected '${rest%%|*}' and ${rest#*|}, got:"
    cat -A "$work/C/$program.TXT" 2>/dev/null || echo "(no output file)"
    failed=1
  fi
done
[[ $failed == 0 ]] && echo "the check let the program run on DOSBox's processor and refused the 8086's and the 80286's flags"
exit $failed
