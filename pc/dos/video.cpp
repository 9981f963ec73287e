// BIOS video services (interrupt 10h) on display page 0.
#include "pc/dos/real_mode.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t VIDEO_SET_CURSOR_SHAPE = 0x01;
constexpr uint8_t VIDEO_SET_CURSOR_POSITION = 0x02;
constexpr uint8_t VIDEO_WRITE_CHAR_ATTRIBUTE = 0x09;
constexpr uint8_t DISPLAY_PAGE = 0;
constexpr uint16_t WRITE_ONCE = 1;  // repeat count of function 09h

}  // namespace

namespace pc {

void bios_set_cursor_shape(uint8_t start_line, uint8_t end_line) {
    pc_dos::registers r;
    r.ax = pc_dos::function(VIDEO_SET_CURSOR_SHAPE);
    r.cx = uint16_t(start_line << 8 | end_line);
    pc_dos::call_bios_video(r);
}

void bios_set_cursor(uint8_t row, uint8_t column) {
    pc_dos::registers r;
    r.ax = pc_dos::function(VIDEO_SET_CURSOR_POSITION);
    r.bx = uint16_t(DISPLAY_PAGE << 8);
    r.dx = uint16_t(row << 8 | column);
    pc_dos::call_bios_video(r);
}

void bios_write_char_attr(uint8_t character, uint8_t attribute) {
    pc_dos::registers r;
    r.ax = pc_dos::function(VIDEO_WRITE_CHAR_ATTRIBUTE, character);
    r.bx = uint16_t(DISPLAY_PAGE << 8 | attribute);
    r.cx = WRITE_ONCE;
    pc_dos::call_bios_video(r);
}

}  // namespace pc
