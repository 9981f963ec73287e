// The processor check every DOS binary makes with its first instructions,
// before any 32-bit instruction (the rest is built for the 80386: on an
// 8086 its operand-size prefix 66h decodes as a jump, on an 80286 as an
// invalid opcode).
//
// The flags register tells them apart in real mode: an 8086, 8088 or 80186
// keeps bits 12-15 set whatever is written to them; an 80286 keeps them
// clear; an 80386 or later takes what is written. ZK_CPU_CHECK is asm text
// for the .code16 entries that uses only 8086 instructions and AX and CX,
// leaves the flags as it found them and jumps to zk_cpu_too_old (CX then
// holds the caller's flags) on an older processor.
//
// ZK_FAKE_CPU=86 or 286 builds the check against the flags such a
// processor gives (the two reads of the flags replaced by its values), so
// the tests can show the refusal on the 386 or later that runs them.
#pragma once

#define ZK_CPU_READ_FLAGS "    pushfw\n    popw %ax\n"
#if defined(ZK_FAKE_CPU) && ZK_FAKE_CPU == 86
// Bits 12-15 stay set after the write of zeros.
#define ZK_CPU_READ_CLEARED "    movw $0xF002, %ax\n"
#define ZK_CPU_READ_SET ZK_CPU_READ_FLAGS
#elif defined(ZK_FAKE_CPU) && ZK_FAKE_CPU == 286
// Bits 12-15 stay clear after the write of ones.
#define ZK_CPU_READ_CLEARED ZK_CPU_READ_FLAGS
#define ZK_CPU_READ_SET "    movw $0x0002, %ax\n"
#else
#define ZK_CPU_READ_CLEARED ZK_CPU_READ_FLAGS
#define ZK_CPU_READ_SET ZK_CPU_READ_FLAGS
#endif

// clang-format off
#define ZK_CPU_CHECK                                                         \
    "    .set ZK_FLAGS_TOP_BITS, 0xF000\n"                                   \
    "    .set ZK_FLAGS_LOW_BITS, 0x0FFF\n"                                   \
    "    pushfw\n"                                                           \
    "    popw %cx\n"                                                         \
    "    movw %cx, %ax\n"                                                    \
    "    andw $ZK_FLAGS_LOW_BITS, %ax\n"                                     \
    "    pushw %ax\n"                                                        \
    "    popfw\n"                                                            \
    ZK_CPU_READ_CLEARED                                                      \
    "    andw $ZK_FLAGS_TOP_BITS, %ax\n"                                     \
    "    cmpw $ZK_FLAGS_TOP_BITS, %ax\n"                                     \
    "    je zk_cpu_too_old\n"                                                \
    "    movw %cx, %ax\n"                                                    \
    "    orw $ZK_FLAGS_TOP_BITS, %ax\n"                                      \
    "    pushw %ax\n"                                                        \
    "    popfw\n"                                                            \
    ZK_CPU_READ_SET                                                          \
    "    pushw %cx\n"                                                        \
    "    popfw\n"                                                            \
    "    testw $ZK_FLAGS_TOP_BITS, %ax\n"                                    \
    "    jz zk_cpu_too_old\n"
// clang-format on
