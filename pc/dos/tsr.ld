/* A resident .COM (CORELCDX.COM): the startup's jump, then everything that stays in
   memory after the program ends resident, then the part that only installs
   it. What is resident is chosen by section name: our own asm entries
   (zk_resident_*), the extension's resident namespace (cdx), the DOS
   interface's far-field accessors and 8.3 names (dosabi) it shares with
   the installing part, the machine
   layer's conventional-memory, driver and critical error calls, the one
   console helper the resident code shares, and the compiler's memory
   routines. The link fails
   when resident code refers to anything of the installing part. */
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
    .startup : { KEEP(*(.startup)) }
    .resident : {
        *(.text.zk_resident* .rodata.zk_resident* .data.zk_resident*)
        *(.text._ZN3cdx* .text._ZZN3cdx* .text._ZNK3cdx* .text._ZN6dosabi*far_*)
        *dosabi/dos_names.cpp.o(.text .text.* .rodata .rodata.*)
        *(.rodata._ZN3cdx* .rodata._ZZN3cdx* .data._ZN3cdx*)
        *(.text._ZN2pc*far* .text._ZN2pc18call_device_driver*)
        *(.text._ZN2pc27call_critical_error_handler*)
        *(.text._ZN7console14to_upper_ascii*)
        *(.text.memcpy .text.memmove .text.memset .text.memcmp)
    }
    /* Not in the file's sections, but inside the image: the binary's gap
       before the installing part holds its zeros. */
    .resident_bss (NOLOAD) : {
        *(.bss.zk_resident* .bss._ZN3cdx* .bss._ZZN3cdx*)
        . = ALIGN(16);
        zk_resident_end = .;
    }
    .text : {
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

NOCROSSREFS_TO(.text .resident .resident_bss)
NOCROSSREFS_TO(.rodata .resident .resident_bss)
NOCROSSREFS_TO(.data .resident .resident_bss)
NOCROSSREFS_TO(.bss .resident .resident_bss)
NOCROSSREFS_TO(.init_array .resident .resident_bss)

ASSERT(_start == 0x100, "the startup code must be the first byte of the .COM file")
ASSERT(__init_array_start == __init_array_end, "the resident part runs no static constructors")
ASSERT(zk_stack_top <= ZK_SEGMENT_LIMIT, "image, BSS and stack do not fit in the 64 KB segment")
ASSERT(zk_image_end - 0x100 <= ZK_FILE_LIMIT, "the .COM file is larger than its limit")
