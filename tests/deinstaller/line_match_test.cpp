// Which lines each review asks about, and how many matches they count.
#include <gtest/gtest.h>

#include <string>

#include "deinstaller/line_match.h"
#include "deinstaller/review_profile.h"

namespace {

enum class which { autoexec, config };

struct match_case {
    which file;
    std::string line;
    uint16_t matches;
};

const match_case CASES[] = {
    // AUTOEXEC.BAT: extension lines anywhere in the line, any case.
    {which::autoexec, "C:\\DOS\\MSCDEX.EXE /D:MSCD001\n", 1},
    {which::autoexec, "c:\\torv_zk\\corelcdx.com /d:torv_zk0\n", 1},
    {which::autoexec, "  C:\\DOS\\MSCDEX.EXE /D:MSCD001\n", 1},
    {which::autoexec, "@C:\\DOS\\MSCDEX.EXE /D:MSCD001\n", 1},
    {which::autoexec, "LH C:\\DOS\\MSCDEX.EXE /D:MSCD001\n", 1},
    {which::autoexec, "  rem C:\\DOS\\MSCDEX.EXE\n", 1},  // blanks first: not a remark
    {which::autoexec, "C:\\DOS\\MSCDEX.EXE /D:MSCD001 /L:mscdex\n", 2},
    {which::autoexec, "MSCDEX CORELCDX\n", 2},
    {which::autoexec, "mscdexmscdex\n", 2},
    {which::autoexec, "mscdex", 1},                       // last line without a newline
    {which::autoexec, std::string("X\0MSCDEX\n", 9), 1},  // a NUL byte is data
    // Never asked: remarks, echo and prompt lines, in any case.
    {which::autoexec, "rem C:\\DOS\\MSCDEX.EXE\n", 0},
    {which::autoexec, "REM C:\\DOS\\MSCDEX.EXE\n", 0},
    {which::autoexec, "Rem * By Torv 3-05-1996 *\n", 0},
    {which::autoexec, "Rem C:\\DOS\\MSCDEX.EXE /D:MSCD001\n", 0},
    {which::autoexec, "remark mscdex\n", 0},
    {which::autoexec, "ECHO Loading MSCDEX\n", 0},
    {which::autoexec, "prompt mscdex$g\n", 0},
    // Nothing that merely looks close.
    {which::autoexec, "C:\\DOS\\MSCDE.EXE /D:MSCD001\n", 0},
    {which::autoexec, "C:\\MSCDE", 0},  // the line ends before the pattern does
    {which::autoexec, "DEVICE=C:\\CDROM.SYS /D:MSCD001\n", 0},
    {which::autoexec, "", 0},
    // FreeDOS's batch: SHSUCDX in any form, and a DEVLOAD of a CD-ROM driver.
    {which::autoexec, "SHSUCDX /QQ /D3\n", 1},
    {which::autoexec, "LH C:\\FREEDOS\\BIN\\SHSUCDX.COM /D:?FDCD0001\n", 1},
    {which::autoexec, "DEVLOAD /H /Q %dosdir%\\BIN\\UDVD2.SYS /D:FDCD0001\n", 1},
    {which::autoexec, "devload c:\\cd.sys -d:x /d:y\n", 1},
    {which::autoexec, "IF NOT EXIST FDCD0001 DEVLOAD /Q C:\\UDVD2.SYS /D:FDCD0001\n", 1},
    {which::autoexec, "DEVLOAD /D:X\n", 1},
    {which::autoexec, "C:\\CD.SYS /D:X DEVLOAD\n", 0},
    {which::autoexec, "DEVLOAD /H C:\\DRIVERS\\SBEMU.SYS\n", 0},
    {which::autoexec, "REM DEVLOAD C:\\UDVD2.SYS /D:FDCD0001\n", 0},
    {which::autoexec, "rem SHSUCDX /QQ /D3\n", 0},

    // CONFIG.SYS: DEVICE lines with a drive-name switch or FDAtaCD.
    {which::config, "DEVICE=C:\\CDROM.SYS /D:MSCD001\n", 1},
    {which::config, "device=c:\\cdrom.sys -d:mscd001\n", 1},
    {which::config, "DEVICEHIGH=C:\\CDROM.SYS /D:MSCD001\n", 1},
    {which::config, "DEVICE=C:\\FDATACD.SYS\n", 1},
    {which::config, "DEVICE=C:\\FDATACD.SYS /D:MSCD000\n", 2},
    {which::config, "DEVICE=C:\\CD.SYS /D:ONE -D:TWO\n", 2},
    {which::config, "DEVICE=C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0\n", 1},
    // Not DEVICE lines, or remarks: never matched.
    {which::config, "INSTALL=C:\\FDATACD.EXE\n", 0},
    {which::config, "  DEVICE=C:\\CDROM.SYS /D:MSCD001\n", 0},
    {which::config, "FILES=30 /D:X\n", 0},
    {which::config, "REM DEVICE=C:\\CDROM.SYS /D:MSCD001\n", 0},
    {which::config, "Rem DEVICE=C:\\CDROM.SYS /D:MSCD001\n", 0},
    {which::config, "DEVIC", 0},
    // Behind FreeDOS's marks.
    {which::config, "12?DEVICE=C:\\CDROM.SYS /D:MSCD001\n", 1},
    {which::config, "!DEVICEHIGH=C:\\CDROM.SYS /D:MSCD001\n", 1},
    {which::config, "?DEVICE=C:\\FDATACD.SYS\n", 1},
    {which::config, "!12?REM DEVICE=C:\\CDROM.SYS /D:MSCD001\n", 0},
    {which::config, "12DEVICE=C:\\CDROM.SYS /D:MSCD001\n", 0},
    // DEVICE lines without anything a CD-ROM driver carries.
    {which::config, "DEVICE=C:\\DOS\\HIMEM.SYS\n", 0},
    {which::config, "DEVICE=C:\\DOS\\MSCDEX.EXE\n", 0},
    {which::config, "DEVICE=C:\\CD.SYS /D\n", 0},
};

TEST(LineMatch, CountsOneMatchPerPositionWhereAPatternBegins) {
    for (const match_case& c : CASES) {
        const unhook::review_profile& profile =
            c.file == which::autoexec ? unhook::AUTOEXEC_PROFILE : unhook::CONFIG_PROFILE;
        EXPECT_EQ(unhook::count_line_matches(profile.rule, c.line.data(), c.line.size()), c.matches)
            << (c.file == which::autoexec ? "AUTOEXEC.BAT" : "CONFIG.SYS") << " line \"" << c.line
            << "\"";
    }
}

TEST(LineMatch, CountsOnlyTheGivenLengthNotUpToANul) {
    // The bytes after the length are not part of the line.
    const char line[] = "C:\\MSCDEX.EXE\n";
    EXPECT_EQ(unhook::count_line_matches(unhook::AUTOEXEC_PROFILE.rule, line, 5), 0);
    EXPECT_EQ(unhook::count_line_matches(unhook::AUTOEXEC_PROFILE.rule, line, 9), 1);
}

}  // namespace
