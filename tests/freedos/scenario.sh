#!/usr/bin/env bash
# Runs one scenario of scenarios.txt on FreeDOS under QEMU (the .COM file,
# started from the floppy in A: with C: current, its commands carried out
# by FreeCOM) and on the host virtual PC (the Linux program), with the same
# drive C:, disk and keys, and fails when the two disagree: the files on C:,
# each run's exit code, or the screen rows the program draws itself.
#   scenario.sh NAME
# The folders come from zk_freedos_test's environment (see rig.sh).
# KEEP=1 keeps the work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dos_tests=$(cd "$here/../dos" && pwd)
source "$here/rig.sh"
name=$1

host_date=1996-03-05
host_time=10:00:00

source "$dos_tests/scenario_common.sh"
line=$(scenario_line "$here/scenarios.txt" "$name")
read -r _ program fixture keys changes screen <<<"$line"
if [ "$changes" = - ]; then changes=""; fi
lower=$(echo "$program" | tr A-Z a-z)
IFS='|' read -r -a runs <<<"$keys"

make_work_folder

# ------------------------------------------------------------- the machines

# The disk's \TORV_ZK files, which zkinst copies to C:.
disk_files=("$dos_tests/fixtures/disk/TORV_ZK/"*)

# make_drives SIDE: C: from the fixture with the scenario's changes, A: the
# disk with the program and a keys file for each run.
make_drives() {
  local side=$work/$1
  read_only=()
  full_disk=no
  room_sizes=()
  mkdir -p "$side/C" "$side/A"
  cp -r "$dos_tests/fixtures/$fixture/." "$side/C/"
  cp -r "$dos_tests/fixtures/disk/." "$side/A/"
  cp "$ZK_DOS_DIR/$program.COM" "$side/A/"
  local run
  for run in "${!runs[@]}"; do
    if [ "${runs[$run]}" != "-" ]; then
      printf "${runs[$run]}" >"$side/A/KEYS$((run + 1)).TXT"
    else
      : >"$side/A/KEYS$((run + 1)).TXT"
    fi
  done
  local change
  for change in ${changes//,/ }; do
    change_drive_c "$side/C" "$change" && continue
    case "$change" in
      ro:*) read_only+=("${change#ro:}") ;;
      full) full_disk=yes ;;
      room:*)
        full_disk=yes
        IFS=+ read -r -a room_sizes <<<"${change#room:}"
        ;;
      *)
        echo "unknown change $change" >&2
        exit 2
        ;;
    esac
  done
}

# blocks_of BYTES FILE...: how many blocks of BYTES the files take.
blocks_of() {
  local size=$1 total=0 file length
  shift
  for file in "$@"; do
    length=$(stat -c %s "$file")
    total=$((total + (length + size - 1) / size))
  done
  echo $total
}

# blocks_of_sizes BYTES SIZE...: how many blocks of BYTES files of these
# sizes take.
blocks_of_sizes() {
  local block=$1 total=0 size
  shift
  for size in "$@"; do total=$((total + (size + block - 1) / block)); done
  echo $total
}

