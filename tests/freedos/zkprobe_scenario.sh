#!/usr/bin/env bash
# ZKPROBE.COM on FreeDOS under QEMU with the CD-ROM drive at one position,
# and zkprobe on the host virtual PC with the drive at the same position:
# each position's line and the exit code must agree.
#   zkprobe_scenario.sh SETUP
# SETUP: secondary-master, secondary-slave, primary-slave (a CD with a
# medium there), no-medium (secondary master, empty drive) or none (no
# CD-ROM drive at all). C: is the primary master on FreeDOS.
#
# Where QEMU's machine is not the host PC's, the host's line is turned into
# the line QEMU must show, each rule named:
#   - identity: QEMU's drive names itself ("QEMU", "QEMU DVD-ROM", "2.5+");
#     vendor, product and revision are left out on both sides.
#   - drive/head: QEMU 7.2 departs from ATA: Drive/Head reads A0h/B0h, so
#     check_atapi_signature gives -1 at the drive and zkprobe finds it by
#     INQUIRY: "ATAPI device (INQUIRY)" for the host's "(signature)".
#   - hard disk: the primary master is FreeDOS's C:, an ATA disk that aborts
#     PACKET (Error 04, Status 41: QEMU's disk sets no DSC), and its ERR
#     ends the library's wait at once: "no ATAPI device (INQUIRY 0441)"
#     whatever the host shows.
#   - empty position: QEMU 7.2 reads 00 in every register of a position
#     without a device (a real PC's floating bus, and the host's, read FF),
#     so zkprobe tries it and finds no device: "no ATAPI device (INQUIRY
#     FF01)" for the host's "nothing answers (Status FF)". The third channel
#     has no controller at all and reads FF on both.
#   - phantom master: QEMU 7.2's absent master beside a present slave
#     aborts commands (Status 41, Error 04), so PACKET ends at once with
#     that answer: "(INQUIRY 0441)" for the host's "(INQUIRY FF01)".
#   - no DSC: QEMU's drive reports a failed TEST UNIT READY with Status 41,
#     without the DSC bit (10h) the host's drive sets: "medium not ready
#     (2041)" for the host's "(2051)".
# KEEP=1 keeps the work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
setup=$1

host_medium=yes
rig_cd=()
case $setup in
  secondary-master | secondary-slave | primary-slave)
    host_cdrom=$setup
    rig_cd=(--cd "$setup" --cd-folder "$here/cd")
    ;;
  no-medium)
    host_cdrom=secondary-master
    host_medium=no
    rig_cd=(--cd secondary-master)
    ;;
  none)
    host_cdrom=none
    ;;
  *)
    echo "unknown set-up $setup" >&2
    exit 2
    ;;
esac

make_work_folder
rig_run_program ZKPROBE "" "${rig_cd[@]}"

set +e
PC_CDROM=$host_cdrom PC_CDROM_MEDIUM=$host_medium PC_STDOUT=redirect \
  "$ZK_HOST_BIN/zkprobe" >"$work/host.out" 2>"$work/host.stderr"
host_exit=$?
set -e
# Both write DOS line ends.
tr -d '\r' <"$work/host.out" >"$work/host.lines"

IDENTITY='s/vendor "[^"]*", product "[^"]*", revision "[^"]*"/IDENTITY/'
MASTER_POSITIONS='^[024] '
IDE_POSITIONS='^[0-3] '

# expected_on_qemu: the host's lines, each turned into what QEMU shows (the
# phantom master before the empty position, whose result it would take).
expected_on_qemu() {
  sed -e "$IDENTITY" \
    -e 's/ATAPI device (signature)/ATAPI device (INQUIRY)/' \
    -e 's#^\(0 /I:1 [^:]*:\) .*#\1 no ATAPI device (INQUIRY 0441)#' \
    -e "/$MASTER_POSITIONS/s/no ATAPI device (INQUIRY FF01)/no ATAPI device (INQUIRY 0441)/" \
    -e "/$IDE_POSITIONS/s/nothing answers (Status FF)/no ATAPI device (INQUIRY FF01)/" \
    -e 's/medium not ready (2051)/medium not ready (2041)/' \
    "$work/host.lines"
}

failed=0
expected_on_qemu >"$work/expected.lines"
sed -e "$IDENTITY" "$work/freedos.lines" >"$work/shown.lines"
if ! diff -u "$work/expected.lines" "$work/shown.lines" >"$work/lines.diff"; then
  echo "DIFFERENCE: the lines (- host turned into QEMU's, + FreeDOS):" >&2
  cat "$work/lines.diff" >&2
  failed=1
fi
if [ "$freedos_exit" != "$host_exit" ]; then
  echo "DIFFERENCE: exit code: FreeDOS $freedos_exit, host $host_exit" >&2
  cat "$work/host.stderr" >&2
  failed=1
fi
echo "FreeDOS:"
cat "$work/freedos.lines"
if [ $failed = 0 ]; then
  echo "zkprobe with $setup: FreeDOS and the host virtual PC agree (exit code $host_exit)"
fi
exit $failed
