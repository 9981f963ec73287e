# The unattended run of scripts/demo (sourced by it): QEMU's monitor on a
# pipe, keys typed through it as the user would type them, and the text
# screen read back from the video memory (B800:0000) between the steps.
#
#   demo_check WORK QEMU_OPTIONS...   ("${qemu[@]}" is the machine)

VIDEO_MEMORY=0xb8000
SCREEN_BYTES=4000 # 80 x 25 cells of a character and an attribute
STEP_SECONDS=60

# monitor COMMAND: one line to QEMU's monitor.
monitor() { printf '%s\n' "$1" >&"${QEMU[1]}"; }

# screen_text FILE: the 25 rows of the screen as text, from QEMU's memory.
screen_text() {
  local dump=$work/screen.bin
  rm -f "$dump"
  monitor "pmemsave $VIDEO_MEMORY $SCREEN_BYTES \"$dump\""
  local tries=0
  while [ "$(stat -c %s "$dump" 2>/dev/null || echo 0)" != $SCREEN_BYTES ]; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || return 1
    sleep 0.05
  done
  perl -e 'local $/; my $cells = <STDIN>;
    for my $row (0 .. 24) {
      my $line = join "", map { substr($cells, ($row * 80 + $_) * 2, 1) } 0 .. 79;
      $line =~ s/[\x00-\x1f\x7f-\xff]/ /g; $line =~ s/ +$//; print "$line\n";
    }' <"$dump" >"$1"
}

# wait_for TEXT WHAT: waits until the screen shows TEXT (a fixed string);
# after STEP_SECONDS the run fails with WHAT and the screen.
wait_for() {
  local text=$1 what=$2 start=$SECONDS
  while :; do
    if screen_text "$work/screen.txt" && grep -qF -- "$text" "$work/screen.txt"; then
      return 0
    fi
    if [ $((SECONDS - start)) -ge $STEP_SECONDS ] || ! kill -0 "$QEMU_PID" 2>/dev/null; then
      echo "demo --check: $what: \"$text\" did not appear within $STEP_SECONDS s; the screen:" >&2
      cat "$work/screen.txt" >&2 2>/dev/null || true
      return 1
    fi
    sleep 0.5
  done
}

# type_text TEXT: the keys of TEXT (lower-case letters, digits, blanks,
# ':', '\' and '.'), then Enter.
type_text() {
  local text=$1 i c key
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    case $c in
      ' ') key=spc ;;
      ':') key=shift-semicolon ;;
      '\') key=backslash ;;
      '.') key=dot ;;
      [a-z0-9]) key=$c ;;
      *)
        echo "demo --check: no key for '$c'" >&2
        return 1
        ;;
    esac
    monitor "sendkey $key"
    sleep 0.05
  done
  monitor "sendkey ret"
}

demo_check() {
  work=$1
  shift
  coproc QEMU { "${qemu[@]}" "$@" -monitor stdio >"$work/monitor.log" 2>&1; }
  QEMU_PID=$QEMU_PID
  trap 'kill "$QEMU_PID" 2>/dev/null || true' EXIT
  local failed=0
  {
    echo "demo --check: booting FreeDOS on the user's startup files"
    wait_for 'C:\>' "the first boot" &&
      echo "demo --check: A:\\ZKINST" && type_text 'a:\zkinst' &&
      wait_for 'To run ZK Installer software, Press Y' "zkinst's question" &&
      monitor "sendkey y" &&
      wait_for 'Installation Completed.' "the installation" &&
      echo "demo --check: installed; Ctrl-Alt-Del" && monitor "sendkey ctrl-alt-delete" &&
      wait_for 'Drive D: = Driver TORV_ZK0 unit 0' "the boot after the installation" &&
      wait_for 'C:\>' "the prompt after the reboot" &&
      echo "demo --check: DIR D:\\" && type_text 'dir d:\' &&
      wait_for 'README   TXT' "the listing of D:" &&
      type_text 'type d:\readme.txt' &&
      wait_for 'this file was read from the CD' "TYPE D:\\README.TXT"
  } || failed=1
  monitor quit
  wait "$QEMU_PID" 2>/dev/null || true
  trap - EXIT
  if [ $failed = 0 ]; then
    cat "$work/screen.txt"
    echo "demo --check: installed from A:, the CD read as D: after the reboot"
  fi
  return $failed
}
