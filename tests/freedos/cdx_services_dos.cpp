// CDXSVC.COM: calls every MSCDEX service (INT 2Fh, AH = 15h) the way a DOS
// program does and prints one line per answer, so that two CD-ROM
// extensions on the same driver and disc can be compared line by line.
//
// Usage: CDXSVC d   d: the extension's drive letter. The disc must hold
// \BIG.BIN (over 64 KB), \SUB\NOTE.TXT and no \NOPE.TXT.
//        CDXSVC /M  the DOS memory chain instead: one line per block, with
//                   its owner and size, for the resident sizes.
//        CDXSVC /S:offset  the depth the resident CORELCDX's stack (of 1024
//                   bytes at that offset, in hex) has been used to: the
//                   bytes no longer holding the paint it left there.
//
// Every call starts with the carry set, and with AX = FFFFh where an
// answer leaves AX alone, so an answer that is the caller's own registers
// shows. A line is "KEY: answer"; keys say what was asked.
#include "console/output.h"
#include "pc/dos/command_tail.h"
#include "pc/dos/real_mode.h"
#include "pc/pc.h"
#include "pc/program.h"

namespace {

constexpr uint8_t CDROM = 0x15;
constexpr uint16_t SECTOR = 2048;
constexpr uint16_t FILL = 0xEE;
constexpr uint8_t OTHER_DRIVE = 2;  // C:, a hard disk
constexpr uint16_t BIG_SECTORS = 44;
constexpr uint16_t ALLOCATE = 0x4800;
constexpr uint16_t ALLOCATION_PARAGRAPHS = 0x3000;  // 192 KB: room for 44 sectors past a boundary
constexpr uint16_t PARAGRAPHS_PER_64K = 0x1000;
constexpr uint16_t BELOW_BOUNDARY = 0x40;  // paragraphs: the buffer starts 1 KB below 64 KB
constexpr uint8_t DIRECT_COPY = 0;
constexpr uint8_t CANONICAL_COPY = 1;
constexpr uint16_t CANONICAL_SIZE = 285;
constexpr uint8_t IOCTL_INPUT = 0x03;
constexpr uint8_t IOCTL_VOLUME_SIZE = 0x08;
constexpr uint16_t OPEN = 0x3D00;  // with the access in AL
constexpr uint16_t SET_TRANSFER_ADDRESS = 0x1A00;
constexpr uint16_t FIND_FIRST = 0x4E00;
constexpr uint8_t FOUND_ATTRIBUTE = 0x15;
constexpr uint16_t TAIL_SIZE = 16;

struct call {
    uint16_t ax, bx, cx, dx, si, di, es;
    uint8_t carry;
};

// The registers of the call and its answer; static, so that the asm can
// name them as memory with every register in use.
call frame;

uint8_t buffer[SECTOR * 2];
uint8_t record[CANONICAL_SIZE + 16];
char path[64];

void multiplex() {
    asm volatile(
        "pushw %%es\n\t"
        "pushl %%ebp\n\t"
        "movw %[es], %%es\n\t"
        "stc\n\t"
        "int $0x2f\n\t"
        "popl %%ebp\n\t"
        "movw %%es, %[es]\n\t"
        "popw %%es\n\t"
        "setc %[carry]"
        : "+a"(frame.ax), "+b"(frame.bx), "+c"(frame.cx), "+d"(frame.dx), "+S"(frame.si),
          "+D"(frame.di), [es] "+m"(frame.es), [carry] "=m"(frame.carry)
        :
        : "memory", "cc");
}

void service(uint8_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
             uint16_t es = pc_dos::program_segment(), uint16_t si = 0, uint16_t di = 0) {
    frame = {uint16_t(CDROM << 8 | function), bx, cx, dx, si, di, es, 0};
    multiplex();
}

uint16_t offset(const void* p) {
    return pc_dos::offset_of(p);
}

void fill(uint8_t* bytes, uint16_t size) {
    for (uint16_t at = 0; at < size; ++at) {
        bytes[at] = uint8_t(FILL);
    }
}

// A 32-bit sum that sees order and every byte.
uint32_t checksum(uint32_t sum, const uint8_t* bytes, uint16_t size) {
    for (uint16_t at = 0; at < size; ++at) {
        sum = (sum << 5 | sum >> 27) ^ bytes[at];
    }
    return sum;
}

void print_carry_ax(const char* key) {
    if (frame.carry != 0) {
        console::print_format("%s: CF=1 AX=%04X\n", key, uint32_t(frame.ax));
    } else {
        console::print_format("%s: CF=0\n", key);
    }
}

void print_hex(const char* key, const uint8_t* bytes, uint16_t size) {
    console::print_format("%s:", key);
    for (uint16_t at = 0; at < size; ++at) {
        console::print_format(" %02X", uint32_t(bytes[at]));
    }
    console::print("\n");
}

void installation(uint8_t drive) {
    frame = {uint16_t(CDROM << 8), 0, 0, 0, 0, 0, pc_dos::program_segment(), 0};
    multiplex();
    console::print_format("1500 count and first: CF=%u BX=%04X CX=%04X\n", uint32_t(frame.carry),
                          uint32_t(frame.bx), uint32_t(frame.cx));
    fill(buffer, 16);
    service(0x01, offset(buffer));
    console::print_format("1501 device list: CF=%u subunit %02X header %04X:%04X next %02X\n",
                          uint32_t(frame.carry), uint32_t(buffer[0]),
                          uint32_t(buffer[3] | buffer[4] << 8),
                          uint32_t(buffer[1] | buffer[2] << 8), uint32_t(buffer[5]));
    fill(buffer, 16);
    service(0x0D, offset(buffer));
    console::print_format("150D letters: CF=%u %02X next %02X\n", uint32_t(frame.carry),
                          uint32_t(buffer[0]), uint32_t(buffer[1]));
    const uint8_t asked_drives[] = {drive, OTHER_DRIVE};
    for (uint8_t asked : asked_drives) {
        service(0x0B, 0, asked);
        console::print_format("150B drive check %c: CF=%u AX=%s BX=%04X\n", char('A' + asked),
                              uint32_t(frame.carry), frame.ax != 0 ? "nonzero" : "0000",
                              uint32_t(frame.bx));
    }
    service(0x0C);
    console::print_format("150C version: CF=%u BX=%04X\n", uint32_t(frame.carry),
                          uint32_t(frame.bx));
}

void names(uint8_t drive) {
    const char* keys[] = {"1502 copyright name", "1503 abstract name", "1504 bibliographic name"};
    for (uint8_t function = 0x02; function <= 0x04; ++function) {
        fill(buffer, 64);
        service(function, offset(buffer), drive);
        print_carry_ax(keys[function - 2]);
        console::print_format("%s", keys[function - 2]);
        print_hex(" bytes", buffer, 39);
        service(function, offset(buffer), OTHER_DRIVE);
        print_carry_ax("  for C:");
    }
}

void descriptors(uint8_t drive) {
    const uint16_t indexes[] = {0, 1, 2, 40000};
    for (uint16_t index : indexes) {
        fill(buffer, SECTOR);
        service(0x05, offset(buffer), drive, index);
        console::print_format("1505 descriptor %u: CF=%u AX=%04X sum %08X\n", uint32_t(index),
                              uint32_t(frame.carry), uint32_t(frame.ax),
                              checksum(0, buffer, SECTOR));
    }
    service(0x05, offset(buffer), OTHER_DRIVE, 0);
    print_carry_ax("1505 for C:");
}

void absolute_read(uint8_t drive, uint32_t sector, uint16_t count, uint16_t segment,
                   const char* key) {
    service(0x08, 0, drive, count, segment, uint16_t(sector >> 16), uint16_t(sector));
    uint32_t sum = 0;
    for (uint16_t at = 0; at < count; ++at) {
        pc::far_copy_in(pc::make_far_address(uint16_t(segment + at * (SECTOR / 16)), 0), buffer,
                        SECTOR);
        sum = checksum(sum, buffer, SECTOR);
    }
    if (frame.carry != 0) {
        print_carry_ax(key);
    } else {
        console::print_format("%s: CF=0 sum %08X\n", key, sum);
    }
}

// The file's bytes through DOS, summed sector by sector as 1508h's are.
uint32_t file_checksum(const char* name, uint16_t sectors) {
    pc::file_result file = pc::file_open(name, pc::open_access::read);
    if (file.error != pc::DOS_OK) {
        return 0;
    }
    uint32_t sum = 0;
    for (uint16_t at = 0; at < sectors; ++at) {
        // The last sector's tail is zeros on the disc.
        for (uint16_t at_byte = 0; at_byte < SECTOR; ++at_byte) {
            buffer[at_byte] = 0;
        }
        pc::file_read(file.handle, buffer, SECTOR);
        sum = checksum(sum, buffer, SECTOR);
    }
    pc::file_close(file.handle);
    return sum;
}

// 150Fh of the path; the record's extent, 0 when not found.
uint32_t directory_entry(uint8_t drive, const char* name, uint8_t copy, const char* key) {
    uint8_t at = 0;
    for (; name[at] != 0; ++at) {
        path[at] = name[at];
    }
    path[at] = 0;
    fill(record, sizeof record);
    service(0x0F, offset(path), uint16_t(copy << 8 | drive), 0, pc_dos::program_segment(),
            pc_dos::program_segment(), offset(record));
    if (frame.carry != 0) {
        print_carry_ax(key);
        return 0;
    }
    console::print_format("%s: CF=0 AX=%04X\n", key, uint32_t(frame.ax));
    console::print_format("%s", key);
    if (copy == DIRECT_COPY) {
        print_hex(" record", record, uint16_t(record[0] + 1));
        return uint32_t(record[2] | record[3] << 8) | uint32_t(record[4] | record[5] << 8) << 16;
    }
    print_hex(" record", record, 0x42);
    return 0;
}

void reads(uint8_t drive) {
    pc_dos::registers r;
    r.ax = ALLOCATE;
    r.bx = ALLOCATION_PARAGRAPHS;
    if (pc_dos::call_dos(r)) {
        console::print("1508: no memory for the buffer\n");
        return;
    }
    // The first 64 KB boundary with 1 KB of the block below it.
    uint16_t boundary =
        uint16_t((r.ax + BELOW_BOUNDARY + PARAGRAPHS_PER_64K - 1) & ~(PARAGRAPHS_PER_64K - 1));
    uint16_t segment = uint16_t(boundary - BELOW_BOUNDARY);
    absolute_read(drive, 16, 1, segment, "1508 sector 16");
    char big[] = "?:\\BIG.BIN";
    big[0] = char('A' + drive);
    uint32_t extent = directory_entry(drive, "\\BIG.BIN", DIRECT_COPY, "150F BIG.BIN");
    absolute_read(drive, extent, BIG_SECTORS, segment, "1508 BIG.BIN across 64 KB");
    console::print_format("1508 BIG.BIN through DOS: sum %08X\n", file_checksum(big, BIG_SECTORS));
    absolute_read(drive, 0x00FFFFF0, 2, segment, "1508 past the end");
    absolute_read(OTHER_DRIVE, 16, 1, segment, "1508 for C:");
    service(0x09, 0, drive, 1, segment, 0, 16);
    print_carry_ax("1509 write");
    service(0x09, 0, OTHER_DRIVE, 1, segment, 0, 16);
    print_carry_ax("1509 for C:");
}

void entries(uint8_t drive) {
    directory_entry(drive, "\\SUB\\NOTE.TXT", DIRECT_COPY, "150F NOTE.TXT");
    directory_entry(drive, "\\SUB\\NOTE.TXT", CANONICAL_COPY, "150F NOTE.TXT canonical");
    directory_entry(drive, "\\NOPE.TXT", DIRECT_COPY, "150F missing file");
    directory_entry(OTHER_DRIVE, "\\SUB\\NOTE.TXT", DIRECT_COPY, "150F for C:");
}

void others(uint8_t drive) {
    service(0x06);
    print_carry_ax("1506 debugging on");
    service(0x07);
    print_carry_ax("1507 debugging off");
    frame = {0x150A, 0, drive, 0, 0, 0, pc_dos::program_segment(), 0};
    multiplex();
    print_carry_ax("150A reserved");
    service(0x0E, 0, drive);
    console::print_format("150E get preference: CF=%u DX=%04X\n", uint32_t(frame.carry),
                          uint32_t(frame.dx));
    service(0x0E, 1, drive, 0x0100);
    print_carry_ax("150E set primary");
    service(0x0E, 0, OTHER_DRIVE);
    print_carry_ax("150E for C:");
    // 1510h: the volume size through IOCTL input.
    uint8_t* request = buffer;
    uint8_t* control = buffer + 64;
    fill(buffer, 128);
    for (uint8_t at = 0; at < 26; ++at) {
        request[at] = 0;
    }
    request[0] = 26;
    request[2] = IOCTL_INPUT;
    uint16_t control_offset = offset(control);
    request[14] = uint8_t(control_offset);
    request[15] = uint8_t(control_offset >> 8);
    request[16] = uint8_t(pc_dos::program_segment());
    request[17] = uint8_t(pc_dos::program_segment() >> 8);
    request[18] = 5;
    control[0] = IOCTL_VOLUME_SIZE;
    service(0x10, offset(request), drive);
    console::print_format("1510 volume size: CF=%u status %04X size %02X%02X%02X%02X\n",
                          uint32_t(frame.carry), uint32_t(request[3] | request[4] << 8),
                          uint32_t(control[4]), uint32_t(control[3]), uint32_t(control[2]),
                          uint32_t(control[1]));
    service(0x10, offset(request), OTHER_DRIVE);
    print_carry_ax("1510 for C:");
    frame = {0x1520, 0, drive, 0, 0, 0, pc_dos::program_segment(), 0};
    multiplex();
    print_carry_ax("1520 unknown");
}

// What DOS's own calls answer on the drive: attributes and opens.
void dos_answers(uint8_t drive) {
    char name[] = "?:\\SUB";
    name[0] = char('A' + drive);
    console::print_format("4300 of a folder: %04X\n", uint32_t(pc::file_attributes(name)));
    char file[] = "?:\\SUB\\NOTE.TXT";
    file[0] = char('A' + drive);
    console::print_format("4300 of a file: %04X\n", uint32_t(pc::file_attributes(file)));
    char pattern[] = "?:\\S*.*";
    pattern[0] = char('A' + drive);
    fill(buffer, 64);
    pc_dos::registers r;
    r.ax = SET_TRANSFER_ADDRESS;
    r.dx = offset(buffer);
    pc_dos::call_dos(r);
    r.ax = FIND_FIRST;
    r.cx = pc::FILE_ATTRIBUTE_DIRECTORY;
    r.dx = offset(pattern);
    bool carry = pc_dos::call_dos(r);
    console::print_format("4E of SUB with folders: CF=%u attribute %02X\n", uint32_t(carry),
                          uint32_t(buffer[FOUND_ATTRIBUTE]));
    const uint16_t accesses[] = {0, 1, 2};  // read, write, read and write
    for (uint16_t access : accesses) {
        pc_dos::registers open;
        open.ax = uint16_t(OPEN | access);
        open.dx = offset(file);
        bool refused = pc_dos::call_dos(open);
        console::print_format("3D%02X open: CF=%u AX=%04X\n", uint32_t(access), uint32_t(refused),
                              uint32_t(refused ? open.ax : 0));
        if (!refused) {
            pc::file_close(int16_t(open.ax));
        }
    }
}

// The memory chain from the list of lists: the first block's segment lies
// in the word before it; each block is 'M' or, the last, 'Z'.
constexpr uint16_t LIST_OF_LISTS = 0x5200;
constexpr uint8_t BLOCK_LAST = 'Z';
constexpr uint16_t BLOCK_OWNER = 1;
constexpr uint16_t BLOCK_SIZE = 3;  // paragraphs
constexpr uint16_t BLOCK_NAME = 8;
constexpr uint8_t BLOCK_NAME_SIZE = 8;
constexpr uint16_t CHAIN_LIMIT = 1000;

void memory_chain() {
    uint32_t list = pc_dos::call_dos_for_es_bx(LIST_OF_LISTS);
    uint16_t segment =
        pc_dos::far_read16(uint16_t(list >> 16), uint16_t(uint16_t(list) - sizeof(uint16_t)));
    for (uint16_t step = 0; step < CHAIN_LIMIT; ++step) {
        uint8_t header[BLOCK_NAME + BLOCK_NAME_SIZE];
        pc::far_copy_in(pc::make_far_address(segment, 0), header, sizeof header);
        uint16_t owner = uint16_t(header[BLOCK_OWNER] | header[BLOCK_OWNER + 1] << 8);
        uint16_t size = uint16_t(header[BLOCK_SIZE] | header[BLOCK_SIZE + 1] << 8);
        char name[BLOCK_NAME_SIZE + 1] = {};
        for (uint8_t at = 0; at < BLOCK_NAME_SIZE && header[BLOCK_NAME + at] >= ' '; ++at) {
            name[at] = char(header[BLOCK_NAME + at]);
        }
        console::print_format("block %04X owner %04X bytes %u name %s\n", uint32_t(segment + 1),
                              uint32_t(owner), uint32_t(size) * 16, name);
        if (header[0] == BLOCK_LAST) {
            return;
        }
        segment = uint16_t(segment + size + 1);
    }
}

constexpr uint16_t GET_MULTIPLEX_VECTOR = 0x352F;
constexpr uint16_t STACK_SIZE = 1024;  // as in pc/dos/resident.cpp
constexpr uint8_t STACK_PAINT = 0x5A;

uint16_t hex_value(const char* text) {
    uint16_t value = 0;
    for (; *text != 0; ++text) {
        char c = *text;
        uint8_t digit = uint8_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        value = uint16_t(value << 4 | digit);
    }
    return value;
}

// The stack grows down from its top: the paint that is left lies at its
// bottom.
void stack_depth(uint16_t stack) {
    uint32_t vector = pc_dos::call_dos_for_es_bx(GET_MULTIPLEX_VECTOR);
    uint16_t segment = uint16_t(vector >> 16);
    uint16_t untouched = 0;
    while (untouched < STACK_SIZE &&
           pc_dos::far_read8(segment, uint16_t(stack + untouched)) == STACK_PAINT) {
        ++untouched;
    }
    console::print_format("resident stack used: %u of %u bytes\n", uint32_t(STACK_SIZE - untouched),
                          uint32_t(STACK_SIZE));
}

int run(int, char**) {
    char tail[TAIL_SIZE];
    pc_dos::command_tail_word(tail, sizeof tail);
    if (tail[0] == '/' && (tail[1] == 'M' || tail[1] == 'm')) {
        memory_chain();
        return 0;
    }
    if (tail[0] == '/' && (tail[1] == 'S' || tail[1] == 's') && tail[2] == ':') {
        stack_depth(hex_value(tail + 3));
        return 0;
    }
    char letter = tail[0] >= 'a' ? char(tail[0] - 'a' + 'A') : tail[0];
    if (letter < 'A' || letter > 'Z') {
        console::print("usage: CDXSVC d\n");
        return 2;
    }
    uint8_t drive = uint8_t(letter - 'A');
    installation(drive);
    names(drive);
    descriptors(drive);
    reads(drive);
    entries(drive);
    others(drive);
    dos_answers(drive);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return pc::run_program(run, argc, argv);
}
