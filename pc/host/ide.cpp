// The IDE channels of the virtual PC. Until the emulated drive arrives the
// machine has no IDE channel at all.
#include "pc/host/internal.h"

namespace pc_host::detail {

void reset_ide() {}

bool configure_ide_from_environment(std::string*) { return true; }

}  // namespace pc_host::detail
