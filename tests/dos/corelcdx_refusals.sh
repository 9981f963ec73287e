#!/usr/bin/env bash
# CORELCDX.COM in DOSBox, which has no IDE and so no CD-ROM driver of ours:
# each refused start (a missing driver, unknown and malformed options, no
# /D:) prints its one line, ends with exit code 1 and keeps no memory
# (DOSBox's MEM shows the same free memory before and after).
#   corelcdx_refusals.sh DOS_DIR    (the build's folder of .COM files)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dos_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/C"
cp "$dos_dir/CORELCDX.COM" "$work/C/"
cases=(
  "/D:TORV_ZK0 /M:12 /V|CORELCDX: device driver TORV_ZK0 not found"
  "/D:TORV_ZK0 /X|CORELCDX: unknown option /X"
  "/D:TORV_ZK0 /M:99|CORELCDX: malformed option /M:99"
  "/M:12 /V|CORELCDX: no device driver named (/D:name)"
)
{
  echo "mount c \"$work/C\""
  echo "c:"
  echo "mem > C:\\MEM1.TXT"
  n=0
  for entry in "${cases[@]}"; do
    n=$((n + 1))
    echo "C:\\CORELCDX.COM ${entry%%|*} > C:\\OUT$n.TXT"
    echo "if errorlevel 1 echo exit 1>> C:\\OUT$n.TXT"
  done
  echo "mem > C:\\MEM2.TXT"
} >"$work/autoexec"
"$here/dosbox_session" "$work/session" "$work/autoexec"
failed=0
n=0
for entry in "${cases[@]}"; do
  n=$((n + 1))
  expected=$(printf '%s\r\nexit 1\r\n' "${entry#*|}")
  actual=$(cat "$work/C/OUT$n.TXT" 2>/dev/null || true)
  if [[ "$actual" != "$expected" ]]; then
    echo "CORELCDX ${entry%%|*}: expected '${entry#*|}' and exit 1, got:"
    cat -A "$work/C/OUT$n.TXT" 2>/dev/null || echo "(no output file)"
    failed=1
  fi
done
if ! cmp -s "$work/C/MEM1.TXT" "$work/C/MEM2.TXT"; then
  echo "free memory changed: something stayed resident"
  diff "$work/C/MEM1.TXT" "$work/C/MEM2.TXT" || true
  failed=1
fi
[[ $failed == 0 ]] && echo "every refused start printed its one line and kept no memory"
exit $failed
