# What the check scripts of tests/ share, sourced by them: a work folder
# ($work) removed at the end, and "fail MESSAGE", which names a failed check
# and makes the script's result ($failed) 1.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
