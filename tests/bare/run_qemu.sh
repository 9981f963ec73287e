#!/usr/bin/env bash
# Boots the bare test kernel under QEMU with one machine set-up and passes
# when every check of the kernel passed. The kernel's log (QEMU's debug
# console) goes to standard output.
#
# Usage: run_qemu.sh SECONDS KERNEL [QEMU ARGUMENTS...]
set -u
if [ $# -lt 2 ]; then
    echo "usage: $0 SECONDS KERNEL [QEMU ARGUMENTS...]" >&2
    exit 2
fi
seconds=$1
kernel=$2
shift 2

if ! command -v qemu-system-i386 >/dev/null 2>&1; then
    echo "qemu-system-i386 is not installed (Debian package qemu-system-x86)"
    exit 1
fi

# isa-debug-exit turns the kernel's exit code C into QEMU's status 2C+1.
timeout -k 5 "$seconds" qemu-system-i386 -machine pc -accel tcg -m 32 -nodefaults \
    -display none -no-reboot -debugcon stdio \
    -device isa-debug-exit,iobase=0xf4,iosize=0x04 -kernel "$kernel" "$@" </dev/null
status=$?

case $status in
1) exit 0 ;;
3) echo "bare kernel: some checks failed" ;;
5) echo "bare kernel: CPU exception" ;;
0) echo "bare kernel: the machine reset or QEMU stopped without the exit device" ;;
124 | 137) echo "bare kernel: no end after $seconds s (timed out)" ;;
*) echo "bare kernel: QEMU ended with status $status" ;;
esac
exit 1
