#!/usr/bin/env bash
# Runs one scenario of scenarios.txt in DOSBox (the .COM file) and on the host
# virtual PC (the Linux program), with the same drive C:, disk and keys, and
# fails when the two disagree: the files on C: (startup files, backups,
# C:\TORV_ZK), the exit code, or the screen rows the program draws itself.
#   scenario.sh NAME DOS_DIR HOST_BIN_DIR
# DOSBOX names the dosbox program; KEEP=1 keeps the work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
name=$1
dos_dir=$2
host_bin=$3

# The fixed date of the host run and its date stamp.
host_date=1996-03-05
host_stamp=3-05-1996
host_time=10:00:00

source "$here/scenario_common.sh"
line=$(scenario_line "$here/scenarios.txt" "$name")
read -r _ program fixture cdrom keys changes screen <<<"$line"
if [ "$changes" = - ]; then changes=""; fi
lower=$(echo "$program" | tr A-Z a-z)

make_work_folder

# ------------------------------------------------------------- the machines

# make_drives SIDE: C: from the fixture with the scenario's changes, A: the
# disk with the program, our screen dump and the keys on it.
make_drives() {
  local side=$work/$1
  mkdir -p "$side/C" "$side/A" "$side/Z" "$side/CD"
  cp -r "$here/fixtures/$fixture/." "$side/C/"
  cp -r "$here/fixtures/disk/." "$side/A/"
  cp "$dos_dir/$program.COM" "$dos_dir/SCRDUMP.COM" "$side/A/"
  if [ "$keys" != "-" ]; then
    printf "$keys" >"$side/A/KEYS.TXT"
  else
    : >"$side/A/KEYS.TXT"
  fi
  local change
  for change in ${changes//,/ }; do
    change_drive_c "$side/C" "$change"
  done
}

dosbox_stamp() { date +%-m-%d-%Y; }

run_dosbox() {
  local side=$work/dosbox
  {
    echo "mount c \"$side/C\""
    echo "mount a \"$side/A\" -t floppy"
    if [ "$cdrom" = yes ]; then echo "mount d \"$side/CD\" -t cdrom"; fi
    # The programs' commands go to DOSBox's own shell (COMSPEC as DOSBox
    # sets it).
    echo "c:"
    echo "cls"
    echo "A:\\$program.COM < A:\\KEYS.TXT"
    # The exit code, told apart as 0, 1 or more (the programs end with 0 or
    # 1), goes to EXIT.TXT after the screen dump.
    echo "if errorlevel 2 goto above_one"
    echo "if errorlevel 1 goto one"
    echo "A:\\SCRDUMP.COM A:\\SCREEN.DMP"
    echo "echo 0> A:\\EXIT.TXT"
    echo "goto end"
    echo ":one"
    echo "A:\\SCRDUMP.COM A:\\SCREEN.DMP"
    echo "echo 1> A:\\EXIT.TXT"
    echo "goto end"
    echo ":above_one"
    echo "A:\\SCRDUMP.COM A:\\SCREEN.DMP"
    echo "echo 2> A:\\EXIT.TXT"
    echo ":end"
  } >"$work/autoexec"
  DOSBOX="${DOSBOX:-dosbox}" "$here/dosbox_session" "$work/dosbox" "$work/autoexec"
  if [ ! -f "$side/A/SCREEN.DMP" ] || [ ! -f "$side/A/EXIT.TXT" ]; then
    echo "the DOSBox session ended before the screen dump" >&2
    return 1
  fi
  mv "$side/A/SCREEN.DMP" "$side/screen.dmp"
  tr -dc 0-9 <"$side/A/EXIT.TXT" >"$side/exit"
  rm "$side/A/EXIT.TXT"
}

run_host() {
  local side=$work/host
  local mscdex=0
  if [ "$cdrom" = yes ]; then mscdex=1; fi
  # DOSBox always has its Z: drive, which answers as a local fixed disk;
  # the host machine gets an empty Z: so that both plan the same letters.
  # DOSBox has no IDE channels, so neither has the host machine here.
  set +e
  env PC_DRIVE_C="$side/C" PC_DRIVE_A="$side/A" PC_DRIVE_Z="$side/Z" \
    PC_CURRENT_DRIVE=C PC_PROGRAM_PATH="A:\\$program.COM" PC_MSCDEX_DRIVES=$mscdex \
    PC_CDROM=none PC_STDOUT=screen PC_SCREEN_DUMP="$side/screen.dmp" \
    PC_DATE=$host_date PC_TIME=$host_time \
    "$host_bin/$lower" <"$side/A/KEYS.TXT" >"$side/stdout" 2>"$side/stderr"
  echo $? >"$side/exit"
  set -e
}

make_drives dosbox
make_drives host
# The two runs share nothing, so they run side by side.
stamp_before=$(dosbox_stamp)
run_dosbox &
dosbox_job=$!
run_host
if ! wait $dosbox_job; then
  echo "the DOSBox session failed (log: $work/dosbox/dosbox.log)" >&2
  cat "$work/dosbox/dosbox.log" >&2
  exit 1
fi
stamp_after=$(dosbox_stamp)

# ------------------------------------------------------------ comparing

# The date stamps differ (DOSBox has the real date, the host a fixed one):
# both become DATE.
normalise() {
  LC_ALL=C sed -e "s/$stamp_before/DATE/g" -e "s/$stamp_after/DATE/g" -e "s/$host_stamp/DATE/g" "$@"
}

failed=0
fail() {
  echo "DIFFERENCE: $*" >&2
  failed=1
}

compare_screens() {
  normalise "$work/dosbox/screen.dmp" >"$work/dosbox/screen"
  normalise "$work/host/screen.dmp" >"$work/host/screen"
  "$here/compare_screens.sh" "$screen" "$work/dosbox/screen" "$work/host/screen" || failed=1
}

compare_drive_c dosbox host DOSBox
compare_exit_codes dosbox host DOSBox
if [ -s "$work/host/screen.dmp" ]; then
  compare_screens
else
  fail "the host run left no screen dump"
  cat "$work/host/stderr" >&2
fi
if [ $failed = 0 ]; then
  echo "$name: DOSBox and the host virtual PC agree"
fi
exit $failed
