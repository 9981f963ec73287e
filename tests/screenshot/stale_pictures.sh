#!/usr/bin/env bash
# The picture check must fail, and say which picture and how to mend it,
# when a picture no longer shows its run or is missing.
#   stale_pictures.sh SCRIPT BIN DOCS
set -uo pipefail
script=$1 bin=$2 docs=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$docs"/*.png "$work/"
cp "$work/zkprobe.png" "$work/zkinst-banner.png"
rm "$work/unhook-result.png"
output=$("$script" --check --bin "$bin" --docs "$work")
result=$?
echo "$output"
failed=0
expect() {
  if ! grep -qF -- "$1" <<< "$output"; then
    echo "FAIL: the check does not say: $1"
    failed=1
  fi
}
expect "$work/zkinst-banner.png is out of date: $work/zkinst-banner.png: differs from the dump, first at pixel"
expect "$work/unhook-result.png is missing"
expect "$work/zkprobe.png is current"
expect "2 picture(s) no longer show what the programs do; regenerate them all with:"
expect "    scripts/screenshots"
if [ "$result" -ne 1 ]; then
  echo "FAIL: exit code $result, not 1"
  failed=1
fi
exit $failed
