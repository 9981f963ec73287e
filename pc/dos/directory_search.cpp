// DOS directory search (interrupt 21h, functions 1Ah, 4Eh and 4Fh).
#include "pc/dos/real_mode.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t DOS_SET_TRANSFER_AREA = 0x1A;
constexpr uint8_t DOS_FIND_FIRST = 0x4E;
constexpr uint8_t DOS_FIND_NEXT = 0x4F;
constexpr uint16_t PLAIN_FILES = 0x0000;

// DOS writes the search's place and its finds into the transfer area; each
// search brings its own.
void use_transfer_area(pc::directory_search* search) {
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_SET_TRANSFER_AREA);
    r.dx = pc_dos::offset_of(search);
    pc_dos::call_dos(r);
}

uint16_t result_of(bool carry, uint16_t ax) {
    return carry ? ax : pc::DOS_OK;
}

}  // namespace

namespace pc {

uint16_t find_first_file(const char* pattern, directory_search* search) {
    use_transfer_area(search);
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_FIND_FIRST);
    r.cx = PLAIN_FILES;
    r.dx = pc_dos::offset_of(pattern);
    const bool carry = pc_dos::call_dos(r);
    return result_of(carry, r.ax);
}

uint16_t find_next_file(directory_search* search) {
    use_transfer_area(search);
    pc_dos::registers r;
    r.ax = pc_dos::function(DOS_FIND_NEXT);
    const bool carry = pc_dos::call_dos(r);
    return result_of(carry, r.ax);
}

}  // namespace pc
