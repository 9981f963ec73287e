// The CONFIG.SYS rewriter.
#include "installer/config_rewriter.h"

#include <cstddef>
#include <cstdint>

#include "console/format.h"
#include "console/text.h"
#include "installer/config_blocks.h"
#include "installer/drive_numbers.h"
#include "installer/drive_plan.h"
#include "installer/line_rules.h"
#include "installer/program_stop.h"
#include "installer/rewrite_files.h"
#include "startup/count_of.h"

namespace zkinst {

namespace {

constexpr rewrite_paths CONFIG_PATHS = {
    "c:\\config.sys",
    "Can't File Open = c:\\config.sys\n",
    "c:\\config.new",
    "Can't File Open = c:\\config.new\n",
};

// The older models' drivers and this drive's own, from an earlier
// installation.
constexpr console::pattern OLD_DRIVER_NAMES[] = {
    {"zkcd_drv.sys", 12},
    {"qpcd.sys", 8},
    {"oldcdrv1.sys", 12},
};

constexpr console::pattern CONFIG_KEYWORDS[] = {
    {"device", 6},
    {"lastdrive", 9},
};

// A DEVICE line is disabled only when an old driver name follows the
// keyword; any LASTDRIVE line is.
constexpr follow_up CONFIG_FOLLOW_UPS[] = {
    {OLD_DRIVER_NAMES, startup::count_of(OLD_DRIVER_NAMES)},
    {nullptr, 0},
};

constexpr line_rule CONFIG_RULE = {CONFIG_KEYWORDS, CONFIG_FOLLOW_UPS,
                                   startup::count_of(CONFIG_KEYWORDS)};

constexpr char APPENDED_LINES_FORMAT[] =
    "DEVICE=C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0 /Q /I:0\nLastDrive=%c\n";
// The LastDrive= letter must lie from F to Z.
constexpr uint8_t FIRST_PLANNED_LETTER = 'F' - DRIVE_LETTER_BASE;
constexpr uint8_t LAST_PLANNED_LETTER = LAST_DRIVE;
constexpr char LINE_END[] = "\n";
constexpr size_t LINE_END_LENGTH = sizeof(LINE_END) - 1;
constexpr char COMMON_HEADER[] = "[COMMON]\n";
constexpr size_t COMMON_HEADER_LENGTH = sizeof(COMMON_HEADER) - 1;

// Room for a line end, the [COMMON] header and the two appended lines.
constexpr size_t APPENDED_LINES_SIZE = 96;

// Appends the DEVICE= and LastDrive= lines in one write when the letter
// planned above the highest local drive lies from F to Z; otherwise nothing.
// A last line without a line end gets one first, so DEVICE= starts a line;
// in a file of configuration blocks whose last block is not [COMMON], a
// [COMMON] header comes before them, so every configuration loads the
// driver.
void append_driver_lines(startup::line_copy& files, bool ends_mid_line,
                         const config_blocks& blocks) {
    const int letter_number = reserved_drive_letters + find_last_local_drive();
    if (letter_number < FIRST_PLANNED_LETTER || letter_number > LAST_PLANNED_LETTER) {
        return;
    }
    char lines[APPENDED_LINES_SIZE];
    size_t length = 0;
    if (ends_mid_line) {
        length = console::copy_bytes(lines, LINE_END, LINE_END_LENGTH);
    }
    if (needs_common_header(blocks)) {
        length += console::copy_bytes(lines + length, COMMON_HEADER, COMMON_HEADER_LENGTH);
    }
    const char letter = static_cast<char>(DRIVE_LETTER_BASE + letter_number);
    length += console::format_text(lines + length, APPENDED_LINES_SIZE - length,
                                   APPENDED_LINES_FORMAT, letter);
    write_or_stop(files, lines, length);
}

}  // namespace

void rewrite_config_sys() {
    startup::line_copy& files = rewrite_copy();
    config_blocks blocks;
    start_config_blocks(blocks);
    open_rewrite_files(files, CONFIG_PATHS);
    const bool ends_mid_line = copy_lines_or_stop(files, CONFIG_RULE, &blocks);
    append_driver_lines(files, ends_mid_line, blocks);
    close_rewrite_files(files);
}

}  // namespace zkinst
