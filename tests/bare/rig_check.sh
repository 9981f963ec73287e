#!/usr/bin/env bash
# run_qemu.sh itself: a boot that never reached the kernel fails, though
# QEMU's own failure ends it with status 1, the status of a kernel whose
# checks all passed.
#   rig_check.sh KERNEL
set -u
run=$(dirname "$0")/run_qemu.sh
kernel=$1
failed=0
expect_failure() {
    local what=$1 text=$2
    shift 2
    local output status
    output=$("$run" "$@" 2>&1)
    status=$?
    if [ $status = 0 ] || ! grep -qF -- "$text" <<<"$output"; then
        echo "FAIL: $what: exit code $status, output:" >&2
        echo "$output" >&2
        failed=1
    else
        echo "ok   $what: $text"
    fi
}
expect_failure "no kernel file" "is not built" 20 "$kernel.missing" -append drive=none
expect_failure "a disc image QEMU cannot open" "before the kernel wrote a line" 20 "$kernel" \
    -append drive=0 -drive index=0,if=ide,media=cdrom,file=/nonexistent/zk.iso,format=raw
exit $failed
