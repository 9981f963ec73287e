// The console fonts the screenshots are drawn with: the VGA fonts of
// Debian's console-setup-linux, Uni2 (Latin and box drawing) first, then
// FullGreek for the code page's symbols, shades and Greek letters.
#pragma once

#include <string>
#include <vector>

#include "pc/host/screenshot/psf_font.h"

namespace pc_host::screenshot {

bool load_screen_fonts(std::vector<psf_font>* fonts, std::string* error);

}  // namespace pc_host::screenshot
