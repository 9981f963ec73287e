// The console fonts the screenshots are drawn with, two VGA fonts of one
// design from Debian's console-setup-linux: FullGreek, which has nearly all
// of code page 437 (the symbols, shades, double box lines, Greek letters),
// then Uni2 for the four accented letters it lacks.
#pragma once

#include <string>
#include <vector>

#include "pc/host/screenshot/psf_font.h"

namespace pc_host::screenshot {

bool load_screen_fonts(std::vector<psf_font>* fonts, std::string* error);

}  // namespace pc_host::screenshot
