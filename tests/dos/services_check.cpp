// SVCCHECK.COM: calls the DOS backend's services inside DOSBox and prints one
// "name value" line per result on standard output, for the test to compare
// with what DOSBox is known to answer (see expected_services.txt).
//
// Last it leaves marks on the screen for SCRDUMP.COM to find.
//
// Started as C:\SVCCHECK.COM with C: a folder, A: a folder mounted as a
// floppy, D: a folder mounted as a CD-ROM, E: unmounted, C: current, and
// standard input redirected from a file holding "ab".
#include "pc/dos/real_mode.h"
#include "pc/pc.h"
#include "pc/program.h"

namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
constexpr uint8_t DRIVE_A = 1;
constexpr uint8_t DRIVE_C = 3;
constexpr uint8_t DRIVE_D = 4;
constexpr uint8_t DRIVE_E = 5;
constexpr uint8_t SPARE_VECTOR = 0x66;
constexpr uint16_t IDE_PRIMARY_STATUS = 0x1F7;

void print(const char* text) {
    size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    pc::write_stdout(text, length);
}

// name, a blank, the value in hex (at least one digit), a line end.
void report(const char* name, uint32_t value) {
    char digits[9];
    int used = 0;
    do {
        digits[used++] = HEX_DIGITS[value & 0xF];
        value >>= 4;
    } while (value != 0);
    char text[10];
    for (int i = 0; i < used; ++i) {
        text[i] = digits[used - 1 - i];
    }
    text[used] = 0;
    print(name);
    print(" ");
    print(text);
    print("\r\n");
}

void report_text(const char* name, const char* value) {
    print(name);
    print(" ");
    print(value);
    print("\r\n");
}

