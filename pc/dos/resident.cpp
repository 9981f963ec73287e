// What a resident program needs under DOS: its command tail, DOS's tables,
// the INT 2Fh entry that calls the program's handler on a stack of its own,
// far calls into a device driver, and the end that stays resident.
//
// Everything the resident handler runs is named zk_resident_* or lies in
// namespace pc with "far" in its name, so the linker script keeps it in
// the resident part (pc/dos/tsr.ld).
#include <cstddef>

#include "pc/dos/command_tail.h"
#include "pc/dos/real_mode.h"
#include "pc/pc.h"
#include "pc/resident.h"

namespace {

constexpr uint8_t DOS_VERSION = 0x30;
constexpr uint8_t DOS_LIST_OF_LISTS = 0x52;
constexpr uint16_t DOS_SWAPPABLE_DATA_AREA = 0x5D06;
constexpr uint8_t DOS_FREE_MEMORY = 0x49;
constexpr uint8_t DOS_KEEP_PROCESS = 0x31;
constexpr uint8_t DOS_RESIZE_BLOCK = 0x4A;
// The bytes of the entry compared to tell a resident copy of ours.
constexpr uint16_t ENTRY_SIGNATURE_SIZE = 32;
// The resident stack is painted with this before the program stays, so
// that a test can read how deep the handler has gone.
constexpr uint8_t STACK_PAINT = 0x5A;
constexpr uint16_t RESIDENT_STACK_SIZE = 1024;  // as in the entry's text
constexpr uint8_t PARAGRAPH_SHIFT = 4;

}  // namespace

extern "C" {
// The frame the entry fills and answers from, the handler it calls, and
// the vector it hands other calls to.
pc::interrupt_frame zk_resident_frame;
pc::multiplex_handler zk_resident_handler;
pc::far_address zk_resident_previous;
// The driver's two entries for the far calls.
pc::far_address zk_resident_strategy;
pc::far_address zk_resident_interrupt;
extern uint8_t zk_resident_end[];
// The paragraphs the startup code left the block (from the link script).
extern char zk_memory_paragraphs[];
extern uint8_t zk_resident_stack[];
void zk_resident_entry();

bool zk_resident_dispatch() {
    return zk_resident_handler(zk_resident_frame);
}
}

static_assert(offsetof(pc::interrupt_frame, stack) == 0);
static_assert(offsetof(pc::interrupt_frame, ax) == 4);
static_assert(offsetof(pc::interrupt_frame, es) == 18);
static_assert(offsetof(pc::interrupt_frame, flags) == 20);

