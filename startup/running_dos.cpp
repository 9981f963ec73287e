// Telling the DOS kernels apart by their own answers.
#include "startup/running_dos.h"

#include "pc/dos_identity.h"

namespace startup {

dos_family running_dos() {
    if (pc::dos_oem_number() == pc::DOS_OEM_FREEDOS) {
        return dos_family::freedos;
    }
    return pc::dr_dos_answers() ? dos_family::dr_dos : dos_family::ms_dos;
}

}  // namespace startup
