// SCRDUMP.COM: writes the 80x25 colour text screen and the cursor to a file,
// in the host virtual PC's screen-dump format: 25 lines of 80 characters,
// 25 lines of 160 hex digits (the attributes), then
// "cursor ROW COLUMN shown|hidden". Each line ends in LF.
//
// Usage: SCRDUMP file   (the first word of the command tail; SCREEN.DMP
// when none is given). Exit code 0, or 1 when the file cannot be written.
#include "pc/dos/command_tail.h"
#include "pc/dos/real_mode.h"
#include "pc/pc.h"
#include "pc/program.h"

namespace {

constexpr uint16_t TEXT_SCREEN_SEGMENT = 0xB800;
constexpr uint8_t ROWS = 25;
constexpr uint8_t COLUMNS = 80;
constexpr uint8_t VIDEO_GET_CURSOR = 0x03;
constexpr uint8_t CURSOR_HIDDEN_BIT = 0x20;
constexpr uint16_t NAME_SIZE = 80;
constexpr char DEFAULT_NAME[] = "SCREEN.DMP";
constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

// One line of the dump at a time: 160 hex digits and LF at most.
char line[2 * COLUMNS + 1];
char file_name[NAME_SIZE];
bool write_failed = false;

void read_file_name() {
    if (pc_dos::command_tail_word(file_name, sizeof file_name) == 0) {
        for (uint16_t at = 0; at < sizeof DEFAULT_NAME; ++at) {
            file_name[at] = DEFAULT_NAME[at];
        }
    }
}

void write_line(int16_t handle, uint16_t length) {
    line[length++] = '\n';
    if (pc::file_write(handle, line, length) != length) {
        write_failed = true;
    }
}

uint8_t cell_byte(uint8_t row, uint8_t column, uint8_t which) {
    uint16_t offset = uint16_t((row * COLUMNS + column) * 2 + which);
    return pc_dos::far_read8(TEXT_SCREEN_SEGMENT, offset);
}

uint16_t put_number(uint16_t at, uint8_t value) {
    if (value >= 10) {
        at = put_number(at, uint8_t(value / 10));
    }
    line[at++] = char('0' + value % 10);
    return at;
}

uint16_t put_text(uint16_t at, const char* text) {
    while (*text != 0) {
        line[at++] = *text++;
    }
    return at;
}

void write_cursor_line(int16_t handle) {
    pc_dos::registers r;
    r.ax = pc_dos::function(VIDEO_GET_CURSOR);
    pc_dos::call_bios_video(r);
    bool hidden = (pc_dos::high_byte(r.cx) & CURSOR_HIDDEN_BIT) != 0;
    uint16_t at = put_text(0, "cursor ");
    at = put_number(at, pc_dos::high_byte(r.dx));
    at = put_text(at, " ");
    at = put_number(at, pc_dos::low_byte(r.dx));
    at = put_text(at, hidden ? " hidden" : " shown");
    write_line(handle, at);
}

}  // namespace

namespace screen_dump {

int main(int, char**) {
    read_file_name();
    pc::file_result file = pc::file_create(file_name);
    if (file.error != pc::DOS_OK) {
        return 1;
    }
    for (uint8_t row = 0; row < ROWS; ++row) {
        for (uint8_t column = 0; column < COLUMNS; ++column) {
            line[column] = char(cell_byte(row, column, 0));
        }
        write_line(file.handle, COLUMNS);
    }
    for (uint8_t row = 0; row < ROWS; ++row) {
        for (uint8_t column = 0; column < COLUMNS; ++column) {
            uint8_t attribute = cell_byte(row, column, 1);
            line[2 * column] = HEX_DIGITS[attribute >> 4];
            line[2 * column + 1] = HEX_DIGITS[attribute & 0x0F];
        }
        write_line(file.handle, 2 * COLUMNS);
    }
    write_cursor_line(file.handle);
    bool close_failed = pc::file_close(file.handle) != pc::DOS_OK;
    return write_failed || close_failed ? 1 : 0;
}

}  // namespace screen_dump

int main(int argc, char** argv) {
    return pc::run_program(screen_dump::main, argc, argv);
}