// INT 2Fh: AH = 11h (redirector) and 15h (CD-ROM services) go to the
// handler, everything else straight to the previous handler. The caller's
// registers are kept in the frame and on its own stack (pushal), the
// handler runs on our stack with DS = ES = SS = CS; when it answered, the
// frame's registers and carry go back, else everything is put back as it
// was and the call goes on to the previous handler. A call that arrives
// while the handler runs (from an interrupt, or a driver's request) cannot
// be served, there being one frame and one stack: a CD-ROM service gets
// carry and AX = 0001h, as MSCDEX answers a nested call, a redirector call
// goes on to the previous handler.
//
// The stack is 1 KB: the deepest the handler has gone is 702
// bytes, after every MSCDEX service, DIR /S and a COPY in
// freedos_corelcdx_services (every file request of
// scripts/benchmark-extension, a DIR /S and a copy of 5,000 files, 16 MB in
// 2 KB and 32 KB reads, goes less deep: see the README's Benchmarks), each
// counted from the paint left below it, our
// driver's own use of it included; the other 322 bytes, 46 % more, are the
// margin for paths those runs did not take and the hardware interrupts
// taken on it. (2 KB, with 58 % more, before the extension was built with
// register arguments and its directory-record service stopped building the
// record and its canonical form on the stack: 1,294 bytes deep then.)
asm(R"(
    .set FRAME_STACK, 0
    .set FRAME_AX, 4
    .set FRAME_BX, 6
    .set FRAME_CX, 8
    .set FRAME_DX, 10
    .set FRAME_SI, 12
    .set FRAME_DI, 14
    .set FRAME_DS, 16
    .set FRAME_ES, 18
    .set FRAME_FLAGS, 20
    .set RESIDENT_STACK_SIZE, 1024
    .set REDIRECTOR, 0x11
    .set CDROM_SERVICES, 0x15
    .set CARRY, 1
    .set INVALID_FUNCTION, 1
    .set FLAGS_ABOVE_BP, 6

    .pushsection .bss.zk_resident_stack, "aw", @nobits
    .balign 4
zk_resident_saved_esp:
    .skip 4
zk_resident_saved_ss:
    .skip 2
zk_resident_busy:
    .skip 1
    .balign 16
    .globl zk_resident_stack
zk_resident_stack:
    .skip RESIDENT_STACK_SIZE
    .globl zk_resident_stack_top
zk_resident_stack_top:
    .popsection

    .pushsection .text.zk_resident_entry, "ax", @progbits
    .code16
    .globl zk_resident_entry
zk_resident_entry:
    cmpb $REDIRECTOR, %ah
    je zk_resident_ours
    cmpb $CDROM_SERVICES, %ah
    je zk_resident_ours
    ljmp *%cs:zk_resident_previous
zk_resident_ours:
    cmpb $0, %cs:zk_resident_busy
    jne zk_resident_nested
    movb $1, %cs:zk_resident_busy
    movw %ax, %cs:zk_resident_frame+FRAME_AX
    movw %bx, %cs:zk_resident_frame+FRAME_BX
    movw %cx, %cs:zk_resident_frame+FRAME_CX
    movw %dx, %cs:zk_resident_frame+FRAME_DX
    movw %si, %cs:zk_resident_frame+FRAME_SI
    movw %di, %cs:zk_resident_frame+FRAME_DI
    movw %ds, %cs:zk_resident_frame+FRAME_DS
    movw %es, %cs:zk_resident_frame+FRAME_ES
    movw %sp, %cs:zk_resident_frame+FRAME_STACK
    movw %ss, %cs:zk_resident_frame+FRAME_STACK+2
    pushw %bp
    movw %sp, %bp
    movw FLAGS_ABOVE_BP(%bp), %bp
    movw %bp, %cs:zk_resident_frame+FRAME_FLAGS
    popw %bp
    pushal
    pushw %ds
    pushw %es
    movw %ss, %cs:zk_resident_saved_ss
    movl %esp, %cs:zk_resident_saved_esp
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %ss
    movl $zk_resident_stack_top, %esp
    cld
    calll zk_resident_dispatch
    movw zk_resident_saved_ss, %ss
    movl zk_resident_saved_esp, %esp
    movb $0, zk_resident_busy
    popw %es
    popw %ds
    testb %al, %al
    popal
    jz zk_resident_pass_on
    movw %cs:zk_resident_frame+FRAME_AX, %ax
    movw %cs:zk_resident_frame+FRAME_BX, %bx
    movw %cs:zk_resident_frame+FRAME_CX, %cx
    movw %cs:zk_resident_frame+FRAME_DX, %dx
    movw %cs:zk_resident_frame+FRAME_SI, %si
    movw %cs:zk_resident_frame+FRAME_DI, %di
    movw %cs:zk_resident_frame+FRAME_DS, %ds
    movw %cs:zk_resident_frame+FRAME_ES, %es
    pushw %bp
    movw %sp, %bp
    andw $~CARRY, FLAGS_ABOVE_BP(%bp)
    testw $CARRY, %cs:zk_resident_frame+FRAME_FLAGS
    jz zk_resident_no_carry
    orw $CARRY, FLAGS_ABOVE_BP(%bp)
zk_resident_no_carry:
    popw %bp
    iret
zk_resident_nested:
    cmpb $CDROM_SERVICES, %ah
    jne zk_resident_pass_on
    movw $INVALID_FUNCTION, %ax
    pushw %bp
    movw %sp, %bp
    orw $CARRY, FLAGS_ABOVE_BP(%bp)
    popw %bp
    iret
zk_resident_pass_on:
    ljmp *%cs:zk_resident_previous
    .code16gcc
    .popsection
)");

