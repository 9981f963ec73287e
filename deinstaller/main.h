// unhook's main flow and its one way out.
#pragma once

#include <cstdint>

namespace unhook {

// The first row below the banner screen: the reviews work on rows 12 to 23
// and the result screen begins there.
constexpr uint8_t START_ROW = 12;

// Where quit_program leaves the visible cursor.
constexpr uint8_t QUIT_ROW = 23;
constexpr uint8_t QUIT_COLUMN = 0;
constexpr uint8_t EXIT_CODE = 0;

// The note shown when C:\AUTOEXEC.BAT holds no CD-ROM extension line.
constexpr uint8_t NOTE_ROW = 14;
constexpr uint8_t NOTE_COLUMN = 0;

// The command line is read for /? only.
int main(int argc, char** argv);

// Cursor to row 23, column 0, shown; the program ends with exit code 0.
[[noreturn]] void quit_program();

}  // namespace unhook
