# Helpers of the FreeDOS scenario scripts, sourced by them: one boot of the
# rig on a scenario folder, one boot that runs one of our programs, and the
# batch lines that keep an exit code; with them the helpers all scenario
# scripts share (make_work_folder, scenario_line, the comparisons). The
# folders come from the environment that zk_freedos_test sets:
# ZK_FREEDOS_RUN, ZK_FREEDOS_DIR, ZK_DOS_DIR and ZK_HOST_BIN.
source "$(dirname "${BASH_SOURCE[0]}")/../dos/scenario_common.sh"

# A scenario's verdict: fail MESSAGE notes a failure (failed=1) and goes on;
# text FILE gives a file without its CRs, nothing when it is missing.
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
text() { tr -d '\r' <"$1" 2>/dev/null || true; }

# rig_boot SCENARIO OUT [freedos_run options...]: boots FreeDOS on the
# scenario; a run that cannot happen here (no FreeDOS files) ends the
# calling script with the rig's SKIPPED line and exit code 77, a failed boot
# ends it with exit code 1.
rig_boot() {
  local scenario=$1 out=$2 status
  shift 2
  set +e
  "$ZK_FREEDOS_RUN" --freedos "$ZK_FREEDOS_DIR" --dos "$ZK_DOS_DIR" "$@" "$scenario" "$out" \
    >"$out.log" 2>&1
  status=$?
  set -e
  cat "$out.log"
  case $status in
    0) ;;
    77) exit 77 ;;
    *)
      echo "the FreeDOS boot failed (status $status)" >&2
      exit 1
      ;;
  esac
}

# exit_code_lines COMMAND FILE [TAG]: batch lines that run COMMAND and write
# its exit code, told apart as 0, 1 or 2 for any code above 1 (the programs
# end with 0 or 1), to FILE. A batch that holds several gives each its own
# TAG (letters or digits), which names the labels. The ECHO lines stand
# behind labels, not behind IF, because a command interpreter opens the
# redirection of an IF line whether or not the condition holds, which
# would empty FILE; and a blank stands before ">", since FreeCOM departs
# from MS-DOS by reading the digit in "ECHO 1> FILE" as the handle to
# redirect (as NT's cmd does).
exit_code_lines() {
  local tag=${3:-}
  printf '%s\r\n' "$1" \
    "IF ERRORLEVEL 2 GOTO X${tag}2" \
    "IF ERRORLEVEL 1 GOTO X${tag}1" \
    "ECHO 0 > $2" "GOTO X${tag}E" \
    ":X${tag}1" "ECHO 1 > $2" "GOTO X${tag}E" \
    ":X${tag}2" "ECHO 2 > $2" \
    ":X${tag}E"
}

# exit_code_of FILE: the digit kept by exit_code_lines, or "none".
exit_code_of() {
  if [ -f "$1" ]; then tr -dc 0-9 <"$1"; else echo none; fi
}

# rig_run_program PROGRAM ARGUMENTS [freedos_run options...]: one boot in
# $work/freedos that runs A:\PROGRAM.COM ARGUMENTS with its output in a
# file; its lines (without CR) go to $work/freedos.lines and its exit code
# to freedos_exit.
rig_run_program() {
  local program=$1 arguments=$2
  shift 2
  mkdir -p "$work/scenario/A"
  cp "$ZK_DOS_DIR/$program.COM" "$work/scenario/A/"
  exit_code_lines "A:\\$program.COM $arguments > C:\\OUTPUT.TXT" 'C:\EXIT.TXT' \
    >"$work/scenario/RUN.BAT"
  rig_boot "$work/scenario" "$work/freedos" "$@"
  tr -d '\r' <"$work/freedos/C/OUTPUT.TXT" >"$work/freedos.lines"
  freedos_exit=$(exit_code_of "$work/freedos/C/EXIT.TXT")
}
