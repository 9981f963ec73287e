#!/usr/bin/env bash
# The MSCDEX services on FreeDOS under QEMU: CDXSVC.COM (ours) calls every
# service on the drive of ZKCD_DRV.SYS, once through CORELCDX and once
# through SHSUCDX (from the FreeDOS files, copied onto C: for its run
# only), on the same driver and the same disc image; the answers are
# compared line by line where the two must agree, and ours are checked on
# their own.
# KEEP=1 keeps the work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
work=$(mktemp -d)
if [ "${KEEP:-}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi

shsucdx="$ZK_FREEDOS_DIR/SHSUCDX.COM"
if [ ! -f "$shsucdx" ]; then
  echo "SKIPPED: no SHSUCDX.COM in $ZK_FREEDOS_DIR"
  exit 77
fi

# One disc for both runs: a file of 44 sectors, a note one folder down, the
# three descriptor file names.
mkdir -p "$work/cd/SUB"
head -c 90000 /dev/urandom >"$work/cd/BIG.BIN"
printf 'a note\r\n' >"$work/cd/SUB/NOTE.TXT"
printf '(c) Torv\r\n' >"$work/cd/COPYRITE"
printf 'abstract\r\n' >"$work/cd/ABSTRACT"
xorriso -as mkisofs -quiet -V ZK_SERVICES -copyright COPYRITE -abstract ABSTRACT \
  -o "$work/disc.iso" "$work/cd" 2>"$work/xorriso.log"

# Where CORELCDX's resident stack lies, for the depth it was used to.
stack=$(nm "$ZK_DOS_DIR/CORELCDX.elf" | sed -n 's/^0*\([0-9a-f]*\) B zk_resident_stack$/\1/p')

# run NAME LINE: a boot whose AUTOEXEC.BAT starts the extension's LINE, then
# CDXSVC.COM on D:.
run() {
  local name=$1 line=$2 scenario=$work/$1
  mkdir -p "$scenario/C"
  cp "$ZK_DOS_DIR/ZKCD_DRV.SYS" "$ZK_DOS_DIR/CORELCDX.COM" "$ZK_DOS_DIR/CDXSVC.COM" "$scenario/C/"
  if [ "$name" = shsucdx ]; then cp "$shsucdx" "$scenario/C/"; fi
  printf 'DEVICE=C:\\ZKCD_DRV.SYS /D:TORV_ZK0\r\nLASTDRIVE=Z\r\n' >"$scenario/C/CONFIG.SYS"
  printf '%s\r\n' "$line" >"$scenario/C/AUTOEXEC.BAT"
  printf '%s\r\n' 'C:\CDXSVC.COM D > C:\SVC.TXT' 'C:\CDXSVC.COM /M > C:\MEM.TXT' \
    'DIR /S D:\ > NUL' 'COPY D:\SUB\NOTE.TXT NUL' "C:\\CDXSVC.COM /S:$stack > C:\\STACK.TXT" \
    >"$scenario/AFTER.BAT"
  rig_boot "$scenario" "$work/out-$name" --cd secondary-master --cd-image "$work/disc.iso"
  tr -d '\r' <"$work/out-$name/C/SVC.TXT" >"$work/$name.txt"
  tr -d '\r' <"$work/out-$name/C/MEM.TXT" >"$work/$name.mem"
}

# resident NAME PROGRAM: the bytes of the memory blocks the program's
# resident copy owns, from the DOS memory chain.
resident() {
  local psp
  psp=$(sed -n "s/^block \([0-9A-F]*\) owner \1 bytes [0-9]* name $2\$/\1/p" "$work/$1.mem")
  [ -n "$psp" ] || { echo 0; return; }
  awk -v psp="$psp" '$4 == psp { sum += $6 } END { print sum + 0 }' "$work/$1.mem"
}
run corelcdx 'C:\CORELCDX.COM /D:TORV_ZK0 /M:12'
run shsucdx 'C:\SHSUCDX.COM /D:TORV_ZK0'

failed=0
ours=$work/corelcdx.txt
peer=$work/shsucdx.txt
echo "--- the answers, CORELCDX (-) against SHSUCDX (+):"
diff -u "$ours" "$peer" || true

# Where the two must agree: what the disc and the driver hold, and the
# errors the interface names. Where they may differ, SHSUCDX departs from
# the interface document or does not offer the service: its version (2.30),
# the raw type byte for a sector that is no descriptor (the document: 0),
# 1509h (invalid function, for any drive; ours: write protected), the
# debugging services, 150Eh and the canonical 150Fh (not offered), and the
# open of a read-only file for reading and writing (it allows it; ours gives
# DOS's answer for a read-only file, access denied).
may_differ='^(150C version|1505 descriptor 2|1509 |1506 |1507 |150E |150F NOTE.TXT canonical|3D02 )'
while IFS= read -r line; do
  key=${line%%:*}
  grep -qE "$may_differ" <<<"$key" && continue
  peer_line=$(grep -F -m1 "$key:" "$peer" || true)
  [ "$peer_line" = "$line" ] || fail "\"$key\" differs: CORELCDX \"$line\", SHSUCDX \"$peer_line\""
done < <(grep -vE '^  for C:' "$ours")

# Ours on their own: no service gives back the caller's registers, 1508h
# reads what DOS reads, the drive letters are served.
expect() {
  grep -qF -- "$1" "$ours" || fail "CORELCDX's answers lack \"$1\""
}
expect '1500 count and first: CF=0 BX=0001 CX=0003'
expect '150C version: CF=0 BX=0217'
expect '1509 write: CF=1 AX=0013'
expect '150A reserved: CF=1 AX=0001'
expect '1520 unknown: CF=1 AX=0001'
expect '1508 for C:: CF=1 AX=000F'
expect '1508 past the end: CF=1 AX=0015'
expect '1505 descriptor 2: CF=0 AX=0000'
expect '150E get preference: CF=0 DX=0100'
expect '150F NOTE.TXT canonical: CF=0 AX=0001'
expect '4E of SUB with folders: CF=0 attribute 10'
expect '150F missing file: CF=1 AX=0002'
expect '4300 of a folder: 0010'
expect '4300 of a file: 0001'
expect '3D01 open: CF=1 AX=0005'
grep -q 'AX=FFFF' "$ours" && fail "an answer left the caller's AX=FFFF"
big=$(grep '^1508 BIG.BIN across 64 KB: CF=0' "$ours" | sed 's/.*sum //' || true)
dos=$(grep '^1508 BIG.BIN through DOS' "$ours" | sed 's/.*sum //' || true)
[ -n "$big" ] && [ "$big" = "$dos" ] || fail "1508h across 64 KB read other bytes than DOS ($big, $dos)"
ours_bytes=$(resident corelcdx CORELCDX)
peer_bytes=$(resident shsucdx SHSUCDX)
echo "resident, from the DOS memory chain: CORELCDX /M:12 $ours_bytes bytes, SHSUCDX with its defaults $peer_bytes bytes"
tr -d '\r' <"$work/out-corelcdx/C/STACK.TXT"
[ "$ours_bytes" -gt 0 ] && [ "$peer_bytes" -gt 0 ] || fail "no resident block of CORELCDX or SHSUCDX in the memory chain"
[ $failed = 1 ] || echo "CDXSVC: CORELCDX answers every service, and as SHSUCDX where they must agree"
exit $failed
