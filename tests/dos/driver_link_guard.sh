#!/usr/bin/env bash
# The driver's link script must refuse resident code that refers to INIT's
# part (DOS takes that memory back after INIT: a call there after it would
# run whatever DOS loaded in its place) and a resident part over its limit,
# and accept a driver that keeps to both. Links the driver's DOS entry and
# its binding to the core (the device header, the request handlers) with a
# small core (fixtures/driver_link/core.cpp) in each of its cases.
#   driver_link_guard.sh COMPILER LINKER_SCRIPT ENTRY_SOURCE BINDING_SOURCE FLAGS...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
compiler=$1
script=$2
entry=$3
binding=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

"$compiler" "$@" -c "$entry" -o "$work/entry.o"
"$compiler" "$@" -c "$binding" -o "$work/binding.o"

# link CASE: links the entry with the core of that case, a 2 KB limit.
link() {
  local case=$1
  shift
  "$compiler" "$@" -DCASE="$case" -c "$here/fixtures/driver_link/core.cpp" -o "$work/core.o"
  "$compiler" "$@" -nostdlib -static -no-pie -Wl,--defsym,ZK_RESIDENT_LIMIT=2048 \
    -Wl,-T,"$script" -Wl,--gc-sections -Wl,--no-warn-rwx-segments \
    "$work/entry.o" "$work/binding.o" "$work/core.o" -o "$work/driver.elf" >"$work/link.log" 2>&1
}

if ! link 0 "$@"; then
  echo "FAIL: a driver whose resident code keeps to itself should link:" >&2
  cat "$work/link.log" >&2
  failed=1
fi
# case|what the link must say|what the core does
while IFS='|' read -r case message what; do
  if link "$case" "$@"; then
    echo "FAIL: the link accepted resident code that $what" >&2
    failed=1
  elif ! grep -q "$message" "$work/link.log"; then
    echo "FAIL: resident code that $what failed to link, but not for that:" >&2
    cat "$work/link.log" >&2
    failed=1
  fi
done <<'CASES'
1|prohibited cross reference from .resident to .*named_init_code|calls INIT's code of namespace driver::init
2|prohibited cross reference from .resident to .*unnamed_code|calls code no resident name covers
3|the resident part is larger than its limit|keeps more than the limit
CASES
[ $failed = 1 ] || echo "the driver's link refuses resident references to INIT's part and a resident part over its limit"
exit $failed
