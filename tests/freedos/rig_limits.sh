#!/usr/bin/env bash
# The rig's two ways of not running a scenario to its end:
#   without the FreeDOS files it reports SKIPPED in one line, exit code 77;
#   a batch that never ends is stopped at the hard time limit, exit code 1,
#   with a message that says so.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
make_work_folder

failed=0
mkdir -p "$work/scenario" "$work/empty"
printf 'ECHO never reached\r\n' >"$work/scenario/RUN.BAT"
set +e
"$ZK_FREEDOS_RUN" --freedos "$work/empty" --dos "$ZK_DOS_DIR" "$work/scenario" "$work/out" \
  >"$work/skip.log" 2>&1
status=$?
set -e
if [ $status != 77 ] || [ "$(wc -l <"$work/skip.log")" != 1 ] || ! grep -q '^SKIPPED: ' "$work/skip.log"; then
  echo "FAIL: without the FreeDOS files: exit code $status and not one SKIPPED line:" >&2
  cat "$work/skip.log" >&2
  failed=1
fi

# PAUSE waits for a key that never comes.
LIMIT=4
printf 'PAUSE\r\n' >"$work/scenario/RUN.BAT"
start=$SECONDS
set +e
"$ZK_FREEDOS_RUN" --freedos "$ZK_FREEDOS_DIR" --dos "$ZK_DOS_DIR" --seconds $LIMIT \
  "$work/scenario" "$work/out" >"$work/hang.log" 2>&1
status=$?
set -e
took=$((SECONDS - start))
[ $status != 77 ] || exit 77
if [ $status != 1 ] || ! grep -q "no power-off within $LIMIT s" "$work/hang.log"; then
  echo "FAIL: a batch that never ends: exit code $status, and no word of the time limit:" >&2
  cat "$work/hang.log" >&2
  failed=1
fi
[ $failed = 1 ] || echo "the rig skips without FreeDOS and stops a hung boot after $took s"
exit $failed
