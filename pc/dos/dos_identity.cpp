// The two questions that tell the DOS kernels apart.
#include "pc/dos_identity.h"

#include "pc/dos/real_mode.h"

namespace {

constexpr uint16_t DOS_GET_OEM_NUMBER = 0x3000;  // AL = 00h: the OEM number in BH
constexpr uint16_t DR_DOS_VERSION = 0x4452;      // "DR"

}  // namespace

namespace pc {

uint8_t dos_oem_number() {
    uint16_t ax = DOS_GET_OEM_NUMBER;
    uint16_t bx;
    asm volatile("int %[dos]"
                 : "+a"(ax), "=b"(bx)
                 : [dos] "i"(pc_dos::INT_DOS)
                 : "cx", "memory", "cc");
    return pc_dos::high_byte(bx);
}

bool dr_dos_answers() {
    // The call must find carry set: a DOS that does not know the function
    // may leave the flag as it was. DR-DOS changes DX; nothing else here
    // keeps a value across the call.
    uint16_t ax = DR_DOS_VERSION;
    bool carry;
    asm volatile("stc\n\tint %[dos]"
                 : "+a"(ax), "=@ccc"(carry)
                 : [dos] "i"(pc_dos::INT_DOS)
                 : "bx", "cx", "dx", "memory");
    return !carry;
}

}  // namespace pc
