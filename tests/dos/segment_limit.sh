#!/usr/bin/env bash
# The .COM linker script must refuse a program whose image, BSS and stack do
# not fit in its 64 KB segment (DOSBox would run it and silently read the
# next segment), and accept one that fits.
#   segment_limit.sh COMPILER LINKER_SCRIPT STARTUP_SOURCE FLAGS...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
compiler=$1
script=$2
startup=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$compiler" "$@" -c "$startup" -o "$work/startup.o"

# link SIZE: links the program with a static area of SIZE bytes.
link() {
  local size=$1
  shift
  "$compiler" "$@" -DSTATIC_AREA_SIZE="$size" -c "$here/fixtures/segment/static_area.cpp" -o "$work/area.o"
  "$compiler" -m16 -nostdlib -static -no-pie -Wl,-T,"$script" -Wl,--gc-sections \
    -Wl,--no-warn-rwx-segments "$work/startup.o" "$work/area.o" -o "$work/area.elf" \
    >"$work/link.log" 2>&1
}

if ! link 40000 "$@"; then
  echo "a program with 40000 bytes of BSS should link:" >&2
  cat "$work/link.log" >&2
  exit 1
fi
if link 60000 "$@"; then
  echo "a program with 60000 bytes of BSS (plus the stack) linked: the 64 KB check is missing" >&2
  exit 1
fi
if ! grep -q "do not fit in the 64 KB segment" "$work/link.log"; then
  echo "the oversized program failed to link, but not for its size:" >&2
  cat "$work/link.log" >&2
  exit 1
fi
echo "the link accepts 40000 bytes of BSS and refuses 60000 for the 64 KB segment"
