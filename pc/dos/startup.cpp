// The first code of the .COM file, at offset 100h, a jump to the rest
// (which a resident program's link script puts in its installing part, so
// that only the jump stays resident): checks that the
// processor is an 80386 or later (pc/dos/cpu_check.h; else one line and
// exit code 1), checks that the memory
// DOS gave us holds the image, its BSS and the stack, moves the stack to the
// top of that area, clears the BSS, the stack and the rest of the block it
// keeps, gives the rest of memory back to DOS (so that the command
// interpreter can be executed), then calls main and ends the process with
// its result.
//
// Why the stack is cleared too, and the block kept to a 4 KB boundary of
// memory: an emulator that translates code (QEMU without KVM) keeps every
// write to a 4 KB page on a slow path while that page holds translated code,
// and the stack is written at every call. On FreeDOS under QEMU the code of
// an earlier program left in the stack's pages made zkinst's line work ten
// times slower, and the interpreter it starts, loaded right after its block
// in the same page, two to four times. One pass over the block at start
// overwrites what was left there, and a block that ends on a page boundary
// shares no page with the programs it starts. When DOS gave too little
// memory for the rounding, the block is kept to its exact size.
//
// zk_memory_paragraphs, zk_stack_top and the BSS bounds come from the
// linker script. main's two arguments are on the stack and in EAX and EDX
// too, so that a program built with register arguments (-mregparm=3)
// finds them as well.
#include "pc/dos/cpu_check.h"

asm(R"(
    .set EXIT_OLD_CPU, 1
    .set PSP_MEMORY_TOP, 0x02
    .set DOS, 0x21
    .set DOS_PRINT_STRING, 0x09
    .set DOS_RESIZE_BLOCK, 0x4A
    .set DOS_TERMINATE, 0x4C
    .set EXIT_NO_MEMORY, 1
    .set ARGC, 1
    .set PAGE_PARAGRAPHS, 0x100
    .set SEGMENT_PARAGRAPHS, 0x1000
    .set PARAGRAPH_SHIFT, 4

    .pushsection .startup, "ax", @progbits
    .code16
    .globl _start
_start:
    jmp zk_start
    .popsection

    .pushsection .startup.body, "ax", @progbits
zk_start:
)" ZK_CPU_CHECK R"(
    jmp zk_cpu_ok
    # Beside the check: an 8086 knows only conditional jumps of 127 bytes.
zk_cpu_too_old:
    movw $zk_cpu_text, %dx
    movb $DOS_PRINT_STRING, %ah
    int $DOS
    movb $EXIT_OLD_CPU, %al
    movb $DOS_TERMINATE, %ah
    int $DOS
zk_cpu_text:
    .ascii "This program requires an 80386 or later.\r\n$"
zk_cpu_ok:
    cld
    movw %cs, %ax
    addw $zk_memory_paragraphs, %ax
    jc zk_no_memory
    cmpw PSP_MEMORY_TOP, %ax
    ja zk_no_memory
    movl $zk_stack_top, %esp
    movw %cs, %ax
    addw $zk_memory_paragraphs + PAGE_PARAGRAPHS - 1, %ax
    jc zk_keep_exact
    andw $-PAGE_PARAGRAPHS, %ax
    cmpw PSP_MEMORY_TOP, %ax
    ja zk_keep_exact
    movw %cs, %bx
    negw %bx
    addw %ax, %bx
    jmp zk_clear
zk_keep_exact:
    movw $zk_memory_paragraphs, %bx
zk_clear:
    movw %bx, %cx
    cmpw $SEGMENT_PARAGRAPHS, %cx
    jb zk_clear_below_top
    xorw %cx, %cx
    jmp zk_clear_count
zk_clear_below_top:
    shlw $PARAGRAPH_SHIFT, %cx
zk_clear_count:
    movw $__bss_start, %di
    subw %di, %cx
    xorw %ax, %ax
    rep stosb
    movb $DOS_RESIZE_BLOCK, %ah
    int $DOS
    calll zk_prepare_main
    movl %eax, %edx
    pushl %eax
    pushl $ARGC
    movl $ARGC, %eax
    calll main
    movb $DOS_TERMINATE, %ah
    int $DOS
zk_no_memory:
    movw $zk_no_memory_text, %dx
    movb $DOS_PRINT_STRING, %ah
    int $DOS
    movb $EXIT_NO_MEMORY, %al
    movb $DOS_TERMINATE, %ah
    int $DOS
zk_no_memory_text:
    .ascii "Not enough memory\r\n$"
    .code16gcc
    .popsection
)");
