// DOS file handles (interrupt 21h): open, create, read, write, close and
// attributes.
#include "pc/dos/real_mode.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t DOS_CREATE = 0x3C;
constexpr uint8_t DOS_OPEN = 0x3D;
constexpr uint8_t DOS_CLOSE = 0x3E;
constexpr uint8_t DOS_READ = 0x3F;
constexpr uint8_t DOS_WRITE = 0x40;
constexpr uint8_t DOS_ATTRIBUTES = 0x43;
constexpr uint8_t ATTRIBUTES_GET = 0x00;
constexpr uint8_t DOS_CREATE_NEW = 0x5B;
constexpr uint16_t NORMAL_ATTRIBUTE = 0x0000;

pc::file_result handle_result(bool carry, uint16_t ax) {
    if (carry) {
        return {-1, ax};
    }
    return {int16_t(ax), pc::DOS_OK};
}

pc::file_result create_with(uint8_t dos_function, const char* dos_path) {
    pc_dos::registers r;
    r.ax = pc_dos::function(dos_function);
    r.cx = NORMAL_ATTRIBUTE;
    r.dx = pc_dos::offset_of(dos_path);
    bool carry = pc_dos::call_dos(r);
    return handle_result(carry, r.ax);
}

// Reads or writes through DS:DX; answers the count moved or -1.
int32_t transfer(uint8_t dos_function, int16_t handle, const void* buffer, uint16_t length) {
    pc_dos::registers r;
    r.ax = pc_dos::function(dos_function);
    r.bx = uint16_t(handle);
    r.cx = length;
    r.dx = pc_dos::offset_of(buffer);
    if (pc_dos::call_dos(r)) {
        return -1;
    }
    return r.ax;
}

}  // namespace

namespace pc {

file_result file_open(const char* dos_path, open_access access) {
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_OPEN, uint8_t(access));
    r.dx = pc_dos::offset_of(dos_path);
    bool carry = pc_dos::call_dos(r);
    return handle_result(carry, r.ax);
}

file_result file_create(const char* dos_path) {
    return create_with(DOS_CREATE, dos_path);
}

file_result file_create_new(const char* dos_path) {
    return create_with(DOS_CREATE_NEW, dos_path);
}

int32_t file_read(int16_t handle, void* buffer, uint16_t length) {
    return transfer(DOS_READ, handle, buffer, length);
}

int32_t file_write(int16_t handle, const void* data, uint16_t length) {
    return transfer(DOS_WRITE, handle, data, length);
}

uint16_t file_close(int16_t handle) {
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_CLOSE);
    r.bx = uint16_t(handle);
    if (pc_dos::call_dos(r)) {
        return r.ax;
    }
    return DOS_OK;
}

int16_t file_attributes(const char* dos_path) {
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_ATTRIBUTES, ATTRIBUTES_GET);
    r.dx = pc_dos::offset_of(dos_path);
    if (pc_dos::call_dos(r)) {
        return -1;
    }
    return int16_t(pc_dos::low_byte(r.cx));
}

}  // namespace pc
