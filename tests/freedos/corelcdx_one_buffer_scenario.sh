#!/usr/bin/env bash
# CORELCDX /M:1 on FreeDOS under QEMU: the smallest resident part, smaller
# than the installing part that runs before it stays. The program's block
# must not be cut below what is still running (DOS would write its free
# block's header over it), so the /V line gives the true size, the memory
# chain holds a CORELCDX block of that size, and the shell and the disc go
# on working: a DIR and a COPY from the disc after it. KEEP=1 keeps the work
# folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/rig.sh"
work=$(mktemp -d)
if [ "${KEEP:-}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi

mkdir -p "$work/cd"
head -c 5000 /dev/urandom >"$work/cd/DATA.BIN"
xorriso -as mkisofs -quiet -V ZK_ONE -o "$work/cd.iso" "$work/cd" 2>"$work/xorriso.log"

scenario=$work/scenario
mkdir -p "$scenario/C"
cp "$ZK_DOS_DIR/ZKCD_DRV.SYS" "$ZK_DOS_DIR/CORELCDX.COM" "$ZK_DOS_DIR/MEMCHAIN.COM" "$scenario/C/"
printf '%s\r\n' 'DEVICE=C:\ZKCD_DRV.SYS /D:TORV_ZK0 /Q' 'LASTDRIVE=Z' >"$scenario/C/CONFIG.SYS"
printf '%s\r\n' 'C:\CORELCDX.COM /D:TORV_ZK0 /M:1 /V' >"$scenario/C/AUTOEXEC.BAT"
printf '%s\r\n' 'C:\MEMCHAIN.COM > C:\MEM.TXT' 'DIR D:\ > C:\DIR.TXT' \
  'COPY D:\DATA.BIN C:\DATA.BIN' >"$scenario/AFTER.BAT"
rig_boot "$scenario" "$work/out" --cd secondary-master --cd-image "$work/cd.iso"

out=$work/out
screen=$(text "$out/console2.log")
line=$(grep -o 'Resident size: [0-9]* bytes (code and data [0-9]*, 1 buffers of 2048 bytes)' \
  <<<"$screen" | head -n 1 || true)
[ -n "$line" ] || fail "no /V line for /M:1: $(grep -o 'Resident size: [^)]*)' <<<"$screen" || true)"
size=$(sed -n 's/^Resident size: \([0-9]*\) bytes (code and data \([0-9]*\),.*/\1 \2/p' <<<"$line")
read -r bytes code <<<"${size:-0 0}"
[ "$bytes" -eq $((code + 2048)) ] && [ "$bytes" -lt 65536 ] ||
  fail "/V: $bytes bytes, code and data $code"
! grep -q 'Out of memory' <<<"$screen" || fail "the shell ran out of memory after CORELCDX"
block=$(text "$out/C/MEM.TXT" | sed -n 's/^block [0-9A-F]* owner [0-9A-F]* bytes \([0-9]*\) name CORELCDX$/\1/p')
# MEMCHAIN counts the block's 16-byte header in.
[ -n "$block" ] && [ "$block" -ge $((bytes + 16)) ] && [ "$block" -lt $((bytes + 32)) ] ||
  fail "the memory chain's CORELCDX block: '${block}' bytes, /V: $bytes"
grep -q 'DATA *BIN *5,000' <<<"$(text "$out/C/DIR.TXT")" || fail "DIR D:\\ does not list DATA.BIN"
cmp -s "$work/cd/DATA.BIN" "$out/C/DATA.BIN" || fail "DATA.BIN did not copy byte for byte"
echo "CORELCDX /M:1: $bytes bytes resident (memory chain: $block)"
exit "$failed"
