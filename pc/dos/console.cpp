// DOS console input and output (interrupt 21h); the one character of
// direct output is in direct_output.cpp.
//
// Standard input redirected from a file that is used up reads as Esc, as
// on the host PC: DOS itself would hand back whatever is left in its buffer
// and report a key waiting for ever, so a scripted run could never end.
#include "pc/dos/real_mode.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t DOS_READ_KEY_NO_ECHO = 0x08;
constexpr uint8_t DOS_INPUT_STATUS = 0x0B;
constexpr uint8_t DOS_WRITE_HANDLE = 0x40;
constexpr uint8_t IOCTL_GET_DEVICE_INFO = 0x00;
constexpr uint8_t IOCTL_INPUT_STATUS = 0x06;
constexpr uint16_t DEVICE_INFO_IS_DEVICE = 0x0080;
constexpr uint8_t INPUT_STATUS_READY = 0xFF;

// The most one write hands DOS (a count that stays clear of the 64 KB wrap).
constexpr uint16_t LARGEST_WRITE = 0xFFF0;
constexpr uint16_t STDIN_HANDLE = 0;
constexpr uint16_t STDOUT_HANDLE = 1;
constexpr uint8_t KEY_ESC = 27;

// True when standard input is a file (not a device) and all of it is read.
bool redirected_input_used_up() {
    pc_dos::registers r;
    r.ax = pc_dos::function(pc_dos::DOS_IOCTL, IOCTL_GET_DEVICE_INFO);
    r.bx = STDIN_HANDLE;
    if (pc_dos::call_dos(r) || (r.dx & DEVICE_INFO_IS_DEVICE) != 0) {
        return false;
    }
    r = {};
    r.ax = pc_dos::function(pc_dos::DOS_IOCTL, IOCTL_INPUT_STATUS);
    r.bx = STDIN_HANDLE;
    if (pc_dos::call_dos(r)) {
        return false;
    }
    return pc_dos::low_byte(r.ax) != INPUT_STATUS_READY;
}

}  // namespace

namespace pc {

uint8_t dos_read_key() {
    if (redirected_input_used_up()) {
        return KEY_ESC;
    }
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_READ_KEY_NO_ECHO);
    pc_dos::call_dos(r);
    return pc_dos::low_byte(r.ax);
}

bool dos_key_waiting() {
    if (redirected_input_used_up()) {
        return true;
    }
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_INPUT_STATUS);
    pc_dos::call_dos(r);
    return pc_dos::low_byte(r.ax) == INPUT_STATUS_READY;
}

void write_stdout(const char* data, size_t length) {
    while (length > 0) {
        uint16_t chunk = length > LARGEST_WRITE ? LARGEST_WRITE : uint16_t(length);
        pc_dos::registers r;
        r.ax = pc_dos::function(DOS_WRITE_HANDLE);
        r.bx = STDOUT_HANDLE;
        r.cx = chunk;
        r.dx = pc_dos::offset_of(data);
        if (pc_dos::call_dos(r) || r.ax == 0) {
            return;  // nowhere to write to: the rest is dropped, as DOS would
        }
        data += r.ax;
        length -= r.ax;
    }
}

}  // namespace pc
