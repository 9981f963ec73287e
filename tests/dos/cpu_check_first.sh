#!/usr/bin/env bash
# The processor check must be the first code of every DOS binary and use
# 8086 instructions only: on an 8086 the operand-size prefix 66h decodes as
# a jump and 0Fh as POP CS; on an 80286 both are invalid opcodes. Reads the
# code from each .COM file's entry at 100h (through its jump to the check),
# and from the driver's interrupt
# entry through its jump to the check, up to the check's second conditional
# jump (the 80286 test), and fails on any 66h, 67h or 0Fh opcode byte there
# or on a check that is not found.
#   cpu_check_first.sh OBJDUMP DOS_DIR
set -euo pipefail
objdump=$1
dos_dir=$2
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The instructions from ADDRESS (hex, no 0x) of FILE, loaded at BASE, until
# the second conditional jump; each line "address bytes mnemonic".
check_code() {
  local file=$1 base=$2 start=$3
  # From the address on, so that the bytes before it (data among them)
  # cannot put the listing out of step with the instructions.
  "$objdump" -D -b binary -m i8086 --adjust-vma="$base" --start-address=0x"$start" "$file" \
    >"$work/listing"
  awk -F'\t' -v start="$start" '
      /^ *[0-9a-f]+:\t/ {
        address = $1; gsub(/[ :]/, "", address)
        if (address == start) { on = 1 }
        if (!on) { next }
        print address "\t" $2 "\t" $3
        if ($3 ~ /^j(e|z|ne|nz) /) { if (++jumps == 2) { exit } }
        if ($3 ~ /^jmp /) { exit }
      }' "$work/listing"
}

# Fails when a line's first byte is a 32-bit prefix or a two-byte opcode.
refuse_386_bytes() {
  local what=$1 code=$2
  if [ -z "$code" ]; then
    echo "FAIL: $what: no code found at the entry" >&2
    failed=1
    return
  fi
  if awk -F'\t' '{ split($2, b, " "); if (b[1] == "66" || b[1] == "67" || b[1] == "0f") { exit 1 } }' \
    <<<"$code"; then
    return
  fi
  echo "FAIL: $what: a 386 instruction before or in the processor check:" >&2
  echo "$code" >&2
  failed=1
}

# The check itself: both of its conditional jumps are there.
expect_check() {
  local what=$1 code=$2
  if [ "$(grep -c $'\tj[ez] ' <<<"$code")" != 2 ]; then
    echo "FAIL: $what: the processor check's two tests are not its first code:" >&2
    echo "$code" >&2
    failed=1
  fi
}

for com in "$dos_dir"/ZKINST.COM "$dos_dir"/UNHOOK.COM "$dos_dir"/ZKPROBE.COM \
  "$dos_dir"/CORELCDX.COM "$dos_dir"/ZKPLAY.COM; do
  [ -f "$com" ] || continue
  code=$(check_code "$com" 0x100 100)
  refuse_386_bytes "$(basename "$com")" "$code"
  # The entry may be a jump to the check (a resident program keeps only
  # the jump in memory); the check is then read where it leads.
  target=$(sed -n '1s/.*\tjmp *0x\([0-9a-f]*\).*/\1/p' <<<"$code")
  if [ -n "$target" ]; then
    code=$(check_code "$com" 0x100 "$target")
    refuse_386_bytes "$(basename "$com") after its jump" "$code"
  fi
  expect_check "$(basename "$com")" "$code"
done

# The driver: the interrupt entry's offset is the header's word at 8.
driver=$dos_dir/ZKCD_DRV.SYS
entry=$(od -An -tx2 -j 8 -N 2 "$driver" | tr -d ' ' | sed 's/^0*//')
entry_code=$(check_code "$driver" 0 "$entry")
refuse_386_bytes "ZKCD_DRV.SYS interrupt entry" "$entry_code"
target=$(tail -n 1 <<<"$entry_code" | sed -n 's/.*jmp *0x\([0-9a-f]*\).*/\1/p')
check=$(check_code "$driver" 0 "$target")
refuse_386_bytes "ZKCD_DRV.SYS processor check" "$check"
expect_check "ZKCD_DRV.SYS" "$check"
[ $failed = 1 ] || echo "every binary's first code is the 8086-safe processor check"
exit $failed