namespace pc {

uint16_t program_options(char* text, uint16_t size) {
    return pc_dos::command_tail(text, size);
}

uint16_t dos_version() {
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_VERSION);
    pc_dos::call_dos(r);
    return uint16_t(pc_dos::low_byte(r.ax) << 8 | pc_dos::high_byte(r.ax));
}

far_address dos_list_of_lists() {
    return pc_dos::call_dos_for_es_bx(pc_dos::function(DOS_LIST_OF_LISTS));
}

far_address dos_swappable_data_area() {
    uint16_t segment;
    uint16_t offset;
    bool carry;
    asm volatile(
        "pushw %%ds\n\t"
        "int %[dos]\n\t"
        "movw %%ds, %w0\n\t"
        "popw %%ds"
        : "=r"(segment), "=S"(offset), "=@ccc"(carry)
        : "a"(DOS_SWAPPABLE_DATA_AREA), [dos] "i"(pc_dos::INT_DOS)
        : "ecx", "edx", "memory");
    return carry ? 0 : make_far_address(segment, offset);
}

void hook_multiplex(multiplex_handler handler) {
    for (uint16_t at = 0; at < RESIDENT_STACK_SIZE; ++at) {
        zk_resident_stack[at] = STACK_PAINT;
    }
    zk_resident_handler = handler;
    zk_resident_previous = get_interrupt_vector(pc_dos::INT_MULTIPLEX);
    set_interrupt_vector(
        pc_dos::INT_MULTIPLEX,
        make_far_address(pc_dos::program_segment(),
                         pc_dos::offset_of(reinterpret_cast<const void*>(&zk_resident_entry))));
}

void call_device_driver(far_address strategy, far_address interrupt, far_address request) {
    zk_resident_strategy = strategy;
    zk_resident_interrupt = interrupt;
    uint16_t offset = far_offset(request);
    uint16_t request_segment = far_segment(request);
    // The driver keeps ES:BX at its strategy entry; both entries may
    // change any register but SS:SP, and return with a 16-bit far return.
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "pushl %%ebp\n\t"
        "movw %w[segment], %%es\n\t"
        "lcallw *%%cs:zk_resident_strategy\n\t"
        "lcallw *%%cs:zk_resident_interrupt\n\t"
        "popl %%ebp\n\t"
        "popw %%es\n\t"
        "popw %%ds"
        : "+b"(offset), [segment] "+a"(request_segment)
        :
        : "ecx", "edx", "esi", "edi", "memory", "cc");
}

uint8_t call_critical_error_handler(uint16_t ax, uint16_t di, far_address device) {
    uint16_t segment = far_segment(device);
    uint16_t offset = far_offset(device);
    // BP:SI is the device header. A handler keeps every register but AL;
    // BP is saved here all the same, since the compiler may use it.
    asm volatile(
        "pushl %%ebp\n\t"
        "movw %w[segment], %%bp\n\t"
        "int $0x24\n\t"
        "popl %%ebp"
        : "+a"(ax), "+D"(di), "+S"(offset), [segment] "+b"(segment)
        :
        : "ecx", "edx", "memory", "cc");
    return static_cast<uint8_t>(ax);
}

far_address far_address_of(const void* object) {
    return make_far_address(pc_dos::program_segment(), pc_dos::offset_of(object));
}

uint16_t resident_part_bytes() {
    return pc_dos::offset_of(zk_resident_end);
}

