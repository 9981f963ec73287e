#!/usr/bin/env bash
# The built ZKCD_DRV.SYS as DOS loads it: the device header in its first 22
# bytes (no next driver, attribute C800h, the strategy and interrupt entries
# inside the resident part, the name, one unit), the strategy entry's first
# instruction storing BX, and the resident part (from the link map) no
# larger than the file.
#   image_check.sh ZKCD_DRV.SYS ZKCD_DRV.map
set -euo pipefail
sys=$1
map=$2
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
word_at() { od -An -tu2 -j "$1" -N 2 "$sys" | tr -d ' '; }
hex_at() { od -An -tx1 -j "$1" -N "$2" "$sys" | tr -d ' \n'; }

resident=$(($(sed -n 's/^ *\(0x[0-9a-f]*\) *zk_resident_end = .*/\1/p' "$map")))
size=$(stat -c %s "$sys")
[ "$(hex_at 0 4)" = ffffffff ] || fail "the next-driver field is not FFFF:FFFF"
[ "$(hex_at 4 2)" = 00c8 ] || fail "the attribute is $(hex_at 4 2), not C800h"
strategy=$(word_at 6)
interrupt=$(word_at 8)
for entry in strategy interrupt; do
  offset=${!entry}
  if [ "$offset" -lt 22 ] || [ "$offset" -ge "$resident" ]; then
    fail "the $entry entry ($offset) lies outside the resident part (22-$resident)"
  fi
done
[ "$(dd if="$sys" bs=1 skip=10 count=8 status=none)" = ZKCD_DRV ] || fail "the name is not ZKCD_DRV"
[ "$(hex_at 18 4)" = 00000001 ] || fail "reserved word, drive letter and units are $(hex_at 18 4), not 0, 0, 1"
# mov %bx, %cs:offset (2E 89 1E): the strategy entry keeps the request's offset.
[ "$(hex_at "$strategy" 3)" = 2e891e ] || fail "the strategy entry starts with $(hex_at "$strategy" 3)"
[ "$resident" -gt 22 ] && [ "$resident" -le "$size" ] || fail "resident part of $resident bytes in a file of $size"
[ $failed = 1 ] || echo "ZKCD_DRV.SYS: device header first, $resident bytes resident of $size"
exit $failed
