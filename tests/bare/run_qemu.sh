#!/usr/bin/env bash
# Boots the bare test kernel under QEMU with one machine set-up and passes
# when every check of the kernel passed. The kernel's log (QEMU's debug
# console) goes to standard output.
#
# Usage: run_qemu.sh [--expect-status N] [--expect-output TEXT] SECONDS KERNEL
#                    [QEMU ARGUMENTS...]
# --expect-status: pass only when QEMU ends with status N instead (a boot
# that tests how the kernel fails); --expect-output: and the log holds TEXT.
set -u
usage="usage: $0 [--expect-status N] [--expect-output TEXT] SECONDS KERNEL [QEMU ARGUMENTS...]"
# isa-debug-exit turns the kernel's exit code C into QEMU's status 2C+1.
all_passed=1
expected_status=$all_passed
expected_output=
while [ $# -gt 0 ]; do
    case $1 in
    --expect-status) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; expected_status=$2; shift 2 ;;
    --expect-output) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; expected_output=$2; shift 2 ;;
    *) break ;;
    esac
done
if [ $# -lt 2 ]; then
    echo "$usage" >&2
    exit 2
fi
seconds=$1
kernel=$2
shift 2

if ! command -v qemu-system-i386 >/dev/null 2>&1; then
    echo "qemu-system-i386 is not installed (Debian package qemu-system-x86)"
    exit 1
fi

if [ ! -f "$kernel" ]; then
    echo "bare kernel: $kernel is not built"
    exit 1
fi

log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
timeout -k 5 "$seconds" qemu-system-i386 -machine pc -accel tcg -m 32 -nodefaults \
    -display none -no-reboot -debugcon stdio \
    -device isa-debug-exit,iobase=0xf4,iosize=0x04 -kernel "$kernel" "$@" </dev/null | tee "$log"
status=${PIPESTATUS[0]}

# QEMU's own failure (an argument it refuses, a disc image it cannot open)
# ends it with status 1 too, the status of a kernel that passed; the kernel
# always writes to its log first, so an empty log tells them apart.
if [ ! -s "$log" ]; then
    echo "bare kernel: QEMU ended with status $status before the kernel wrote a line"
    exit 1
fi

case $status in
1) echo "bare kernel: all checks passed (exit code 0)" ;;
3) echo "bare kernel: some checks failed (exit code 1)" ;;
5) echo "bare kernel: CPU exception (exit code 2)" ;;
0) echo "bare kernel: the machine reset or QEMU stopped without the exit device" ;;
124 | 137) echo "bare kernel: no end after $seconds s (timed out)" ;;
*) echo "bare kernel: QEMU ended with status $status" ;;
esac

if [ "$status" != "$expected_status" ]; then
    [ "$expected_status" = "$all_passed" ] || echo "FAIL expected QEMU status $expected_status"
    exit 1
fi
if [ -n "$expected_output" ] && ! grep -qF -- "$expected_output" "$log"; then
    echo "FAIL expected in the log: $expected_output"
    exit 1
fi
exit 0
