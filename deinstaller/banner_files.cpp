// The banner row with the names of the reviewed files.
#include "deinstaller/banner_files.h"

#include "console/screen.h"
#include "startup/startup_names.h"

namespace unhook {

namespace {

constexpr char FILES_ROW_TEXT[] = "The original @M.@T and @N.@S will be modified and saved at your";
constexpr uint8_t TEXT_COLUMN = 0;
// One row of the screen and the NUL: expand_names cuts the text to fit.
constexpr size_t ROW_TEXT_SIZE = console::SCREEN_LAST_COLUMN + 2;

}  // namespace

void show_banner_files(uint8_t row) {
    char text[ROW_TEXT_SIZE];
    startup::expand_names(FILES_ROW_TEXT, text, sizeof text);
    console::put_text_at(row, TEXT_COLUMN, text, console::ATTR_GREY);
}

}  // namespace unhook
