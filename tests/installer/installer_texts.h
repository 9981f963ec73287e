// The installer's own texts as the tests expect them on standard output.
#pragma once

#include <string>
#include <vector>

#include "tests/installer/installer_machine.h"

namespace zkinst_test {

inline const std::string EXPLANATION_TEXT = dos_text(
    "\n\n"
    "ZK Installer will install the software and configure the Torv ZK CD-ROM\n"
    "drive and will make any necessary modifications to your system files.\n"
    "Your original system files will be automatically backed up.\n"
    "\n"
    "To run ZK Installer software, Press Y\n"
    "To quit ZK Installer software, Press N\n");

inline const std::string REFUSAL_TEXT = dos_text(
    "\n"
    "\n"
    "ZK Installer has not been completed.\n"
    "\n"
    "To configure the Torv ZK CD-ROM drive, you will need to run the ZK\n"
    "Installer again.\n");

inline const std::string CLOSING_TEXT = dos_text(
    "\n\n"
    "  Original CONFIG.SYS is backed-up as C:\\CONFIG.ZK.\n"
    "  Original AUTOEXEC.BAT is backed-up as C:\\AUTOEXEC.ZK.\n"
    "  Installation Completed.\n"
    "\n"
    "  Eject the ZK Installer disk and Reboot your computer.\n\n");

// The commands of an installation on a machine without C:\TORV_ZK\ZKCD_DRV.SYS;
// where an old driver lies there, its delete comes after the md (see
// with_old_driver_delete).
inline const std::vector<std::string> INSTALLATION_COMMANDS = {
    "cls",
    "md C:\\TORV_ZK",
    "copy \\torv_zk\\*.* c:\\TORV_ZK",
    "copy c:\\config.sys c:\\config.zk",
    "copy c:\\autoexec.bat c:\\autoexec.zk",
    "del c:\\config.sys",
    "del c:\\autoexec.bat",
    "ren c:\\config.new config.sys",
    "ren c:\\autoexec.new autoexec.bat",
};

inline const std::string OLD_DRIVER_DELETE = "del C:\\TORV_ZK\\zkcd_drv.sys";

// The commands with the old driver's delete in its place.
inline std::vector<std::string> with_old_driver_delete(std::vector<std::string> commands) {
    commands.insert(commands.begin() + 2, OLD_DRIVER_DELETE);
    return commands;
}

// The lines the installer writes, with LF line ends ("\n"); dos_text gives
// them as they lie in the files.
inline const std::string MARKER_LINE =
    "REM *** By Torv ZK CD-ROM Installer " + std::string(TEST_STAMP) + "\n";
inline const std::string DEVICE_LINE = "DEVICE=C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0 /Q /I:0\n";
// The lines appended for a highest local drive C:.
inline const std::string APPENDED_LINES = DEVICE_LINE + "LastDrive=G\n";
inline const std::string MSCDEX_LINE = "C:\\DOS\\MSCDEX.EXE /D:TORV_ZK0 /M:12 /V\n";
inline const std::string CORELCDX_LINE = "C:\\TORV_ZK\\CORELCDX.COM /D:TORV_ZK0 /M:12 /V\n";

// The REM form of a line (with its line end).
inline std::string disabled(const std::string& line) {
    return MARKER_LINE + "Rem " + line;
}

// The template machine's CONFIG.SYS and AUTOEXEC.BAT, before and after an
// installation on a machine with A: and C: and no MSCDEX.
inline const std::string DOS6_CONFIG_LINES =
    "DEVICE=C:\\DOS\\HIMEM.SYS\n"
    "DEVICE=C:\\DOS\\EMM386.EXE NOEMS\n"
    "DOS=HIGH,UMB\n"
    "FILES=40\n"
    "BUFFERS=20\n"
    "DEVICEHIGH=C:\\DOS\\SETVER.EXE\n"
    "DEVICE=C:\\CDROM\\QPCD.SYS /D:MSCD001\n"
    "LASTDRIVE=E\n";

// The template's CONFIG.SYS converted, before the appended lines.
inline const std::string DOS6_CONFIG_CONVERTED_LINES =
    "DEVICE=C:\\DOS\\HIMEM.SYS\n"
    "DEVICE=C:\\DOS\\EMM386.EXE NOEMS\n"
    "DOS=HIGH,UMB\n"
    "FILES=40\n"
    "BUFFERS=20\n"
    "DEVICEHIGH=C:\\DOS\\SETVER.EXE\n" +
    disabled("DEVICE=C:\\CDROM\\QPCD.SYS /D:MSCD001\n") + disabled("LASTDRIVE=E\n");

inline const std::string DOS6_CONFIG_INSTALLED_LINES = DOS6_CONFIG_CONVERTED_LINES + APPENDED_LINES;

inline const std::string DOS6_AUTOEXEC_LINES =
    "@ECHO OFF\n"
    "PROMPT $p$g\n"
    "PATH C:\\DOS;C:\\WINDOWS\n"
    "SET TEMP=C:\\DOS\n"
    "LH C:\\DOS\\SMARTDRV.EXE\n"
    "LH C:\\DOS\\MSCDEX.EXE /D:MSCD001\n"
    "LH C:\\DOS\\DOSKEY.COM\n";

// The template's AUTOEXEC.BAT after an installation that chose this
// extension line.
inline std::string dos6_autoexec_installed_lines(const std::string& extension_line) {
    return extension_line +
           "@ECHO OFF\n"
           "PROMPT $p$g\n"
           "PATH C:\\DOS;C:\\WINDOWS\n"
           "SET TEMP=C:\\DOS\n"
           "LH C:\\DOS\\SMARTDRV.EXE\n" +
           disabled("LH C:\\DOS\\MSCDEX.EXE /D:MSCD001\n") + "LH C:\\DOS\\DOSKEY.COM\n";
}

// The same as they lie in the files.
inline const std::string DOS6_CONFIG = dos_text(DOS6_CONFIG_LINES);
inline const std::string DOS6_CONFIG_INSTALLED = dos_text(DOS6_CONFIG_INSTALLED_LINES);
inline const std::string DOS6_AUTOEXEC = dos_text(DOS6_AUTOEXEC_LINES);
inline const std::string DOS6_AUTOEXEC_INSTALLED =
    dos_text(dos6_autoexec_installed_lines(CORELCDX_LINE));

// Remark lines that no rewrite changes, at least `bytes` of them: they make
// a file span several reads, and its new copy several write buffers.
inline std::string remarks_spanning(size_t bytes) {
    std::string remarks;
    while (remarks.size() < bytes) {
        remarks += "REM a remark line that makes the file span several buffers\n";
    }
    return remarks;
}

// The position just past each text, found one after the other; npos for the
// first one missing. Lets a test check the order of texts with the
// interpreter's own messages between them.
inline size_t find_in_order(const std::string& output, const std::vector<std::string>& texts) {
    size_t position = 0;
    for (const std::string& text : texts) {
        position = output.find(text, position);
        if (position == std::string::npos) {
            return position;
        }
        position += text.size();
    }
    return position;
}

}  // namespace zkinst_test
