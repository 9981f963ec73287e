// The machine: the BIOS, DOS and port services the programs rely on.
//
// Every function here is a thin, plain call into the machine the program runs
// on. Exactly one backend defines them, chosen at link time: pc/host (the
// virtual PC on Linux), pc/dos (real-mode DOS) or pc/bare (the bare-metal test
// kernel, port and clock services only). Nothing above this layer knows which.
//
// Drive numbers count from 1 (1 = A:, 3 = C:, 26 = Z:). Results that DOS
// reports with its carry flag come back as a DOS error code (0 = no error).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// ---------------------------------------------------------------- DOS errors

constexpr uint16_t DOS_OK = 0x00;
constexpr uint16_t DOS_ERROR_INVALID_FUNCTION = 0x01;
constexpr uint16_t DOS_ERROR_FILE_NOT_FOUND = 0x02;
constexpr uint16_t DOS_ERROR_PATH_NOT_FOUND = 0x03;
constexpr uint16_t DOS_ERROR_TOO_MANY_OPEN_FILES = 0x04;
constexpr uint16_t DOS_ERROR_ACCESS_DENIED = 0x05;
constexpr uint16_t DOS_ERROR_INVALID_HANDLE = 0x06;
constexpr uint16_t DOS_ERROR_INVALID_DRIVE = 0x0F;
constexpr uint16_t DOS_ERROR_NO_MORE_FILES = 0x12;
constexpr uint16_t DOS_ERROR_FILE_EXISTS = 0x50;

// ---------------------------------------------------------- BIOS video (10h)

// Function 01h: cursor shape. A start line with bit 5 set hides the cursor.
void bios_set_cursor_shape(uint8_t start_line, uint8_t end_line);

// Function 02h: cursor position on display page 0.
void bios_set_cursor(uint8_t row, uint8_t column);

// Function 09h: one character with its attribute at the cursor, page 0,
// repeat count 1. The cursor does not move.
void bios_write_char_attr(uint8_t character, uint8_t attribute);

// ------------------------------------------------------- DOS console (21h)

// Function 08h: one key from standard input without echo. An extended key
// arrives as two reads: 0, then its scan code.
uint8_t dos_read_key();

// Function 0Bh: true when a key is waiting; the key stays for the next read.
bool dos_key_waiting();

// Function 06h: one character to standard output at the cursor.
void dos_direct_output(uint8_t character);

// Handle 1 (standard output). Goes to the screen at the cursor, where DOS's
// console expands a tab to the next eighth column and stops at a Ctrl-Z, or
// byte for byte to the file standard output is redirected to.
void write_stdout(const char* data, size_t length);

// ------------------------------------------------------ date and time (21h)

struct dos_date {
    uint16_t year;  // 1980-2099
    uint8_t month;  // 1-12
    uint8_t day;    // 1-31
};

struct dos_time {
    uint8_t hour;       // 0-23
    uint8_t minute;     // 0-59
    uint8_t second;     // 0-59
    uint8_t hundredth;  // 0-99
};

dos_date get_date();  // function 2Ah
dos_time get_time();  // function 2Ch

// ------------------------------------------------------ the running count

// Milliseconds on a count that runs on at a steady rate and never jumps: not
// back at midnight, not when the time of day is set. Every wait measures
// with it; only the difference of two readings means anything, and that
// difference is right modulo 2^32 ms (49 days), so a reading may wrap.
uint32_t monotonic_ms();

// --------------------------------------------------------- drives (21h)

uint8_t current_drive();           // function 19h, 1 = A:
void select_drive(uint8_t drive);  // function 0Eh, 1 = A:; result ignored
// Function 4408h: is the block device of this drive removable? Returns 0
// when DOS answers without error (removable set to its answer), else the DOS
// error code (an unknown drive, or one DOS does not serve as a local block
// device, such as a network drive).
uint16_t drive_is_removable(uint8_t drive, bool* removable);

// ----------------------------------------------------- file handles (21h)

