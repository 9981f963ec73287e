// The DOS the virtual PC runs, as its kernel answers who it is.
// PC_DOS=msdos|freedos|drdos; MS-DOS (6.22, as the screenshots show) when
// unset.
#pragma once

#include <cstdint>
#include <string>

namespace pc_host {

enum class dos_kind : uint8_t { msdos, freedos, drdos };

void set_dos_kind(dos_kind kind);

}  // namespace pc_host

namespace pc_host::detail {

void reset_dos_kind();  // MS-DOS
bool configure_dos_kind_from_environment(std::string* error);

}  // namespace pc_host::detail
