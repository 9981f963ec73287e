#!/usr/bin/env bash
# usage_check.sh TEMPLATE ZKINST UNHOOK ZKPROBE: each program started with
# /? (alone and among other words) on a copy of the template machine prints
# its usage text and ends with exit code 0, leaving both drives as they were
# and handing no command to the interpreter; started with another word it
# runs as without one (zkinst shows its question and takes N).
set -euo pipefail
template=$1
shift
source "$(dirname "$0")/../check_helpers.sh"

# run PROGRAM ARGS...: one run on a fresh copy of the template, with keys
# that would install or disable everything if the program read them.
run() {
  rm -rf "$work/pc" "$work/commands.txt"
  cp -r "$template" "$work/pc"
  cp -r "$template" "$work/before"
  printf 'YYYYYYYY' >"$work/keys.txt"
  set +e
  PC_DRIVE_C="$work/pc/C" PC_DRIVE_A="$work/pc/A" PC_STDOUT=redirect PC_DATE=1996-03-05 \
    PC_COMMAND_LOG="$work/commands.txt" PC_SCREEN_DUMP="$work/screen.txt" \
    "$@" <"$work/keys.txt" >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  set -e
}

untouched() {
  diff -r "$work/before" "$work/pc" >/dev/null || fail "$1 changed the drives"
  rm -rf "$work/before"
  [ ! -s "$work/commands.txt" ] || fail "$1 handed commands to the interpreter: $(cat "$work/commands.txt")"
}

for program in "$@"; do
  name=$(basename "$program" | tr a-z A-Z)
  for args in "/?" "/X /?" "	/?"; do
    # shellcheck disable=SC2086
    run "$program" $args
    [ $status = 0 ] || fail "$name $args ended with exit code $status"
    grep -q "^Usage: $name \[/?\]" "$work/out.txt" || fail "$name $args printed no usage line: $(cat "$work/out.txt")"
    [ ! -s "$work/err.txt" ] || fail "$name $args wrote to stderr: $(cat "$work/err.txt")"
    long=$(tr -d '\r' <"$work/out.txt" | awk 'length($0) > 79')
    [ -z "$long" ] || fail "$name $args: a usage line wraps on DOS's 80 columns: $long"
    untouched "$name $args"
  done
done

# Any other word leaves the flow as it was: zkinst asks, and N refuses.
zkinst=$1
printf 'N' >"$work/n.txt"
rm -rf "$work/pc" && cp -r "$template" "$work/pc" && cp -r "$template" "$work/before"
PC_DRIVE_C="$work/pc/C" PC_DRIVE_A="$work/pc/A" PC_STDOUT=screen PC_SCREEN_DUMP="$work/screen.txt" \
  PC_COMMAND_LOG="$work/commands.txt" "$zkinst" /?X <"$work/n.txt" >/dev/null 2>&1 || true
grep -q 'ZK Installer has not been completed.' "$work/screen.txt" || fail "ZKINST /?X did not run its flow"
diff -r "$work/before" "$work/pc" >/dev/null || fail "ZKINST /?X with N changed the drives"
grep -qx cls "$work/commands.txt" || fail "ZKINST /?X did not clear the screen as its flow does"

[ $failed = 1 ] || echo "ZKINST, UNHOOK and ZKPROBE answer /? with their usage and touch nothing"
exit $failed