// A handle is 0 or more; a failed call gives the DOS error code instead.
struct file_result {
    int16_t handle;  // valid when error is DOS_OK
    uint16_t error;  // DOS_OK or the DOS error code
};

enum class open_access : uint8_t { read = 0, write = 1, read_write = 2 };

// Function 3Dh: open an existing file. read_write fails on a read-only file.
file_result file_open(const char* dos_path, open_access access);
// Function 3Ch: create the file, or truncate it when it exists.
file_result file_create(const char* dos_path);
// Function 5Bh: create a new file; fails with DOS_ERROR_FILE_EXISTS when it
// exists already. Normal attribute.
file_result file_create_new(const char* dos_path);

// Function 3Fh. Returns the count read (0 at the end of the file), or -1.
int32_t file_read(int16_t handle, void* buffer, uint16_t length);
// Function 40h. Returns the count written; fewer than asked means the disk
// is full; -1 on an error.
int32_t file_write(int16_t handle, const void* data, uint16_t length);
// Function 3Eh. Returns 0 or the DOS error code.
uint16_t file_close(int16_t handle);
// Function 4300h: the file's attributes, or -1 when the name names nothing.
constexpr uint8_t FILE_ATTRIBUTE_READ_ONLY = 0x01;
constexpr uint8_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
int16_t file_attributes(const char* dos_path);

// ------------------------------------------------- directory search (21h)

// The disk transfer area of one search, as DOS fills it: DOS keeps its
// place in the reserved bytes, the rest describes the entry found.
struct directory_search {
    uint8_t reserved[21];
    uint8_t attributes;
    uint16_t time;
    uint16_t date;
    uint32_t size;
    char name[13];  // "NAME.EXT", NUL-terminated
} __attribute__((packed));
static_assert(sizeof(directory_search) == 43, "the DOS disk transfer area of a search");

// Functions 1Ah and 4Eh: the first plain file (read-only ones included; no
// folders, hidden or system files) whose name matches the pattern, which may
// hold wildcards in its last part. Returns 0 or the DOS error code
// (DOS_ERROR_NO_MORE_FILES when nothing matches).
uint16_t find_first_file(const char* pattern, directory_search* search);
// Function 4Fh: the next file of the same search; DOS_ERROR_NO_MORE_FILES
// after the last.
uint16_t find_next_file(directory_search* search);

// -------------------------------------------------- command interpreter

// Runs the command interpreter (COMSPEC, else command.com along PATH) with
// "/c" and the command line, and returns when it has ended. Its messages go
// to standard output. Nothing about its outcome is reported.
void run_interpreter(const char* command_line);

// ------------------------------------------------- CD-ROM extension (2Fh)

// Function 1500h with BX preset to 0: the number of CD-ROM drive letters an
// active extension (MSCDEX) serves; 0 when none is loaded.
uint16_t cdrom_extension_drive_count();

using far_address = uint32_t;

// Function 1500h's CX: the first CD-ROM letter the extension serves (0 is
// A:); only meaningful while cdrom_extension_drive_count() is not 0.
uint16_t cdrom_extension_first_drive();

// Function 1510h: the extension hands the device request at request to the
// CD-ROM driver of the drive (0 is A:), its subunit filled in, and returns
// when the driver has answered in the request's status word. False when the
// extension refuses (carry set: the drive is none of its CD-ROM drives).
bool cdrom_device_request(uint16_t drive, far_address request);

// Room of the program's own with a real-mode address, for requests and
// control blocks it hands a driver: PROGRAM_TRANSFER_BYTES bytes, written
// and read with far_copy_out and far_copy_in.
constexpr uint16_t PROGRAM_TRANSFER_BYTES = 64;
far_address program_transfer_area();

// --------------------------------------------------------- process end

// Function 4Ch. Ends the program with this exit code; does not return.
[[noreturn]] void end_process(uint8_t exit_code);

// ------------------------------------------------------- I/O ports

uint8_t port_in8(uint16_t port);
uint16_t port_in16(uint16_t port);
void port_out8(uint16_t port, uint8_t value);
void port_out16(uint16_t port, uint16_t value);
// Repeated 16-bit string input (rep insw): count words from the port,
// stored in ascending order from destination.
void port_in16_string(uint16_t port, uint16_t* destination, uint16_t count);

