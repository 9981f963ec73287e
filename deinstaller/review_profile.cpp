// The two review profiles: C:\AUTOEXEC.BAT and C:\CONFIG.SYS.
#include "deinstaller/review_profile.h"

#include "console/screen.h"
#include "deinstaller/commit_state.h"
#include "startup/count_of.h"

namespace unhook {

namespace {

// AUTOEXEC.BAT: any line that starts a CD-ROM extension (FreeDOS's SHSUCDX
// too), unless it is a remark, an echo or a prompt line; and a DEVLOAD
// that loads a CD-ROM driver with a drive-name switch, as FreeDOS's
// FDAUTO.BAT does (also behind IF: "IF NOT EXIST X DEVLOAD C:\UDVD2.SYS
// /D:X").
constexpr console::pattern AUTOEXEC_NEVER[] = {{"rem", 3}, {"echo", 4}, {"prompt", 6}};
constexpr console::pattern AUTOEXEC_PATTERNS[] = {{"mscdex", 6}, {"corelcdx", 8}, {"shsucdx", 7}};
constexpr console::pattern DEVLOAD_NAME[] = {{"devload", 7}};
constexpr console::pattern DRIVE_NAME_SWITCHES[] = {{"/d:", 3}, {"-d:", 3}};
constexpr match_rule DEVLOAD_RULE = {
    AUTOEXEC_NEVER,      startup::count_of(AUTOEXEC_NEVER),     nullptr, 0,
    DEVLOAD_NAME,        startup::count_of(DEVLOAD_NAME),       false,   nullptr,
    DRIVE_NAME_SWITCHES, startup::count_of(DRIVE_NAME_SWITCHES)};

// CONFIG.SYS: DEVICE lines (DEVICEHIGH too) with a drive-name switch or the
// FDAtaCD driver, judged behind FreeDOS's "!" and menu marks.
constexpr console::pattern CONFIG_NEVER[] = {{"rem", 3}};
constexpr console::pattern CONFIG_SCAN[] = {{"device", 6}};
constexpr console::pattern CONFIG_PATTERNS[] = {{"/d:", 3}, {"-d:", 3}, {"FDAtaCD", 7}};

// The mark falls on each prompt's own last character, its question mark.
constexpr char AUTOEXEC_PROMPT[] = "Do you wish to modify @M.@T?  Y/N=> ?";
constexpr char CONFIG_PROMPT[] = "Do you wish to modify @N.@S?  Y/N=> ?";

}  // namespace

const review_profile AUTOEXEC_PROFILE = {
    "c:@b.@t",
    "C:@b.new",
    "Can't File Open = C:@B.@T",
    "Can't File Open = C:@B.NEW",
    {AUTOEXEC_NEVER, startup::count_of(AUTOEXEC_NEVER), nullptr, 0, AUTOEXEC_PATTERNS,
     startup::count_of(AUTOEXEC_PATTERNS), false, &DEVLOAD_RULE, nullptr, 0},
    "Rem * By Torv ",
    true,
    "C:@b.kq%c",
    "\"C:@B.KQ%c\"",
    "copy c:@b.@t c:@b.kq%c",
    "copy c:@b.new c:@b.@t",
    "copy c:@b.kq%c c:@b.@t",
    "del c:@b.new",
    AUTOEXEC_PROMPT,
    console::ATTR_BRIGHT_WHITE,
    true,
    autoexec_backup_name,
    &autoexec_committed,
    &autoexec_replace_failed,
};

const review_profile CONFIG_PROFILE = {
    "c:@c.@s",
    "C:@c.new",
    "Can't File Open = C:@C.@S\n",
    "Can't File Open = C:@C.NEW\n",
    {CONFIG_NEVER, startup::count_of(CONFIG_NEVER), CONFIG_SCAN, startup::count_of(CONFIG_SCAN),
     CONFIG_PATTERNS, startup::count_of(CONFIG_PATTERNS), true, nullptr, nullptr, 0},
    "Rem * By Torv",
    false,
    "C:@c.kq%c",
    "\"C:@C.KQ%c\"",
    "copy c:@c.@s c:@c.kq%c",
    "copy C:@c.new c:@c.@s",
    "copy c:@c.kq%c c:@c.@s",
    "del C:@c.new",
    CONFIG_PROMPT,
    console::ATTR_BLINK_BRIGHT,
    false,
    config_backup_name,
    &config_committed,
    &config_replace_failed,
};

}  // namespace unhook
