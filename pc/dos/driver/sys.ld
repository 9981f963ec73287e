/* ZKCD_DRV.SYS: a DOS device driver in one segment, loaded at offset 0. The
   file is the image from the device header on; BSS and the driver's own
   stack follow in memory and stay resident with it. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(zk_device_header)

ZK_STACK_SIZE = 0x800;
ZK_SEGMENT_LIMIT = 0xFFF0;

SECTIONS
{
    . = 0;
    .text : {
        KEEP(*(.device_header))
        KEEP(*(.text.zk_entries))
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
    zk_resident_end = .;
    /DISCARD/ : {
        *(.comment)
        *(.note*)
        *(.eh_frame*)
        *(.got*)
        *(.rel*)
    }
}

ASSERT(zk_device_header == 0, "the device header must be the first byte of the driver")
ASSERT(__init_array_start == __init_array_end, "DOS runs no static constructors for a driver")
ASSERT(zk_resident_end <= ZK_SEGMENT_LIMIT, "image, BSS and stack do not fit in the 64 KB segment")
