// The first code of the .COM file, at offset 100h, a jump to the rest
// (which a resident program's link script puts in its installing part, so
// that only the jump stays resident): checks that the
// processor is an 80386 or later (pc/dos/cpu_check.h; else one line and
// exit code 1), checks that the memory
// DOS gave us holds the image, its BSS and the stack, moves the stack to the
// top of that area, clears the BSS, gives the rest of memory back to DOS
// (so that the command interpreter can be executed), then calls main and
// ends the process with its result.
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

    .pushsection .startup, "ax", @progbits
    .code16
    .globl _start
_start:
    jmp zk_start
    .popsection

    .pushsection .startup.body, "ax", @progbits
zk_start:
)" ZK_CPU_CHECK R"(
    cld
    movw %cs, %ax
    addw $zk_memory_paragraphs, %ax
    jc zk_no_memory
    cmpw PSP_MEMORY_TOP, %ax
    ja zk_no_memory
    movl $zk_stack_top, %esp
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorw %ax, %ax
    rep stosb
    movw $zk_memory_paragraphs, %bx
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
zk_cpu_too_old:
    movw $zk_cpu_text, %dx
    movb $DOS_PRINT_STRING, %ah
    int $DOS
    movb $EXIT_OLD_CPU, %al
    movb $DOS_TERMINATE, %ah
    int $DOS
zk_cpu_text:
    .ascii "This program requires an 80386 or later.\r\n$"
    .code16gcc
    .popsection
)");
