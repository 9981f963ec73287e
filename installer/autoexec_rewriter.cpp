// The AUTOEXEC.BAT rewriter.
#include "installer/autoexec_rewriter.h"

#include "console/text.h"
#include "installer/cd_extension.h"
#include "installer/line_rules.h"
#include "installer/rewrite_files.h"
#include "startup/count_of.h"

namespace zkinst {

namespace {

constexpr rewrite_paths AUTOEXEC_PATHS = {
    "c:@b.@t",
    "Can't File Open = C:@B.@T\n",
    "C:@b.new",
    "Can't File Open = C:@b.new\n",
    backup_of::batch_file,
};

// FreeDOS loads its CD-ROM driver in the batch (DEVLOAD ... /D:FDCD0001)
// and starts SHSUCDX there; with ours in place they would serve the drive
// a second time.
constexpr console::pattern EXTENSION_NAMES[] = {
    {"mscdex", 6},
    {"corelcdx", 8},
    {"shsucdx", 7},
    {"devload", 7},
};

constexpr console::pattern DEVICE_OPTIONS[] = {
    {"/d:", 3},
    {"-d:", 3},
};

// An MSCDEX, CorelCDX or DEVLOAD line is disabled only when a device option
// follows the name; a SHSUCDX line always (its /D options take several
// forms).
constexpr follow_up AUTOEXEC_FOLLOW_UPS[] = {
    {DEVICE_OPTIONS, startup::count_of(DEVICE_OPTIONS)},
    {DEVICE_OPTIONS, startup::count_of(DEVICE_OPTIONS)},
    {nullptr, 0},
    {DEVICE_OPTIONS, startup::count_of(DEVICE_OPTIONS)},
};

constexpr line_rule AUTOEXEC_RULE = {EXTENSION_NAMES, AUTOEXEC_FOLLOW_UPS,
                                     startup::count_of(EXTENSION_NAMES)};

constexpr char MSCDEX_LINE[] = "C:\\DOS\\MSCDEX.EXE /D:TORV_ZK0 /M:12 /V\n";
constexpr char CORELCDX_LINE[] = "C:\\TORV_ZK\\CORELCDX.COM /D:TORV_ZK0 /M:12 /V\n";

const char* extension_line(cd_extension choice) {
    return choice == cd_extension::mscdex ? MSCDEX_LINE : CORELCDX_LINE;
}

}  // namespace

void rewrite_autoexec_bat() {
    startup::line_copy& files = rewrite_copy();
    // Both files are open before the choice, so no choice text is shown when
    // an open fails.
    open_rewrite_files(files, AUTOEXEC_PATHS);
    const char* line = extension_line(choose_cd_extension());
    write_or_stop(files, line, console::text_length(line));
    copy_lines_or_stop(files, AUTOEXEC_RULE);
    close_rewrite_files(files, AUTOEXEC_PATHS);
}

}  // namespace zkinst
