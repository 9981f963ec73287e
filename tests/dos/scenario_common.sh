# What the scenario scripts share (DOSBox's here, FreeDOS's in
# tests/freedos), sourced by them: their work folder, their table's line,
# and the comparison of two runs of one scenario, a DOS machine's and the
# host virtual PC's.

# make_work_folder: a fresh folder in $work, removed at the end unless
# KEEP=1 is set (then its name is printed).
make_work_folder() {
  work=$(mktemp -d)
  if [ "${KEEP:-}" = 1 ]; then
    echo "work folder: $work"
  else
    trap 'rm -rf "$work"' EXIT
  fi
}

# scenario_line TABLE NAME: the table's line for that scenario; a name the
# table lacks ends the script with exit code 2.
scenario_line() {
  local line
  line=$(grep -E "^$2[[:space:]]" "$1" || true)
  if [ -z "$line" ]; then
    echo "no scenario named $2 in $(basename "$1")" >&2
    exit 2
  fi
  echo "$line"
}

# change_drive_c FOLDER CHANGE: one change of a scenario's C: before the
# run: -PATH removes a file, +PATH adds a file holding one REM line (and its
# folder). Any other change is the caller's own: the answer is then 1 and
# nothing is done.
change_drive_c() {
  case "$2" in
    -*) rm "$1/${2#-}" ;;
    +*)
      mkdir -p "$(dirname "$1/${2#+}")"
      printf 'REM kept by the test\r\n' >"$1/${2#+}"
      ;;
    *) return 1 ;;
  esac
}

# Each run keeps its results in $work/SIDE/: C/ (drive C:
# afterwards), exit (the exit code), stderr (the host's), and optionally
# leave-out, upper-case C: paths that belong to the machine, not the run
# (left out with everything below them). The calling script defines
# normalise FILE (the text as compared) and fail MESSAGE (records a
# difference).

# tree_of SIDE: the tree of that side's C: as upper-case names (DOS names
# ignore case), one a line.
tree_of() {
  local leave_out=$work/$1/leave-out
  (cd "$work/$1/C" && find . -mindepth 1 \( -type d -printf 'dir  %P\n' -o -type f -printf 'file %P\n' \)) |
    tr a-z A-Z | LC_ALL=C sort |
    if [ -f "$leave_out" ]; then
      LC_ALL=C awk 'NR == FNR { gone[$0] = 1; next }
        { path = $2; for (p in gone) if (path == p || index(path, p "/") == 1) next; print }' \
        "$leave_out" -
    else
      cat
    fi
}

# The host path of a C: name, whatever case it has on disk.
actual_name() {
  (cd "$1" && find . -type f -ipath "./$2" -printf '%P\n' | head -1)
}

# compare_drive_c SIDE HOST LABEL: the same files on both C: drives, each
# with the same text.
compare_drive_c() {
  local side=$1 host=$2 label=$3
  tree_of "$side" >"$work/$side/tree"
  tree_of "$host" >"$work/$host/tree"
  if ! diff -u "$work/$side/tree" "$work/$host/tree" >"$work/tree.diff"; then
    fail "the files on C: differ (- $label, + host):"
    cat "$work/tree.diff" >&2
    return
  fi
  local kind path
  while read -r kind path; do
    [ "$kind" = FILE ] || continue
    normalise "$work/$side/C/$(actual_name "$work/$side/C" "$path")" >"$work/a"
    normalise "$work/$host/C/$(actual_name "$work/$host/C" "$path")" >"$work/b"
    if ! cmp -s "$work/a" "$work/b"; then
      fail "C:\\$path differs (- $label, + host):"
      diff -u --text "$work/a" "$work/b" | sed 's/\r$/<CR>/' >&2 || true
    fi
  done <"$work/$side/tree"
}

# compare_exit_codes SIDE HOST LABEL
compare_exit_codes() {
  local side_exit host_exit
  side_exit=$(cat "$work/$1/exit")
  host_exit=$(cat "$work/$2/exit")
  # The programs end with 0 or 1; the host PC uses higher codes for its own
  # failures, and the DOS machine's record tells 2 for any code above 1.
  if [ "$host_exit" -gt 1 ]; then
    fail "the host run failed with exit code $host_exit"
    cat "$work/$2/stderr" >&2
  elif [ "$side_exit" != "$host_exit" ]; then
    fail "exit code: $3 $side_exit, host $host_exit"
    cat "$work/$2/stderr" >&2
  fi
}