// Repeated 16-bit string input into memory outside the program's own data
// (rep insw to ES:DI with ES the segment): count words from the port into
// conventional memory from destination, in ascending order. The offset must
// leave room for all of them before it would wrap (see normalized).
void port_in16_string_far(uint16_t port, far_address destination, uint16_t count);

// count words from the port, stored in ascending order from destination, as
// pairs through repeated 32-bit string input (rep insd, a 386 or later) and
// an odd last word through the 16-bit form. The IDE data register hands
// over two words per doubleword, the first in the low half, so a data block
// moves in half the instructions. The far form follows
// port_in16_string_far's rule.
void port_in32_string_words(uint16_t port, uint16_t* destination, uint16_t count);
void port_in32_string_words_far(uint16_t port, far_address destination, uint16_t count);

// ------------------------------------------------- conventional memory

// DOS hands a driver its request header and transfer addresses as real-mode
// segment:offset pairs: a far_address keeps the segment in its high half and
// the offset in its low half. On the host the backend keeps a model of the
// first megabyte (plus the 64 KB a segment can reach past it) that tests fill
// and read; under DOS and in the bare kernel it is the machine's own memory.
constexpr uint32_t CONVENTIONAL_MEMORY_BYTES = 0x10FFF0;  // FFFF:FFFF and one

constexpr far_address make_far_address(uint16_t segment, uint16_t offset) {
    return static_cast<far_address>(segment) << 16 | offset;
}
constexpr uint16_t far_segment(far_address address) {
    return static_cast<uint16_t>(address >> 16);
}
constexpr uint16_t far_offset(far_address address) {
    return static_cast<uint16_t>(address);
}
// The byte's place in memory: segment x 16 + offset.
constexpr uint32_t linear_address(far_address address) {
    return (static_cast<uint32_t>(far_segment(address)) << 4) + far_offset(address);
}
// The byte at a linear address with the largest segment that reaches it:
// the offset is below 16, so at least 65520 bytes follow before it would
// wrap, except in the 64 KB past the first megabyte (the HMA, FFFF:0010 to
// FFFF:FFFF), which only segment FFFFh reaches; there the offset is what
// it takes.
constexpr uint32_t HIGHEST_SEGMENT = 0xFFFF;
constexpr far_address far_address_of_linear(uint32_t linear) {
    const uint32_t segment = (linear >> 4) < HIGHEST_SEGMENT ? (linear >> 4) : HIGHEST_SEGMENT;
    return make_far_address(static_cast<uint16_t>(segment),
                            static_cast<uint16_t>(linear - (segment << 4)));
}
// The same byte, its offset as small as it goes (see far_address_of_linear).
constexpr far_address normalized(far_address address) {
    return far_address_of_linear(linear_address(address));
}
// The address bytes further on, normalized.
constexpr far_address far_advance(far_address address, uint32_t bytes) {
    return far_address_of_linear(linear_address(address) + bytes);
}

// Copies between conventional memory and the program's own data. A copy
// stays within the source's or destination's segment (offset + length at
// most 10000h); callers normalize longer ones.
void far_copy_in(far_address source, void* destination, uint16_t length);
void far_copy_out(far_address destination, const void* source, uint16_t length);

// ------------------------------------------------- interrupt vectors

// A vector as the machine keeps it (under DOS the segment:offset pair).
using interrupt_vector = uint32_t;

interrupt_vector get_interrupt_vector(uint8_t number);               // 35h
void set_interrupt_vector(uint8_t number, interrupt_vector vector);  // 25h

// The vector of the machine's hardware-interrupt entry that saves every
// register, makes the program's data addressable, calls body and returns
// from the interrupt. The body is plain code of the program; one body at a
// time.
interrupt_vector irq_entry_vector(void (*body)());

void disable_interrupts();  // cli
void enable_interrupts();   // sti

}  // namespace pc
