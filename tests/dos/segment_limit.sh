#!/usr/bin/env bash
# The .COM linker script must refuse a program whose image, BSS and stack do
# not fit in its 64 KB segment (DOSBox would run it and silently read the
# next segment), and accept one that fits; and it must refuse a file larger
# than the limit the build gives it (ZK_FILE_LIMIT), not one at the limit.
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

# link SIZE [LINK_OPTION]: links the program with a static area of SIZE
# bytes in its BSS, with one more option for the link (or none: "").
# AREA_FLAG, when set, goes to the compiler.
link() {
  local size=$1 option=$2
  shift 2
  "$compiler" "$@" ${AREA_FLAG:-} -DSTATIC_AREA_SIZE="$size" \
    -c "$here/fixtures/segment/static_area.cpp" -o "$work/area.o"
  "$compiler" -m16 -nostdlib -static -no-pie -Wl,-T,"$script" -Wl,--gc-sections \
    -Wl,--no-warn-rwx-segments ${option:+"$option"} "$work/startup.o" "$work/area.o" \
    -o "$work/area.elf" >"$work/link.log" 2>&1
}

# file_bytes: the size of the .COM file the last link makes.
file_bytes() {
  objcopy -O binary "$work/area.elf" "$work/area.com"
  stat -c %s "$work/area.com"
}

# must_link WHAT SIZE OPTION FLAGS...: the link must succeed; else the
# failure, WHAT, and the link's words, and the script ends.
must_link() {
  local what=$1
  shift
  if ! link "$@"; then
    echo "$what:" >&2
    cat "$work/link.log" >&2
    exit 1
  fi
}

# must_refuse WHAT MESSAGE SIZE OPTION FLAGS...: the link must fail, and for
# the reason MESSAGE names; WHAT says what a link that passed lacks.
must_refuse() {
  local what=$1 message=$2
  shift 2
  if link "$@"; then
    echo "$what" >&2
    exit 1
  fi
  if ! grep -q "$message" "$work/link.log"; then
    echo "the link failed, but not for that ($message):" >&2
    cat "$work/link.log" >&2
    exit 1
  fi
}

must_link "a program with 40000 bytes of BSS should link" 40000 "" "$@"
must_refuse "a program with 60000 bytes of BSS (plus the stack) linked: the 64 KB check is missing" \
  "do not fit in the 64 KB segment" 60000 "" "$@"
echo "the link accepts 40000 bytes of BSS and refuses 60000 for the 64 KB segment"

# The file limit: a program with 4000 bytes of data in its file links under
# no limit; then at exactly its own size it links, one byte below it does
# not, and BSS does not count.
AREA_FLAG=-DAREA_IN_FILE
must_link "a program with 4000 bytes of data should link" 4000 "" "$@"
size=$(file_bytes)
must_link "a file of $size bytes failed to link at a limit of $size" \
  4000 "-Wl,--defsym,ZK_FILE_LIMIT=$size" "$@"
must_refuse "a file of $size bytes linked at a limit of $((size - 1)): the file limit is missing" \
  "the .COM file is larger than its limit" 4000 "-Wl,--defsym,ZK_FILE_LIMIT=$((size - 1))" "$@"
AREA_FLAG=
must_link "40000 bytes of BSS count against the file limit" \
  40000 "-Wl,--defsym,ZK_FILE_LIMIT=$size" "$@"
echo "the link keeps a $size-byte file within a limit of $size and refuses it at $((size - 1))"
