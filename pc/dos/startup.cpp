// The first code of the .COM file, at offset 100h: checks that the memory
// DOS gave us holds the image, its BSS and the stack, moves the stack to the
// top of that area, clears the BSS, gives the rest of memory back to DOS
// (so that the command interpreter can be executed), then calls main and
// ends the process with its result.
//
// zk_memory_paragraphs, zk_stack_top and the BSS bounds come from the
// linker script.
asm(R"(
    .pushsection .startup, "ax", @progbits
    .code16
    .globl _start
_start:
    cld
    movw %cs, %ax
    addw $zk_memory_paragraphs, %ax
    jc zk_no_memory
    cmpw 0x0002, %ax
    ja zk_no_memory
    movl $zk_stack_top, %esp
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorw %ax, %ax
    rep stosb
    movw $zk_memory_paragraphs, %bx
    movb $0x4A, %ah
    int $0x21
    calll zk_prepare_main
    pushl %eax
    pushl $1
    calll main
    movb $0x4C, %ah
    int $0x21
zk_no_memory:
    movw $zk_no_memory_text, %dx
    movb $0x09, %ah
    int $0x21
    movw $0x4C01, %ax
    int $0x21
zk_no_memory_text:
    .ascii "Not enough memory\r\n$"
    .code16gcc
    .popsection
)");