bool is_directory(const char* dos_path) {
    int16_t attributes = pc::file_attributes(dos_path);
    return attributes >= 0 && (attributes & pc::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void check_drives() {
    report("current_drive", pc::current_drive());
    const uint8_t drives[] = {DRIVE_A, DRIVE_C, DRIVE_D, DRIVE_E};
    const char* names[] = {"removable_a", "removable_c", "removable_d", "removable_e"};
    for (int i = 0; i < 4; ++i) {
        bool removable = false;
        uint16_t error = pc::drive_is_removable(drives[i], &removable);
        report(names[i], error == pc::DOS_OK ? (removable ? 1 : 0) : 0x100 + error);
    }
    pc::select_drive(DRIVE_A);
    report("selected_a", pc::current_drive());
    pc::select_drive(DRIVE_E);  // not mounted: stays on A:
    report("selected_e", pc::current_drive());
    pc::select_drive(DRIVE_C);
}

void check_files() {
    pc::file_result created = pc::file_create_new("C:\\NEW.TXT");
    report("create_new_error", created.error);
    report("write", uint32_t(pc::file_write(created.handle, "0123456789", 10)));
    report("close", pc::file_close(created.handle));
    report("create_new_again", pc::file_create_new("C:\\NEW.TXT").error);
    report("open_missing", pc::file_open("C:\\MISSING.TXT", pc::open_access::read).error);

    pc::file_result opened = pc::file_open("C:\\NEW.TXT", pc::open_access::read_write);
    report("open_error", opened.error);
    char buffer[8] = {};
    report("read", uint32_t(pc::file_read(opened.handle, buffer, 3)));
    // Reading goes on where the last read stopped: at "3".
    buffer[0] = buffer[1] = buffer[2] = 0;
    report("read_again", uint32_t(pc::file_read(opened.handle, buffer, 2)));
    report_text("bytes_read_again", buffer);
    report("close_twice", pc::file_close(opened.handle) == pc::DOS_OK &&
                              pc::file_close(opened.handle) == pc::DOS_ERROR_INVALID_HANDLE);

    pc::file_result truncated = pc::file_create("C:\\NEW.TXT");
    report("truncated_read", uint32_t(pc::file_read(truncated.handle, buffer, 2)));
    pc::file_close(truncated.handle);

    report("attributes_missing", uint16_t(pc::file_attributes("C:\\MISSING.TXT")));
    report("attributes_file", uint16_t(pc::file_attributes("C:\\NEW.TXT")));
    report("attributes_directory", is_directory("C:\\SUB"));
}

// Function 06h reads a key when handed FFh, so that character must still be
// written (and no key taken): "direct_output ok" and FFh on one line.
constexpr uint8_t CHARACTER_FF = 0xFF;

void check_direct_output() {
    print("direct_output ");
    const uint8_t characters[] = {'o', 'k', CHARACTER_FF};
    for (uint8_t character : characters) {
        pc::dos_direct_output(character);
    }
    print("\r\n");
}

void check_keys() {
    // Standard input holds "ab": then it is used up and reads as Esc.
    report("key_waiting", pc::dos_key_waiting());
    report("key_1", pc::dos_read_key());
    report("key_2", pc::dos_read_key());
    report("key_3", pc::dos_read_key());
    report("key_waiting_at_end", pc::dos_key_waiting());
    report("key_4", pc::dos_read_key());
}

volatile uint16_t body_calls = 0;
volatile uint16_t body_segment_checks = 0;
volatile uint8_t string_target = 0;
constexpr uint16_t STACK_MARK = 0x5AA5;
constexpr uint8_t STRING_MARK = 0xC3;

// Counts the call, and checks that the body runs with the segments the
// compiler assumes: a local written through a pointer (a data-segment
// access) must read back the same through the stack, and a string store
// (through ES) must land in our data.
void count_call() {
    body_calls = uint16_t(body_calls + 1);
    volatile uint16_t local = 0;
    volatile uint16_t* through_data = &local;
    asm volatile("" : "+r"(through_data));
    *through_data = STACK_MARK;
    string_target = 0;
    volatile uint8_t* through_extra = &string_target;
    asm volatile("stosb" : "+D"(through_extra) : "a"(STRING_MARK) : "memory");
    if (local == STACK_MARK && string_target == STRING_MARK) {
        body_segment_checks = uint16_t(body_segment_checks + 1);
    }
}

constexpr uint8_t TIMER_VECTOR = 0x08;
constexpr uint16_t MASTER_PIC_COMMAND = 0x20;
constexpr uint8_t END_OF_INTERRUPT = 0x20;
constexpr uint16_t TICKS_WANTED = 3;
constexpr uint32_t TICK_WAIT_LIMIT = 50000000;

volatile uint16_t ticks = 0;
void count_tick() {
    ticks = uint16_t(ticks + 1);
    pc::port_out8(MASTER_PIC_COMMAND, END_OF_INTERRUPT);
}

// The timer's hardware interrupt (IRQ 0) arrives whenever it likes: the
// entry must take it in the middle of our code and return to it unharmed.
// While it is ours the BIOS sees no ticks, so the wait counts loop passes.
void check_hardware_interrupt() {
    // DOS hands the vector back in ES:BX (the BIOS's segment for the timer);
    // ES must be ours again afterwards.
    pc::interrupt_vector saved = pc::get_interrupt_vector(TIMER_VECTOR);
    uint16_t extra_segment;
    asm volatile("movw %%es, %0" : "=r"(extra_segment));
    report("vector_read_keeps_es",
           extra_segment == pc_dos::program_segment() && uint16_t(saved >> 16) != extra_segment);
    pc::disable_interrupts();
    pc::set_interrupt_vector(TIMER_VECTOR, pc::irq_entry_vector(count_tick));
    pc::enable_interrupts();
    for (uint32_t pass = 0; pass < TICK_WAIT_LIMIT && ticks < TICKS_WANTED; ++pass) {
    }
    pc::disable_interrupts();
    pc::set_interrupt_vector(TIMER_VECTOR, saved);
    pc::enable_interrupts();
    report("timer_ticks_through_entry", ticks >= TICKS_WANTED);
}

// The state in which the entry is reached from "foreign" code, and what it
// left when it came back: kept through CS, since DS, ES and SS are not ours
// around the call.
constexpr uint32_t KEPT_EAX = 0x2468ACE0;
constexpr uint32_t KEPT_EBX = 0x12345678;
constexpr uint32_t KEPT_ECX = 0x9ABCDEF0;
constexpr uint32_t KEPT_EDX = 0x0FEDCBA9;
constexpr uint32_t KEPT_ESI = 0x87654321;
constexpr uint32_t KEPT_EDI = 0x3C3C5A5A;
constexpr uint32_t KEPT_EBP = 0x13579BDF;
constexpr uint16_t FOREIGN_STACK_SIZE = 512;
constexpr uint16_t PARAGRAPH = 16;

alignas(PARAGRAPH) uint8_t foreign_stack[FOREIGN_STACK_SIZE];

}  // namespace

extern "C" {
uint32_t zk_check_own_esp;
uint32_t zk_check_foreign_esp;
uint32_t zk_check_eax_after;
uint32_t zk_check_ebp_after;
uint32_t zk_check_esp_after;
uint16_t zk_check_ss_after;
uint16_t zk_check_ds_after;
uint16_t zk_check_es_after;
}

namespace {

// Calls the vector with DS, ES and SS one paragraph above our segment (the
// stack pointer set so that SS:SP is the top of foreign_stack), as when the
// interrupt arrives while DOS or the BIOS runs. Answers whether every
// register came back as it went in.
bool call_with_foreign_segments() {
    uint16_t foreign_segment = uint16_t(pc_dos::program_segment() + 1);
    zk_check_foreign_esp =
        uint32_t(pc_dos::offset_of(foreign_stack) + FOREIGN_STACK_SIZE - PARAGRAPH);
    uint32_t ebx = KEPT_EBX, ecx = KEPT_ECX, edx = KEPT_EDX, esi = KEPT_ESI, edi = KEPT_EDI;
    asm volatile(
        "pushl %%ebp\n\t"
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movl %%esp, %%cs:zk_check_own_esp\n\t"
        "movl %[ebp_value], %%ebp\n\t"
        "movw %%cs, %%ax\n\t"
        "incw %%ax\n\t"
        "movw %%ax, %%ds\n\t"
        "movw %%ax, %%es\n\t"
        "movw %%ax, %%ss\n\t"
        "movl %%cs:zk_check_foreign_esp, %%esp\n\t"
        "movl %[eax_value], %%eax\n\t"
        "int %[vector]\n\t"
        "movl %%eax, %%cs:zk_check_eax_after\n\t"
        "movl %%ebp, %%cs:zk_check_ebp_after\n\t"
        "movl %%esp, %%cs:zk_check_esp_after\n\t"
        "movw %%ss, %%cs:zk_check_ss_after\n\t"
        "movw %%ds, %%cs:zk_check_ds_after\n\t"
        "movw %%es, %%cs:zk_check_es_after\n\t"
        "movw %%cs, %%ax\n\t"
        "movw %%ax, %%ss\n\t"
        "movl %%cs:zk_check_own_esp, %%esp\n\t"
        "popw %%es\n\t"
        "popw %%ds\n\t"
        "popl %%ebp"
        : "+b"(ebx), "+c"(ecx), "+d"(edx), "+S"(esi), "+D"(edi)
        : [vector] "i"(SPARE_VECTOR), [eax_value] "i"(KEPT_EAX), [ebp_value] "i"(KEPT_EBP)
        : "eax", "memory", "cc");
    bool general_kept = zk_check_eax_after == KEPT_EAX && ebx == KEPT_EBX && ecx == KEPT_ECX &&
                        edx == KEPT_EDX && esi == KEPT_ESI && edi == KEPT_EDI &&
                        zk_check_ebp_after == KEPT_EBP;
    bool segments_kept =
        zk_check_ds_after == foreign_segment && zk_check_es_after == foreign_segment &&
        zk_check_ss_after == foreign_segment && zk_check_esp_after == zk_check_foreign_esp;
    return general_kept && segments_kept;
}

void check_interrupt_entry() {
    // The entry is reached through a spare software vector, once from our
    // own code and once with foreign segments: each time it must call the
    // body with our data addressable (DS and ES), on a stack in our segment,
    // and come back with every register kept.
    pc::interrupt_vector saved = pc::get_interrupt_vector(SPARE_VECTOR);
    pc::set_interrupt_vector(SPARE_VECTOR, pc::irq_entry_vector(count_call));
    asm volatile("int %[vector]" : : [vector] "i"(SPARE_VECTOR) : "memory");
    bool kept = call_with_foreign_segments();
    report("entry_body_calls", body_calls);
    report("entry_body_own_segments", body_segment_checks);
    report("entry_kept_registers", kept);
    pc::set_interrupt_vector(SPARE_VECTOR, saved);
    report("vector_restored", pc::get_interrupt_vector(SPARE_VECTOR) == saved);
}

// Static data without an initial value must start out zero. The second run
// in the test is loaded where the first one ran and filled this area.
constexpr uint16_t BSS_PROBE_SIZE = 256;
constexpr uint8_t BSS_PROBE_FILL = 0xA5;
uint8_t bss_probe[BSS_PROBE_SIZE];

bool bss_probe_cleared() {
    for (uint8_t byte : bss_probe) {
        if (byte != 0) {
            return false;
        }
    }
    return true;
}

void fill_bss_probe() {
    for (uint8_t& byte : bss_probe) {
        byte = BSS_PROBE_FILL;
    }
}

// A static object whose constructor must run before main: it records the
// current drive, which the compiler cannot know at build time.
struct constructed_at_start {
    uint8_t drive_at_start = 0;
    constructed_at_start() : drive_at_start(pc::current_drive()) {}
};
constructed_at_start static_object;

// Marks for the screen dump that runs after us: an X in yellow on blue at
// row 5, column 10, and the cursor hidden at row 7, column 3.
void leave_screen_marks() {
    pc::bios_set_cursor(5, 10);
    pc::bios_write_char_attr('X', 0x1E);
    pc::bios_set_cursor_shape(0x20, 0x00);
    pc::bios_set_cursor(7, 3);
}

int check(int argc, char** argv) {
    report("argc", uint32_t(argc));
    report_text("argv0", argv[0]);
    report("bss_cleared", bss_probe_cleared());
    report("constructor_ran", static_object.drive_at_start == DRIVE_C);
    fill_bss_probe();
    check_drives();
    check_files();
    report("cdrom_drives", pc::cdrom_extension_drive_count());
    report("ide_status", pc::port_in8(IDE_PRIMARY_STATUS));
    pc::dos_date date = pc::get_date();
    report("date_in_range", date.year >= 1980 && date.month >= 1 && date.month <= 12 &&
                                date.day >= 1 && date.day <= 31);
    pc::dos_time time = pc::get_time();
    report("time_in_range",
           time.hour < 24 && time.minute < 60 && time.second < 60 && time.hundredth < 100);
    check_direct_output();
    check_keys();
    check_interrupt_entry();
    check_hardware_interrupt();
    pc::run_interpreter("md C:\\MADE");
    report("interpreter_made_directory", is_directory("C:\\MADE"));
    report("still_running_after_interpreter", 1);
    leave_screen_marks();
    return 7;
}

}  // namespace

int main(int argc, char** argv) {
    return pc::run_program(check, argc, argv);
}
