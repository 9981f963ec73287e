// The first bytes of ZKCD_DRV.SYS and its two entries: the device header
// DOS links into its chain, the strategy entry that keeps the request's
// address, and the interrupt entry that answers it on a stack of our own
// (DOS calls a driver on a small stack of its own, and the core is compiled
// for SS = DS = ES = CS).
//
// INIT, the first call and the deepest, runs on a larger stack in INIT's
// part of the image; every later request on the resident one. Before its
// first 32-bit instruction INIT checks the processor (pc/dos/cpu_check.h):
// on one older than the 80386 the driver prints one line and answers INIT
// as a refusal, so DOS drops it and the boot goes on.
//
// DOS loads only the file's bytes: at the first call (INIT) the BSS behind
// them is cleared and the core is told where the image lies
// (zk_attach_driver), before any other core code runs. zk_resident_end, the
// BSS bounds and the stack tops come from the linker script. The request's
// address goes to the core in EAX and on the stack, so the call holds with
// register arguments (as the driver is built) and without.
#include "driver/driver.h"
#include "pc/dos/cpu_check.h"
#include "pc/dos/real_mode.h"

extern "C" {
extern dosabi::device_header zk_device_header;
extern uint8_t zk_resident_end[];
void zk_attach_driver();
void zk_handle_request(pc::far_address request);
}

asm(R"(
    .set ATTRIBUTES, 0xC800
    .set DOS, 0x21
    .set DOS_PRINT_STRING, 0x09
    .set INIT_UNITS, 13
    .set INIT_END_OFFSET, 14
    .set INIT_END_SEGMENT, 16
    .set INIT_COMMAND_LINE, 18
    .set INIT_MESSAGE_FLAG, 23
    .set REQUEST_STATUS, 3
    .set STATUS_REFUSED, 0x810C
    .set NO_NEXT, 0xFFFFFFFF

    .pushsection .device_header, "aw", @progbits
    .globl zk_device_header
zk_device_header:
    .long NO_NEXT
    .word ATTRIBUTES
    .word zk_strategy
    .word zk_interrupt
    .ascii "ZKCD_DRV"
    .word 0
    .byte 0
    .byte 1
    .popsection

    .pushsection .data.zk_entries, "aw", @progbits
    .balign 4
zk_request:
    .long 0
zk_saved_esp:
    .long 0
zk_saved_ss:
    .word 0
zk_bss_cleared:
    .word 0
    .balign 4
zk_entry_stack:
    .long zk_init_stack_top
    .popsection

    .pushsection .text.zk_entries, "ax", @progbits
    .code16
zk_strategy:
    movw %bx, %cs:zk_request
    movw %es, %cs:zk_request+2
    lret

zk_interrupt:
    pushw %ds
    pushw %es
    cmpw $0, %cs:zk_bss_cleared
    jne zk_cpu_checked
    jmp zk_cpu_check
zk_cpu_checked:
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
    cmpw $0, zk_bss_cleared
    jne 1f
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    movw $1, zk_bss_cleared
    calll zk_attach_driver
1:
    movl zk_request, %eax
    pushl %eax
    calll zk_handle_request
    cli
    movl $zk_stack_top, zk_entry_stack
    movw zk_saved_ss, %ss
    movl zk_saved_esp, %esp
    popfw
    popal
    popw %es
    popw %ds
    lret
    .code16gcc
    .popsection

# The check before INIT's first 32-bit instruction, in INIT's part of the
# image (DOS takes it back). Only 8086 instructions, short jumps within it.
    .pushsection .text.init.zk_cpu_check, "ax", @progbits
    .code16
zk_cpu_check:
    pushw %ax
    pushw %cx
)" ZK_CPU_CHECK R"(
    popw %cx
    popw %ax
    jmp zk_cpu_checked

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

// Before the first request (INIT): runs from INIT's part of the image,
// which DOS takes back afterwards.
[[gnu::section(".text.init.zk_attach")]] void zk_attach_driver() {
    const uint16_t segment = pc_dos::program_segment();
    driver::attach_image({&zk_device_header,
                          pc::make_far_address(segment, pc_dos::offset_of(&zk_device_header)),
                          pc::make_far_address(segment, pc_dos::offset_of(zk_resident_end))});
}

void zk_handle_request(pc::far_address request) {
    driver::handle_request(request);
}