uint8_t* resident_part_end() {
    return zk_resident_end;
}

// ES is the PSP's segment in a .COM, so the block resized is ours.
static bool resize_program_block(uint16_t paragraphs, uint16_t* most) {
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_RESIZE_BLOCK);
    r.bx = paragraphs;
    const bool failed = pc_dos::call_dos(r);
    *most = r.bx;
    return !failed;
}

uint32_t grow_program_block(uint32_t bytes) {
    const uint16_t paragraphs = uint16_t((bytes + 15) >> PARAGRAPH_SHIFT);
    // The installing part still runs from the block, its code, data and
    // stack above the resident part: a smaller block would hand them to DOS
    // as free memory, with DOS's header of that free block written over
    // them. So the block only grows here; the resident end cuts it.
    const uint16_t running = uint16_t(reinterpret_cast<uintptr_t>(zk_memory_paragraphs));
    if (paragraphs <= running) {
        return bytes;
    }
    uint16_t most;
    if (resize_program_block(paragraphs, &most)) {
        return bytes;
    }
    if (resize_program_block(most, &most)) {
        return uint32_t(most) << PARAGRAPH_SHIFT;
    }
    // The block stayed as the startup code left it.
    return uint32_t(reinterpret_cast<uintptr_t>(zk_memory_paragraphs)) << PARAGRAPH_SHIFT;
}

uint16_t resident_copy_first() {
    far_address vector = get_interrupt_vector(pc_dos::INT_MULTIPLEX);
    const void* entry = reinterpret_cast<const void*>(&zk_resident_entry);
    if (far_offset(vector) != pc_dos::offset_of(entry) ||
        far_segment(vector) == pc_dos::program_segment()) {
        return 0;
    }
    uint8_t code[ENTRY_SIGNATURE_SIZE];
    far_copy_in(vector, code, sizeof code);
    const uint8_t* ours = static_cast<const uint8_t*>(entry);
    for (uint16_t at = 0; at < ENTRY_SIGNATURE_SIZE; ++at) {
        if (code[at] != ours[at]) {
            return 0;
        }
    }
    return far_segment(vector);
}

void resident_copy_in(uint16_t copy, const void* object, void* into, uint16_t size) {
    far_copy_in(make_far_address(copy, pc_dos::offset_of(object)), into, size);
}

bool unload_resident_copy(uint16_t copy) {
    far_address previous;
    resident_copy_in(copy, &zk_resident_previous, &previous, sizeof previous);
    bool carry;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[copy], %%es\n\t"
        "int %[dos]\n\t"
        "popw %%es"
        : "=@ccc"(carry)
        : "a"(pc_dos::function(DOS_FREE_MEMORY)), [copy] "r"(copy), [dos] "i"(pc_dos::INT_DOS)
        : "memory");
    if (carry) {
        return false;
    }
    set_interrupt_vector(pc_dos::INT_MULTIPLEX, previous);
    return true;
}

void end_resident(uint32_t resident_bytes, uint8_t exit_code) {
    uint16_t environment = pc_dos::far_read16(pc_dos::program_segment(), pc_dos::PSP_ENVIRONMENT);
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[environment], %%es\n\t"
        "int %[dos]\n\t"
        "popw %%es"
        :
        : "a"(pc_dos::function(DOS_FREE_MEMORY)), [environment] "r"(environment),
          [dos] "i"(pc_dos::INT_DOS)
        : "memory", "cc");
    uint16_t paragraphs = uint16_t((resident_bytes + 15) >> PARAGRAPH_SHIFT);
    asm volatile("int %[dos]"
                 :
                 : "a"(pc_dos::function(DOS_KEEP_PROCESS, exit_code)),
                   "d"(paragraphs), [dos] "i"(pc_dos::INT_DOS)
                 : "memory");
    __builtin_unreachable();
}

}  // namespace pc
