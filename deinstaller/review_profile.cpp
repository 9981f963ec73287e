// The two review profiles: C:\AUTOEXEC.BAT and C:\CONFIG.SYS.
#include "deinstaller/review_profile.h"

#include "console/screen.h"
#include "deinstaller/commit_state.h"
#include "startup/count_of.h"

namespace unhook {

namespace {

// AUTOEXEC.BAT: any line that starts a CD-ROM extension, unless it is a
// remark, an echo or a prompt line.
constexpr console::pattern AUTOEXEC_NEVER[] = {{"rem", 3}, {"echo", 4}, {"prompt", 6}};
constexpr console::pattern AUTOEXEC_PATTERNS[] = {{"mscdex", 6}, {"corelcdx", 8}};

// CONFIG.SYS: DEVICE lines (DEVICEHIGH too) with a drive-name switch or the
// FDAtaCD driver.
constexpr console::pattern CONFIG_NEVER[] = {{"rem", 3}};
constexpr console::pattern CONFIG_SCAN[] = {{"device", 6}};
constexpr console::pattern CONFIG_PATTERNS[] = {{"/d:", 3}, {"-d:", 3}, {"FDAtaCD", 7}};

// The mark falls on each prompt's own last character, its question mark.
constexpr char AUTOEXEC_PROMPT[] = "Do you wish to modify AUTOEXEC.BAT?  Y/N=> ?";
constexpr char CONFIG_PROMPT[] = "Do you wish to modify CONFIG.SYS?  Y/N=> ?";
constexpr uint8_t AUTOEXEC_MARK_COLUMN = sizeof(AUTOEXEC_PROMPT) - 2;
constexpr uint8_t CONFIG_MARK_COLUMN = sizeof(CONFIG_PROMPT) - 2;
static_assert(AUTOEXEC_MARK_COLUMN == 43 && CONFIG_MARK_COLUMN == 41);

}  // namespace

const review_profile AUTOEXEC_PROFILE = {
    "c:\\autoexec.bat",
    "C:\\autoexec.new",
    "Can't File Open = C:\\AUTOEXEC.BAT",
    "Can't File Open = C:\\AUTOEXEC.NEW",
    {AUTOEXEC_NEVER, startup::count_of(AUTOEXEC_NEVER), nullptr, 0, AUTOEXEC_PATTERNS,
     startup::count_of(AUTOEXEC_PATTERNS)},
    "Rem * By Torv ",
    true,
    "C:\\autoexec.kq%c",
    "\"C:\\AUTOEXEC.KQ%c\"",
    "copy c:\\autoexec.bat c:\\autoexec.kq%c",
    "copy c:\\autoexec.new c:\\autoexec.bat",
    "copy c:\\autoexec.kq%c c:\\autoexec.bat",
    "del c:\\autoexec.new",
    AUTOEXEC_PROMPT,
    AUTOEXEC_MARK_COLUMN,
    console::ATTR_BRIGHT_WHITE,
    true,
    autoexec_backup_name,
    &autoexec_committed,
    &autoexec_replace_failed,
};

const review_profile CONFIG_PROFILE = {
    "c:\\config.sys",
    "C:\\config.new",
    "Can't File Open = C:\\CONFIG.SYS\n",
    "Can't File Open = C:\\CONFIG.NEW\n",
    {CONFIG_NEVER, startup::count_of(CONFIG_NEVER), CONFIG_SCAN, startup::count_of(CONFIG_SCAN),
     CONFIG_PATTERNS, startup::count_of(CONFIG_PATTERNS)},
    "Rem * By Torv",
    false,
    "C:\\config.kq%c",
    "\"C:\\CONFIG.KQ%c\"",
    "copy c:\\config.sys c:\\config.kq%c",
    "copy C:\\config.new c:\\config.sys",
    "copy c:\\config.kq%c c:\\config.sys",
    "del C:\\config.new",
    CONFIG_PROMPT,
    CONFIG_MARK_COLUMN,
    console::ATTR_BLINK_BRIGHT,
    false,
    config_backup_name,
    &config_committed,
    &config_replace_failed,
};

}  // namespace unhook