# The room a full C: leaves, in blocks of BYTES: the clusters or pages of
# the room: change's sizes, else those of the disk's \TORV_ZK files.
room_blocks() {
  if [ ${#room_sizes[@]} -gt 0 ]; then
    blocks_of_sizes "$1" "${room_sizes[@]}"
  else
    blocks_of "$1" "${disk_files[@]}"
  fi
}

# C: with room for the disk's \TORV_ZK and nothing more: one 2 KB cluster
# for the folder and the clusters of its files; or with the room: change's
# room and nothing more.
FAT_CLUSTER=2048
run_freedos() {
  local side=$work/freedos options=()
  local run
  {
    printf 'CLS\r\n'
    for run in "${!runs[@]}"; do
      exit_code_lines "A:\\$program.COM < A:\\KEYS$((run + 1)).TXT" "A:\\EXIT$((run + 1)).TXT" $((run + 1))
    done
    printf 'C:\\RIG\\SCRDUMP.COM A:\\SCREEN.DMP\r\n'
  } >"$side/RUN.BAT"
  local path
  for path in "${read_only[@]}"; do options+=(--read-only "$path"); done
  if [ $full_disk = yes ]; then
    local folder_clusters=1
    if [ ${#room_sizes[@]} -gt 0 ]; then folder_clusters=0; fi
    options+=(--free-bytes $(((folder_clusters + $(room_blocks $FAT_CLUSTER)) * FAT_CLUSTER)))
  fi
  rig_boot "$side" "$side/out" "${options[@]}"
  mv "$side/C" "$side/C.before"
  mv "$side/out/C" "$side/C"
  tr a-z A-Z <"$side/out/rig-files.txt" >"$side/leave-out"
  mv "$side/out/A/SCREEN.DMP" "$side/screen.dmp"
  # The read-only files, from mattrib's listing ("  A    R     ::/CONFIG.SYS").
  LC_ALL=C awk -F'::/' '$1 ~ /R/ { print toupper($2) }' "$side/out/C.attributes" |
    LC_ALL=C sort >"$side/read-only"
  for run in "${!runs[@]}"; do
    exit_code_of "$side/out/A/EXIT$((run + 1)).TXT" >"$side/exit$((run + 1))"
  done
}

# host_script: the host runs as a shell script, one program run a line,
# each writing its exit code.
host_script() {
  local side=$work/host run
  for run in "${!runs[@]}"; do
    printf 'env PC_DRIVE_C=%q PC_DRIVE_A=%q PC_CURRENT_DRIVE=C PC_PROGRAM_PATH=%q PC_CDROM=none' \
      "$side/C" "$side/A" "A:\\$program.COM"
    printf ' PC_STDOUT=screen PC_SCREEN_DUMP=%q PC_DATE=%q PC_TIME=%q %q <%q >%q 2>>%q; echo $? >%q\n' \
      "$side/screen.dmp" $host_date $host_time "$ZK_HOST_BIN/$lower" \
      "$side/A/KEYS$((run + 1)).TXT" "$side/stdout" "$side/stderr" "$side/exit$((run + 1))"
  done
}

run_host() {
  local side=$work/host path
  for path in "${read_only[@]}"; do chmod a-w "$side/C/$path"; done
  host_script >"$side/run.sh"
  bash "$side/run.sh"
}

# The host's C: with the same room: a tmpfs of the fixture's pages and the
# room's pages (one for each of the disk's files; a folder takes none), mounted in a
# mount namespace of the run's own, so that it goes away with the run.
PAGE=4096
run_host_on_full_disk() {
  local side=$work/host
  local fixture_files pages
  mapfile -t fixture_files < <(find "$side/C" -type f)
  pages=$(($(blocks_of $PAGE "${fixture_files[@]}") + $(room_blocks $PAGE)))
  mv "$side/C" "$side/C.fixture"
  mkdir "$side/C" "$side/C.after"
  host_script >"$side/run.sh"
  unshare -m bash -euc 'mount -t tmpfs -o size=$1 zk_full_c "$2/C"
    cp -a "$2/C.fixture/." "$2/C/"
    bash "$2/run.sh"
    cp -a "$2/C/." "$2/C.after/"' _ $((pages * PAGE)) "$side"
  rmdir "$side/C"
  mv "$side/C.after" "$side/C"
}

make_drives freedos
make_drives host
if [ $full_disk = yes ] && [ "$(id -u)" != 0 ]; then
  echo "SKIPPED: a full C: on the host needs a tmpfs, which only root can mount"
  exit 77
fi
# The two runs share nothing, so they run side by side.
run_freedos &
freedos_job=$!
if [ $full_disk = yes ]; then run_host_on_full_disk; else run_host; fi
set +e
wait $freedos_job
freedos_status=$?
set -e
case $freedos_status in
  0) ;;
  77) exit 77 ;;
  *) exit 1 ;;
esac

# ------------------------------------------------------------ comparing

# Both machines keep the same date, so their date stamps agree.
normalise() { cat "$@"; }

failed=0
fail() {
  echo "DIFFERENCE: $*" >&2
  failed=1
}

compare_drive_c freedos host FreeDOS
# A read-only file on the host is one without write bits.
(cd "$work/host/C" && find . -type f ! -perm /222 -printf '%P\n') | tr a-z A-Z | LC_ALL=C sort \
  >"$work/host/read-only"
if ! diff -u "$work/freedos/read-only" "$work/host/read-only" >"$work/read-only.diff"; then
  fail "the read-only files on C: differ (- FreeDOS, + host):"
  cat "$work/read-only.diff" >&2
fi
for run in "${!runs[@]}"; do
  cp "$work/freedos/exit$((run + 1))" "$work/freedos/exit"
  cp "$work/host/exit$((run + 1))" "$work/host/exit"
  compare_exit_codes freedos host "FreeDOS (run $((run + 1)))"
done
if [ -s "$work/host/screen.dmp" ]; then
  "$dos_tests/compare_screens.sh" "$screen" "$work/freedos/screen.dmp" "$work/host/screen.dmp" \
    freecom || failed=1
else
  fail "the host run left no screen dump"
  cat "$work/host/stderr" >&2
fi
if [ $failed = 0 ]; then
  echo "$name: FreeDOS and the host virtual PC agree"
fi
exit $failed
