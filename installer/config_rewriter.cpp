// The CONFIG.SYS rewriter.
#include "installer/config_rewriter.h"

#include <cstddef>
#include <cstdint>

#include "console/format.h"
#include "console/keyboard.h"
#include "console/text.h"
#include "installer/config_blocks.h"
#include "installer/drive_numbers.h"
#include "installer/drive_plan.h"
#include "installer/line_rules.h"
#include "installer/program_stop.h"
#include "installer/rewrite_files.h"
#include "startup/config_prefix.h"
#include "startup/count_of.h"

namespace zkinst {

namespace {

constexpr rewrite_paths CONFIG_PATHS = {
    "c:@c.@s",
    "Can't File Open = c:@c.@s\n",
    "c:@c.new",
    "Can't File Open = c:@c.new\n",
    backup_of::config_file,
};

// The older models' drivers and this drive's own, from an earlier
// installation; and FreeDOS's own CD-ROM drivers, which would serve the
// drive a second time beside ours.
constexpr console::pattern OLD_DRIVER_NAMES[] = {
    {"zkcd_drv.sys", 12}, {"qpcd.sys", 8}, {"oldcdrv1.sys", 12}, {"udvd2.sys", 9}, {"udvd.sys", 8},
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
// The same without the LastDrive= line (the format's %c finds no use).
constexpr char DEVICE_LINE[] = "DEVICE=C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0 /Q /I:0\n";
// The LastDrive= letter must lie from F to Z.
constexpr uint8_t FIRST_PLANNED_LETTER = 'F' - DRIVE_LETTER_BASE;
constexpr uint8_t LAST_PLANNED_LETTER = LAST_DRIVE;
constexpr char LINE_END[] = "\n";
constexpr size_t LINE_END_LENGTH = sizeof(LINE_END) - 1;
constexpr char COMMON_HEADER[] = "[COMMON]\n";
constexpr size_t COMMON_HEADER_LENGTH = sizeof(COMMON_HEADER) - 1;

// Room for a line end, the [COMMON] header and the two appended lines.
constexpr size_t APPENDED_LINES_SIZE = 96;

constexpr console::pattern LASTDRIVE_KEYWORD = {"lastdrive", 9};
constexpr console::pattern HIGH_SUFFIX = {"high", 4};

// The letter planned above the highest local drive (1 = A:), worked out
// once before the copy, whether a LASTDRIVE line of the file already gives
// a later letter, and whether the next piece read begins a line.
int planned_letter = 0;
bool lastdrive_kept = false;
bool piece_starts_line = true;

using console::is_blank;

size_t skip_blanks(const char* line, size_t length, size_t position) {
    while (position < length && is_blank(line[position])) {
        ++position;
    }
    return position;
}

// The drive number a LASTDRIVE or LASTDRIVEHIGH line sets, behind FreeDOS's
// "!" (but no menu or question mark: such a line does not hold in every
// configuration), or 0 when the line is no such line.
int lastdrive_letter(const char* line, size_t length) {
    const size_t prefix = startup::config_prefix_length(line, length);
    if (startup::prefix_is_conditional(line, prefix)) {
        return 0;
    }
    size_t position = skip_blanks(line, length, prefix);
    if (!console::matches_at(line, length, position, LASTDRIVE_KEYWORD.text,
                             LASTDRIVE_KEYWORD.length)) {
        return 0;
    }
    position += LASTDRIVE_KEYWORD.length;
    if (console::matches_at(line, length, position, HIGH_SUFFIX.text, HIGH_SUFFIX.length)) {
        position += HIGH_SUFFIX.length;
    }
    position = skip_blanks(line, length, position);
    if (position >= length || line[position] != '=') {
        return 0;
    }
    position = skip_blanks(line, length, position + 1);
    if (position >= length) {
        return 0;
    }
    const int letter = console::to_upper_ascii(static_cast<uint8_t>(line[position]));
    return letter >= 'A' && letter <= 'Z' ? letter - DRIVE_LETTER_BASE : 0;
}

// A LASTDRIVE above the planned letter stays as it is: a smaller one in its
// place (LastDrive=G for FreeDOS's !LASTDRIVE=Z) would take letters from
// the user.
// Only a piece that begins a line is judged. The planned letter itself gets
// the REM form and a fresh LastDrive= line, as on a second installation,
// which sets the same letter.
bool keeps_enough_letters(const char* line, size_t length) {
    const bool starts_line = piece_starts_line;
    piece_starts_line = length != 0 && line[length - 1] == console::LINE_FEED;
    if (!starts_line) {
        return false;
    }
    const int letter = lastdrive_letter(line, length);
    if (letter == 0 || letter <= planned_letter || planned_letter < FIRST_PLANNED_LETTER ||
        planned_letter > LAST_PLANNED_LETTER) {
        return false;
    }
    lastdrive_kept = true;
    return true;
}

// Appends the DEVICE= and LastDrive= lines in one write when the letter
// planned above the highest local drive lies from F to Z; otherwise nothing.
// The LastDrive= line is left out when a kept LASTDRIVE line gives it.
// A last line without a line end gets one first, so DEVICE= starts a line;
// in a file of configuration blocks whose last block is not [COMMON], a
// [COMMON] header comes before them, so every configuration loads the
// driver.
void append_driver_lines(startup::line_copy& files, bool ends_mid_line,
                         const config_blocks& blocks) {
    const int letter_number = planned_letter;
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
                                   lastdrive_kept ? DEVICE_LINE : APPENDED_LINES_FORMAT, letter);
    write_or_stop(files, lines, length);
}

}  // namespace

void rewrite_config_sys() {
    startup::line_copy& files = rewrite_copy();
    config_blocks blocks;
    start_config_blocks(blocks);
    planned_letter = reserved_drive_letters + find_last_local_drive();
    lastdrive_kept = false;
    piece_starts_line = true;
    open_rewrite_files(files, CONFIG_PATHS);
    const bool ends_mid_line =
        copy_lines_or_stop(files, CONFIG_RULE, &blocks, keeps_enough_letters);
    append_driver_lines(files, ends_mid_line, blocks);
    close_rewrite_files(files, CONFIG_PATHS);
}

}  // namespace zkinst
