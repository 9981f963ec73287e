// The CD-ROM extension (MSCDEX) the virtual PC reports on 2Fh/1500h.
#pragma once

#include <string>

namespace pc_host::detail {

constexpr unsigned MOST_CDROM_LETTERS = 26;

void reset_mscdex();  // no extension loaded
// PC_MSCDEX_DRIVES: the number of CD-ROM letters, 0 to 26.
bool configure_mscdex_from_environment(std::string* error);

}  // namespace pc_host::detail
