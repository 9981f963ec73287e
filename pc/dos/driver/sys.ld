/* ZKCD_DRV.SYS: a DOS device driver in one segment, loaded at offset 0.
   What stays resident comes first: the device header, the code and data of
   every request, the BSS and the driver's own stack; INIT tells DOS that
   the driver ends there (zk_resident_end). INIT's own code and data follow
   from ZK_INIT_START, in the file only: DOS takes that memory back after
   INIT, which never runs again.

   The INIT part is named first, since an input section goes to the first
   output section whose pattern it matches: the whole of the command-line
   parser, INIT and the library's probe, and the atapi operations only the
   search for the drives uses (every request binds the library to its
   unit's channel, so open_channel stays), the console output of INIT's line, and what
   runs before INIT (.text.init.*, attach_image), and INIT's own stack. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(zk_device_header)

/* Every request after INIT: its deepest path (an IOCTL that reads the
   drive's capacity) takes about 370 bytes (gcc -fstack-usage); the rest is
   for the hardware interrupts taken on this stack. */
ZK_STACK_SIZE = 0x2E0;  /* 736 */
ZK_INIT_STACK_SIZE = 0x800;  /* INIT: the search for the drive goes deepest */
ZK_INIT_START = 0x3000;
ZK_SEGMENT_LIMIT = 0xFFF0;

SECTIONS
{
    .init_only ZK_INIT_START : {
        zk_init_only_start = .;
        *driver/init.cpp.o(.text .text.* .rodata .rodata.* .data .data.* .bss .bss.*)
        *driver/options.cpp.o(.text .text.* .rodata .rodata.* .data .data.* .bss .bss.*)
        *atapi/probe.cpp.o(.text .text.* .rodata .rodata.* .data .data.* .bss .bss.*)
        *(.text._ZN5atapi14read_task_file*)
        *(.text._ZN5atapi7inquiry* .text._ZN5atapi15test_unit_ready*)
        *(.text._ZN5atapi21check_atapi_signature*)
        *(.text._ZN5atapi13select_device* .text._ZN5atapi13select_master*)
        *(.text._ZN5atapi12_GLOBAL__N_19copy_text*)
        *(.text._ZN2pc17dos_direct_output*)
        *(.text._ZN6driver12attach_image* .text.init.*)
        . = ALIGN(16);
        . += ZK_INIT_STACK_SIZE;
        zk_init_stack_top = .;
        zk_init_only_end = .;
    }
    .text 0 : {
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
ASSERT(zk_resident_end <= ZK_INIT_START, "the resident part runs into INIT's: raise ZK_INIT_START")
ASSERT(zk_init_only_end <= ZK_SEGMENT_LIMIT, "the driver does not fit in the 64 KB segment")
