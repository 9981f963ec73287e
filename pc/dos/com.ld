/* Tiny-model .COM: one 64 KB segment that starts with the PSP. The file is
   the image from offset 100h (startup first), then BSS and the stack follow
   in memory. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

ZK_STACK_SIZE = 0x1800;
ZK_SEGMENT_LIMIT = 0xFFF0;
/* ZK_FILE_LIMIT, the most bytes the .COM file may have, comes from the
   build (--defsym) for a program with a size goal; without one the
   segment is the limit. */
PROVIDE(ZK_FILE_LIMIT = ZK_SEGMENT_LIMIT - 0x100);

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.startup))
        KEEP(*(.startup.body))
        *(.text.startup .text.startup.*)
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .init_array : {
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
    }
    .data : { *(.data .data.*) }
    zk_image_end = .;
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
    }
    .stack (NOLOAD) : ALIGN(16) {
        . += ZK_STACK_SIZE;
        zk_stack_top = .;
    }
    zk_memory_paragraphs = (zk_stack_top + 15) / 16;
    /DISCARD/ : {
        *(.comment)
        *(.note*)
        *(.eh_frame*)
        *(.got*)
        *(.rel*)
    }
}

ASSERT(_start == 0x100, "the startup code must be the first byte of the .COM file")
ASSERT(zk_stack_top <= ZK_SEGMENT_LIMIT, "image, BSS and stack do not fit in the 64 KB segment")
ASSERT(zk_image_end - 0x100 <= ZK_FILE_LIMIT, "the .COM file is larger than its limit")
