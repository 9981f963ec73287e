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
    "c:\\autoexec.bat",
    "Can't File Open = C:\\AUTOEXEC.BAT\n",
    "C:\\autoexec.new",
    "Can't File Open = C:\\autoexec.new\n",
};

constexpr console::pattern EXTENSION_NAMES[] = {
    {"mscdex", 6},
    {"corelcdx", 8},
};

constexpr console::pattern DEVICE_OPTIONS[] = {
    {"/d:", 3},
    {"-d:", 3},
};

// An extension line is disabled only when a device option follows the
// extension's name.
constexpr follow_up AUTOEXEC_FOLLOW_UPS[] = {
    {DEVICE_OPTIONS, startup::count_of(DEVICE_OPTIONS)},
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
    close_rewrite_files(files);
}

}  // namespace zkinst
