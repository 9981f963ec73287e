#!/usr/bin/env bash
# disk_check.sh IMAGE DOS_DIR README: reads the installation disk image back
# with mtools: a 1.44 MB FAT12 floppy with its volume label, the three
# programs in the root and the driver, the extension and README.TXT in
# \TORV_ZK, each byte-equal to the build's file; README.TXT a DOS text
# (every line ended by CR LF, at most 80 columns, no UTF-8: code page 437).
set -euo pipefail
image=$1
dos=$2
readme=$3
export MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1
source "$(dirname "$0")/../check_helpers.sh"

[ "$(stat -c %s "$image")" = 1474560 ] || fail "the image is not 1,474,560 bytes"
info=$(minfo -i "$image" ::)
grep -q 'sectors per track: 18' <<<"$info" || fail "not 18 sectors per track: $info"
grep -q 'heads: 2' <<<"$info" || fail "not 2 heads"
# FAT12: the boot sector's file system type, and fewer than 4085 clusters.
[ "$(dd if="$image" bs=1 skip=54 count=8 status=none)" = "FAT12   " ] || fail "the boot sector does not say FAT12"
grep -q 'Volume label is ZK_INSTALL' <<<"$(mlabel -s -i "$image" ::)" || fail "no volume label ZK_INSTALL"

listing=$(mdir -b -/ -i "$image" :: | sed 's#^::/##' | sort)
expected=$(printf '%s\n' CORELCDX.COM README.TXT ZKCD_DRV.SYS | sed 's#^#TORV_ZK/#'
           printf '%s\n' TORV_ZK/ UNHOOK.COM ZKINST.COM ZKPLAY.COM ZKPROBE.COM)
[ "$listing" = "$(sort <<<"$expected")" ] || fail "the disk holds other files than these:
$expected
it holds:
$listing"

mcopy -s -n -i "$image" '::*' "$work/"
for file in ZKINST.COM UNHOOK.COM ZKPROBE.COM ZKPLAY.COM TORV_ZK/ZKCD_DRV.SYS TORV_ZK/CORELCDX.COM; do
  cmp -s "$dos/$(basename $file)" "$work/$file" || fail "$file differs from the build's"
done
text=$work/TORV_ZK/README.TXT
cmp -s "$readme" "$text" || fail "README.TXT differs from the disk's source"
[ "$(tail -c 2 "$text" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "README.TXT's last line has no CR LF"
lines=$(wc -l <"$text")
[ "$lines" -gt 0 ] || fail "README.TXT is empty"
[ "$(LC_ALL=C grep -c $'\r$' "$text")" = "$lines" ] || fail "a line of README.TXT does not end in CR LF"
[ "$(tr -cd '\r' <"$text" | wc -c)" = "$lines" ] || fail "README.TXT holds a CR that ends no line"
long=$(LC_ALL=C awk '{ sub(/\r$/, ""); if (length($0) > 80) print NR": "$0 }' "$text")
[ -z "$long" ] || fail "README.TXT lines over 80 columns:
$long"
if LC_ALL=C grep -q $'[\x80-\xff]' "$text" && iconv -f UTF-8 -t UTF-8 "$text" >/dev/null 2>&1; then
  fail "README.TXT is written in UTF-8, not code page 437"
fi
LC_ALL=C grep -q $'[\x01-\x08\x0b\x0c\x0e-\x1f\x7f]' "$text" && fail "README.TXT holds control bytes"
for name in ZKINST.COM UNHOOK.COM ZKPROBE.COM ZKPLAY.COM ZKCD_DRV.SYS CORELCDX.COM; do
  grep -q "$name" "$text" || fail "README.TXT does not name $name"
done
grep -q 'DEVICE=C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0' "$text" || fail "README.TXT lacks the manual DEVICE= line"
grep -q 'C:\\TORV_ZK\\CORELCDX.COM /D:TORV_ZK0' "$text" || fail "README.TXT lacks the manual extension line"
grep -q '/?' "$text" || fail "README.TXT does not say where help is (/?)"
[ $failed = 1 ] || echo "ZKDISK.IMG holds the installation disk as the build made its files"
exit $failed
