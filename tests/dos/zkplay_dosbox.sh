#!/usr/bin/env bash
# ZKPLAY.COM in DOSBox with DOSBox's own MSCDEX, an extension not ours: with
# no CD-ROM mounted there is no extension, with a folder mounted as CD-ROM
# drive D: ZKPLAY lists its one data track, says in one line that it has no
# audio to play, and that C: is no CD-ROM drive.
#   zkplay_dosbox.sh DOS_DIR    (the build's folder of .COM files)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dos_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/C" "$work/CD"
cp "$dos_dir/ZKPLAY.COM" "$work/C/"
printf 'a file on the disc\r\n' >"$work/CD/README.TXT"
{
  echo "mount c \"$work/C\""
  echo "c:"
  echo "C:\\ZKPLAY.COM > C:\\NONE.TXT"
  echo "mount d \"$work/CD\" -t cdrom"
  echo "C:\\ZKPLAY.COM > C:\\LIST.TXT"
  echo "C:\\ZKPLAY.COM PLAY > C:\\PLAY.TXT"
  echo "if errorlevel 1 echo exit 1>> C:\\PLAY.TXT"
  echo "C:\\ZKPLAY.COM C: STATUS > C:\\OTHER.TXT"
} >"$work/autoexec"
"$here/dosbox_session" "$work/session" "$work/autoexec"
failed=0
check() {
  local file=$1 pattern=$2
  if ! tr -d '\r' <"$work/C/$file" 2>/dev/null | grep -qE "$pattern"; then
    echo "$file: no line matching '$pattern':"
    cat "$work/C/$file" 2>/dev/null || echo "(no output file)"
    failed=1
  fi
}
check NONE.TXT '^ZKPLAY: no CD-ROM extension is loaded \(MSCDEX, SHSUCDX or CORELCDX\)$'
check LIST.TXT '^Drive D: tracks 1 to 1, '
check LIST.TXT '^    1  00:02\.00  [0-9]{2}:[0-9]{2}   data$'
check PLAY.TXT '^ZKPLAY: the disc in drive D: has no audio tracks$'
check PLAY.TXT '^exit 1$'
check OTHER.TXT '^ZKPLAY: drive C: is not a CD-ROM drive$'
[[ $failed == 0 ]] && echo "ZKPLAY answered DOSBox's MSCDEX as expected"
exit $failed
