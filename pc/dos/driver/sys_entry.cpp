// The first bytes of ZKCD_DRV.SYS and its two entries: the device header
// DOS links into its chain, the strategy entry that keeps the request's
// address, and the interrupt entry that answers it on a stack of our own
// (DOS calls a driver on a small stack of its own, and the core is compiled
// for SS = DS = ES = CS).
//
// The header itself comes from the driver (driver/zkcd_drv_entry.cpp: the
// core's header with the offsets of these two entries, which follow it: the
// strategy entry at its end, the interrupt entry ZK_STRATEGY_BYTES later;
// the assembler and the link check both places), as do the two request
// handlers the entry calls (sys_entry.h).
//
// INIT, the first call and the deepest, runs on a larger stack in INIT's
// part of the image; every later request on the resident one. Before its
// first 32-bit instruction the first call checks the processor
// (pc/dos/cpu_check.h): on one older than the 80386 the driver prints one
// line and answers INIT as a refusal, so DOS drops it and the boot goes on.
// The first request goes to zk_init_request (INIT's part), which binds the
// core to the image; it leaves the entry the resident handler and stack for
// every later one. The resident BSS lies in the file, as zeros, before
// INIT's part: DOS loads it with the rest. The request's address goes to
// the core in EAX and on the stack, so the call holds with register
// arguments (as the driver is built) and without.
#include "pc/dos/driver/sys_entry.h"
#include "pc/dos/cpu_check.h"

#define ZK_TEXT(value) ZK_TEXT_OF(value)
#define ZK_TEXT_OF(value) #value

asm(R"(
    .set DOS, 0x21
    .set DOS_PRINT_STRING, 0x09
    .set INIT_UNITS, 13
    .set INIT_END_OFFSET, 14
    .set INIT_END_SEGMENT, 16
    .set INIT_COMMAND_LINE, 18
    .set INIT_MESSAGE_FLAG, 23
    .set REQUEST_STATUS, 3
    .set STATUS_REFUSED, 0x810C

    .pushsection .data.zk_resident_entries, "aw", @progbits
    .balign 4
zk_request:
    .long 0
zk_saved_esp:
    .long 0
    .globl zk_entry_stack
zk_entry_stack:
    .long zk_init_stack_top
    .globl zk_request_handler
zk_request_handler:
    .long zk_init_request
zk_saved_ss:
    .word 0
zk_cpu_checked:
    .byte 0
    .popsection

    .pushsection .text.zk_resident_entries, "ax", @progbits
    .code16
    .globl zk_strategy
zk_strategy:
    movw %bx, %cs:zk_request
    movw %es, %cs:zk_request+2
    lret
    .org )" ZK_TEXT(ZK_STRATEGY_BYTES) R"(
    .globl zk_interrupt
zk_interrupt:
    pushw %ds
    pushw %es
    cmpb $0, %cs:zk_cpu_checked
    jne zk_serve
    jmp zk_cpu_check
zk_serve:
    pushal
    pushfw
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    cld
    movw %ss, zk_saved_ss
    movl %esp, zk_saved_esp
    cli
    movw %ax, %ss
    movl zk_entry_stack, %esp
    sti
    movl zk_request, %eax
    pushl %eax
    calll *zk_request_handler
    cli
    movw zk_saved_ss, %ss
    movl zk_saved_esp, %esp
    popfw
    popal
    popw %es
    popw %ds
    lret
    .code16gcc
    .popsection

# The check before the first 32-bit instruction, in INIT's part of the
# image (DOS takes it back). Only 8086 instructions, short jumps within it.
    .pushsection .text.zk_init_cpu_check, "ax", @progbits
    .code16
zk_cpu_check:
    pushw %ax
    pushw %cx
)" ZK_CPU_CHECK R"(
    popw %cx
    popw %ax
    movb $1, %cs:zk_cpu_checked
    jmp zk_serve

# On an 8086 or 80286: the line, then INIT answered as a refusal (general
# failure, no units, the first free byte the header's own).
zk_cpu_too_old:
    pushw %cx
    popfw
    pushw %dx
    pushw %bx
    pushw %cs
    popw %ds
    movw $zk_cpu_text, %dx
    movb $DOS_PRINT_STRING, %ah
    int $DOS
    lesw %cs:zk_request, %bx
    movb $0, %es:INIT_UNITS(%bx)
    movw $0, %es:INIT_END_OFFSET(%bx)
    movw %cs, %es:INIT_END_SEGMENT(%bx)
    movw $0, %es:INIT_COMMAND_LINE(%bx)
    movw $0, %es:INIT_COMMAND_LINE+2(%bx)
    movw $0, %es:INIT_MESSAGE_FLAG(%bx)
    movw $STATUS_REFUSED, %es:REQUEST_STATUS(%bx)
    popw %bx
    popw %dx
    popw %cx
    popw %ax
    popw %es
    popw %ds
    lret
zk_cpu_text:
    .ascii "ZKCD_DRV: requires an 80386 or later, driver not loaded\r\n$"
    .code16gcc
    .popsection
)");
