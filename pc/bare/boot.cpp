// Entry of the bare test kernel: the multiboot header, a flat GDT, a zeroed
// .bss, the interrupts and the clock set up, the static constructors, and
// the command line QEMU passes (-append) split into argc and argv for the
// test program's main.
#include <cstddef>
#include <cstdint>

#include "pc/bare/hardware.h"
#include "pc/bare/internal.h"
#include "pc/pc.h"

namespace {

constexpr uint32_t MULTIBOOT_LOADER_MAGIC = 0x2BADB002;  // in EAX at entry
constexpr uint32_t MULTIBOOT_INFO_CMDLINE = 0x04;        // flags bit 2

struct multiboot_info {
    uint32_t flags;
    uint32_t mem_lower;
    uint32_t mem_upper;
    uint32_t boot_device;
    uint32_t cmdline;  // physical address of a NUL-terminated text
};

constexpr size_t COMMAND_LINE_SIZE = 512;
constexpr int MAX_ARGUMENTS = 16;

char command_line[COMMAND_LINE_SIZE];
// The kernel's messages about a command line beyond these limits name them.
static_assert(COMMAND_LINE_SIZE == 512 && MAX_ARGUMENTS == 16);

}  // namespace

// The assembly below writes the selectors as numbers: GDT entry 1 is the
// code segment, entry 2 the data segment.
static_assert(pc_bare::CODE_SELECTOR == 0x08 && pc_bare::DATA_SELECTOR == 0x10);

// The multiboot header (magic, flags 3: page-aligned modules and memory
// information, checksum), the flat GDT and the entry. EAX holds the loader's
// magic and EBX the information block; both survive the .bss fill. The
// compiler takes the stack to be 16-byte aligned at every call, so each call
// below is made with ESP a multiple of 16 (the stack's top is one).
asm(R"(
    .section .multiboot, "a"
    .align 4
    .long 0x1BADB002, 3, -(0x1BADB002 + 3)

    .section .rodata
    .align 8
bare_gdt:
    .quad 0
    .quad 0x00CF9A000000FFFF
    .quad 0x00CF92000000FFFF
bare_gdt_descriptor:
    .word bare_gdt_descriptor - bare_gdt - 1
    .long bare_gdt

    .section .bss
    .align 16
bare_stack_bottom:
    .skip 65536
bare_stack_top:

    .text
    .global bare_entry
bare_entry:
    cli
    cld
    movl %eax, %esi
    movl $bare_stack_top, %esp
    lgdt bare_gdt_descriptor
    ljmp $0x08, $1f
1:  movw $0x10, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %fs
    movw %ax, %gs
    movw %ax, %ss
    movl $__bss_start, %edi
    movl $bare_stack_bottom, %ecx
    subl %edi, %ecx
    xorl %eax, %eax
    rep stosb
    movl $bare_stack_top, %edi
    movl $__bss_end, %ecx
    subl %edi, %ecx
    rep stosb
    subl $8, %esp
    pushl %ebx
    pushl %esi
    call bare_boot
    movl %eax, (%esp)
    movl $bare_argv, 4(%esp)
    call main
    movl %eax, (%esp)
    call bare_exit
)");

extern "C" {

using constructor = void (*)();
extern constructor __init_array_start[];
extern constructor __init_array_end[];

// Runs the constructors and makes argv; returns argc.
int bare_boot(uint32_t magic, const multiboot_info* info);
[[noreturn]] void bare_exit(int result);
// argv of main: the words of the command line, then a null pointer.
char* bare_argv[MAX_ARGUMENTS + 1];
}

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Words separated by blanks; a pair of double quotes keeps blanks inside a
// word (model="TORV ZK" is one word, model=TORV ZK). Quotes are dropped.
int split_words(char* text) {
    int count = 0;
    char* out = text;
    const char* in = text;
    while (*in != '\0' && count < MAX_ARGUMENTS) {
        while (is_blank(*in)) {
            ++in;
        }
        if (*in == '\0') {
            break;
        }
        bare_argv[count++] = out;
        bool quoted = false;
        while (*in != '\0' && (quoted || !is_blank(*in))) {
            if (*in == '"') {
                quoted = !quoted;
            } else {
                *out++ = *in;
            }
            ++in;
        }
        const bool more = *in != '\0';
        *out++ = '\0';
        if (more) {
            ++in;
        }
    }
    bare_argv[count] = nullptr;
    while (is_blank(*in)) {
        ++in;
    }
    if (*in != '\0') {
        pc_bare::detail::debug_text("kernel command line: words past the 16th left out\n");
    }
    return count;
}

void copy_command_line(const multiboot_info* info) {
    if ((info->flags & MULTIBOOT_INFO_CMDLINE) == 0) {
        return;
    }
    const char* source = reinterpret_cast<const char*>(static_cast<uintptr_t>(info->cmdline));
    size_t length = 0;
    while (length + 1 < COMMAND_LINE_SIZE && source[length] != '\0') {
        command_line[length] = source[length];
        ++length;
    }
    command_line[length] = '\0';
    // A set-up word cut short would make the program run under another
    // set-up: the log says so.
    if (source[length] != '\0') {
        pc_bare::detail::debug_text("kernel command line: cut at 511 bytes\n");
    }
}

}  // namespace

// The machine is set up before any code of the program runs, so a CPU
// fault in a static constructor is reported like any other, and the clock
// is there for it.
int bare_boot(uint32_t magic, const multiboot_info* info) {
    pc_bare::detail::setup_interrupts();
    pc_bare::detail::setup_clock();
    for (constructor* each = __init_array_start; each != __init_array_end; ++each) {
        (*each)();
    }
    if (magic == MULTIBOOT_LOADER_MAGIC) {
        copy_command_line(info);
    }
    return split_words(command_line);
}

void bare_exit(int result) {
    pc::end_process(static_cast<uint8_t>(result));
}
