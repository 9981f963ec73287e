/* The bare test kernel: loaded at 1 MiB by QEMU's multiboot loader, the
   multiboot header first so it lies in the first 8 KiB. */
ENTRY(bare_entry)

SECTIONS
{
    . = 1M;
    .text : {
        KEEP(*(.multiboot))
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
    .bss : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
    }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}

ASSERT(ADDR(.text) == 0x100000, "the multiboot header must open the image")
