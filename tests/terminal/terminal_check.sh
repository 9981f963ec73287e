#!/usr/bin/env bash
# terminal_check.sh TEMPLATE ZKINST: zkinst on a pseudo-terminal (util-linux's
# script), on a copy of the template machine:
#   - TERM=dumb: the screen's text is printed as it changes (the question
#     shows before the key is read, then the screen after it), and a key is
#     taken without Enter;
#   - a terminal of 70x20: one line "needs 80x25, this terminal is 70x20",
#     and the keys typed there answer nothing (C: stays as it was); made
#     80x25, the screen comes back and N answers the question.
set -euo pipefail
template=$1
zkinst=$2
source "$(dirname "$0")/../check_helpers.sh"
fresh_machine() {
  rm -rf "$work/pc" "$work/before"
  cp -r "$template" "$work/pc"
  cp -r "$template" "$work/before"
}
# on_pty SECONDS KEYS SHELL_COMMAND [LATER_KEYS]: runs the command on a
# pseudo-terminal for SECONDS, typing KEYS after a second and LATER_KEYS
# after three (no Enter); the keyboard stays open all the while, so a key
# that waits for Enter is never read.
on_pty() {
  local seconds=$1 keys=$2 command=$3 later=${4:-} typist
  rm -f "$work/keys"
  mkfifo "$work/keys"
  (sleep 1; printf '%s' "$keys"; sleep 2; printf '%s' "$later"; sleep $((seconds + 5))) >"$work/keys" &
  typist=$!
  PC_DRIVE_C="$work/pc/C" PC_DRIVE_A="$work/pc/A" PC_DATE=1996-03-05 \
    timeout "$seconds" script -qefc "$command" /dev/null <"$work/keys" >"$work/pty.out" 2>&1 || true
  kill "$typist" 2>/dev/null || true
  wait "$typist" 2>/dev/null || true
  tr -d '\r' <"$work/pty.out" >"$work/pty.txt"
}

fresh_machine
on_pty 4 N "TERM=dumb $zkinst"
question='To run ZK Installer software, Press Y'
[ "$(grep -c "$question" "$work/pty.txt")" -ge 2 ] ||
  fail "TERM=dumb: the question was not printed before the key and again after it"
grep -q 'ZK Installer has not been completed.' "$work/pty.txt" ||
  fail "TERM=dumb: N without Enter was not taken"
diff -r "$work/before" "$work/pc" >/dev/null || fail "TERM=dumb: N changed the drives"

fresh_machine
on_pty 3 YYY "stty rows 20 cols 70; TERM=xterm exec $zkinst"
grep -q 'needs 80x25, this terminal is 70x20' "$work/pty.txt" ||
  fail "70x20: no line that says the terminal is too small"
diff -r "$work/before" "$work/pc" >/dev/null || fail "70x20: a key typed on the hidden screen was taken"

# Made large enough (at 2 s), the screen comes back and a key answers.
fresh_machine
on_pty 5 YYY "stty rows 20 cols 70; (sleep 2; stty -F /dev/tty rows 25 cols 80; kill -WINCH \$\$) & TERM=xterm exec $zkinst" N
grep -q 'ZK Installer has not been completed.' "$work/pty.txt" ||
  fail "70x20 made 80x25: the screen did not come back or N was not taken"
diff -r "$work/before" "$work/pc" >/dev/null || fail "70x20 made 80x25: the keys typed while small were taken"

[ $failed = 1 ] || echo "zkinst on a dumb terminal and on one of 70x20 as expected"
exit $failed
