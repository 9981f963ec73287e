#!/usr/bin/env bash
# The atapi library's interrupt path in real mode: IRQCHECK.COM (see
# irq_check.h) on FreeDOS under QEMU with the CD-ROM drive at one position,
# and its host twin on the virtual PC with the drive at the same position
# and the slave mask set the same way. Both must pass every check and
# print the same lines (the "note:" lines, facts of each machine, aside).
#   irq_scenario.sh SETUP MASK
# SETUP: secondary-master (IRQ 15) or primary-slave (IRQ 14, beside C:'s
# disk). MASK: found (the slave mask as the BIOS left it; the host twin then
# gets the line in the same state), closed or open.
# KEEP=1 keeps the work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
setup=$1
mask=$2
case $setup in
  secondary-master) selector=2 ;;
  primary-slave) selector=1 ;;
  *)
    echo "unknown set-up $setup" >&2
    exit 2
    ;;
esac

make_work_folder
rig_run_program IRQCHECK "$selector $mask" --cd "$setup" --cd-folder "$here/cd"

# The line as it stood before each command on FreeDOS, for the host twin.
host_mask=$mask
if [ "$mask" = found ]; then
  if grep -q '^IRQ .* line masked before' "$work/freedos.lines"; then host_mask=closed; else host_mask=open; fi
fi
set +e
PC_CDROM=$setup PC_STDOUT=redirect "$ZK_HOST_BIN/irq_check" "$selector $host_mask" \
  >"$work/host.out" 2>"$work/host.stderr"
host_exit=$?
set -e
tr -d '\r' <"$work/host.out" >"$work/host.lines"

echo "FreeDOS:"
cat "$work/freedos.lines"
failed=0
if ! diff -u <(grep -v '^note:' "$work/host.lines") <(grep -v '^note:' "$work/freedos.lines") \
  >"$work/lines.diff"; then
  echo "DIFFERENCE: the checks' lines (- host, + FreeDOS):" >&2
  cat "$work/lines.diff" >&2
  failed=1
fi
if [ "$freedos_exit" != 0 ] || [ "$host_exit" != 0 ]; then
  echo "FAIL: IRQCHECK's exit code: FreeDOS $freedos_exit, host $host_exit (0 when every check passed)" >&2
  cat "$work/host.stderr" >&2
  failed=1
fi
if [ $failed = 0 ]; then
  echo "interrupt path with $setup, slave mask $mask: FreeDOS and the host virtual PC agree, every check passed"
fi
exit $failed
