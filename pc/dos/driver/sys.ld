/* ZKCD_DRV.SYS: a DOS device driver in one segment, loaded at offset 0.
   What stays resident comes first: the device header and the two entries,
   then the code and data of every request, chosen by section name: the
   driver core (namespace driver), the atapi library, the BIOS tick count,
   the machine layer's ports, vectors and conventional-memory copies, the
   console's clocks the library's waits keep, and the compiler's memory
   routines; then the BSS, the driver's own stack and the table of units.
   INIT tells DOS that the driver ends there (zk_resident_end), less the
   units it did not find. Everything else is INIT's part and lies behind
   it, with INIT's own stack: DOS takes that memory back after INIT, which
   never runs again.

   An input section goes to the first output section whose pattern it
   matches, so INIT's code that a resident pattern would also take is named
   first (.init_named, placed at the end): the driver's INIT (namespace
   driver::init) and attach_image, the library's probe of a position and
   the atapi operations only the search for the drives uses (every request
   binds the library to its unit's channel, so open_channel stays), and the
   console output of INIT's lines.

   The link fails when resident code refers to INIT's part; the entries
   (.head) are the one exception, as the first request, INIT, starts there
   (the processor check, then zk_init_request). What INIT hands the entry
   at run time for every later request (zk_handle_request) is resident by
   its section's name (.text.zk_resident*): no resident reference shows
   it to the check. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(zk_device_header)

/* Every request after INIT: its deepest path (IOCTL input of the audio
   status, down to the drive command's data block) takes 416 bytes (the
   call graph of gcc -fcallgraph-info=su over the whole driver), the
   entry of our own hardware interrupt about 60 more; the rest, 260 bytes,
   is for the BIOS's and other programs' interrupt handlers that run on
   this stack. */
ZK_STACK_SIZE = 0x2E0;  /* 736 */
ZK_INIT_STACK_SIZE = 0x800;  /* INIT: the search for the drive goes deepest */
ZK_SEGMENT_LIMIT = 0xFFF0;
/* ZK_RESIDENT_LIMIT, the most the driver may keep in memory after INIT,
   comes from the build (--defsym). */

SECTIONS
{
    .init_named zk_init_rest_end : {
        *(.text.zk_init*)
        *(.text._ZN6driver4init* .rodata._ZN6driver4init* .data._ZN6driver4init*)
        *(.bss._ZN6driver4init* .text._ZZN6driver4init* .rodata._ZZN6driver4init*)
        *(.text._ZN6driver12attach_image*)
        *(.text._ZN5atapi14probe_position* .text._ZN5atapi14device_answers*)
        *(.text._ZN5atapi11holds_cdrom* .text._ZN5atapi12_GLOBAL__N_116clear_reply_area*)
        *(.text._ZN5atapi12_GLOBAL__N_119identify_is_aborted*)
        *(.text._ZN5atapi12_GLOBAL__N_111is_floating*)
        *(.text._ZN5atapi14read_task_file*)
        *(.text._ZN5atapi7inquiry* .text._ZN5atapi15test_unit_ready*)
        *(.text._ZN5atapi21check_atapi_signature*)
        *(.text._ZN5atapi13select_device* .text._ZN5atapi13select_master*)
        *(.text._ZN5atapi12_GLOBAL__N_19copy_text*)
        *(.text._ZN2pc12write_stdout* .text._ZN2pc17dos_direct_output*)
        . = ALIGN(16);
        . += ZK_INIT_STACK_SIZE;
        zk_init_stack_top = .;
        zk_init_end = .;
    }
    .head 0 : {
        KEEP(*(.device_header))
        KEEP(*(.text.zk_resident_entries))
        *(.data.zk_resident_entries)
    }
    .resident : {
        *(.text.zk_resident*)
        *(.text._ZN6driver* .text._ZZN6driver* .text._ZNK6driver*)
        *(.rodata._ZN6driver* .rodata._ZZN6driver* .data._ZN6driver* .data._ZZN6driver*)
        *(.text._ZN5atapi* .text._ZZN5atapi* .text._ZNK5atapi*)
        *(.rodata._ZN5atapi* .rodata._ZZN5atapi* .data._ZN5atapi* .data._ZZN5atapi*)
        *(.text._ZN8pc_ticks* .text._ZN2pc* .text.zk_irq* .text._ZN6dosabi*)
        *(.text._ZN7console*clock* .text._ZN7console*elapsed_ms*)
        *(.text._ZN7console*le16* .text._ZN7console*le32*)
        *(.text.memcpy .text.memmove .text.memset .text.memcmp)
    }
    /* Not in the file's sections, but inside the image: the file's gap
       before INIT's part holds its zeros. */
    .resident_bss (NOLOAD) : {
        *(.bss._ZN6driver* .bss._ZZN6driver* .bss._ZN5atapi* .bss._ZZN5atapi*)
        *(.bss._ZN8pc_ticks* .bss.zk_irq* .bss._ZN7console*)
    }
    .stack (NOLOAD) : ALIGN(16) {
        . += ZK_STACK_SIZE;
        zk_stack_top = .;
    }
    /* The unit table ends the resident part: INIT gives back the units it
       did not find. */
    .units (NOLOAD) : {
        *(.bss.zk_resident_units)
    }
    zk_resident_end = .;
    .init_rest zk_resident_end : {
        *(.text .text.*)
        *(.rodata .rodata.*)
        *(.data .data.*)
        *(.bss .bss.* COMMON)
        zk_init_rest_end = .;
    }
    .init_array : {
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
    }
    /DISCARD/ : {
        *(.comment)
        *(.note*)
        *(.eh_frame*)
        *(.got*)
        *(.rel*)
    }
}

NOCROSSREFS_TO(.init_named .resident .resident_bss .units)
NOCROSSREFS_TO(.init_rest .resident .resident_bss .units)

ASSERT(zk_device_header == 0, "the device header must be the first byte of the driver")
ASSERT(zk_strategy == 22, "the strategy entry must follow the 22 bytes of the device header")
ASSERT(SIZEOF(.units) > 0, "the unit table must end the resident part")
ASSERT(__init_array_start == __init_array_end, "DOS runs no static constructors for a driver")
ASSERT(zk_resident_end <= ZK_RESIDENT_LIMIT, "the resident part is larger than its limit")
ASSERT(zk_init_end <= ZK_SEGMENT_LIMIT, "the driver does not fit in the 64 KB segment")
