// unhook on the files FreeDOS starts from: the stock FDAUTO.BAT that
// FDCONFIG.SYS's SHELL line names, its DEVLOAD and SHSUCDX lines, and a
// CD-ROM driver line behind a menu mark.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/deinstaller/unhook_machine.h"

namespace unhook_test {
namespace {

std::string fixture(const char* name) {
    std::ifstream in(std::string(ZK_FREEDOS13_FILES) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string replaced(std::string text, const std::string& line, const std::string& by) {
    const size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    return text.replace(at, line.size(), by);
}

class UnhookOnFreedos : public unhook_machine {};

TEST_F(UnhookOnFreedos, ReviewsFdautoBatAndFdconfigSysAndKeepsTheirBackups) {
    const std::string devload = "DEVLOAD /H /Q %dosdir%\\BIN\\UDVD2.SYS /D:FDCD0001\r\n";
    const std::string shsucdx = "SHSUCDX /QQ /D3\r\n";
    const std::string cd_driver = "12?DEVICE=C:\\CD\\OLDCD.SYS /D:OLDCD001\r\n";
    const std::string config = fixture("FDCONFIG.SYS") + cd_driver;
    const std::string autoexec = fixture("FDAUTO.BAT");
    write_file("FDCONFIG.SYS", config);
    write_file("FDAUTO.BAT", autoexec);
    write_file("CONFIG.SYS", PLAIN_CONFIG);
    write_file("AUTOEXEC.BAT", "C:\\DOS\\MSCDEX.EXE /D:MSCD001\r\n");

    // Y to both lines of FDAUTO.BAT and its question, Y to the driver line
    // of FDCONFIG.SYS and its question.
    const pc_host::run_result result = run_unhook("YYYYYY");
    EXPECT_EQ(result.exit_code, 0);

    EXPECT_EQ(read_file("FDAUTO.BAT"),
              replaced(replaced(autoexec, devload, disabled_autoexec_line(devload)), shsucdx,
                       disabled_autoexec_line(shsucdx)));
    EXPECT_EQ(read_file("FDCONFIG.SYS"),
              replaced(config, cd_driver, disabled_config_line(cd_driver)));
    EXPECT_EQ(read_file("FDAUTO.KQ0"), autoexec);
    EXPECT_EQ(read_file("FDCONFIG.KQ0"), config);
    // The files this DOS does not read are left alone.
    EXPECT_EQ(read_file("CONFIG.SYS"), PLAIN_CONFIG);
    EXPECT_EQ(read_file("AUTOEXEC.BAT"), "C:\\DOS\\MSCDEX.EXE /D:MSCD001\r\n");
    EXPECT_FALSE(file_exists("AUTOEXEC.KQ0"));
    EXPECT_FALSE(file_exists("FDAUTO.NEW"));
    EXPECT_FALSE(file_exists("FDCONFIG.NEW"));

    const std::vector<std::string> expected = {
        "cls",
        "copy c:\\fdauto.bat c:\\fdauto.kq0",
        "copy c:\\fdauto.new c:\\fdauto.bat",
        "del c:\\fdauto.new",
        "copy c:\\fdconfig.sys c:\\fdconfig.kq0",
        "copy C:\\fdconfig.new c:\\fdconfig.sys",
        "del C:\\fdconfig.new",
    };
    EXPECT_EQ(commands(), expected);
    EXPECT_EQ(row_text(12), "Deinstallation finished!");
    EXPECT_EQ(row_text(14), "Original FDAUTO.BAT has been saved as below.");
    EXPECT_EQ(row_text(15), "\"C:\\FDAUTO.KQ0\"");
    EXPECT_EQ(row_text(17), "Original FDCONFIG.SYS has been saved as below.");
    EXPECT_EQ(row_text(18), "\"C:\\FDCONFIG.KQ0\"");
}

TEST_F(UnhookOnFreedos, ABatchOffDriveCEndsTheRunBeforeAnyReview) {
    const std::string config = "SHELL=C:\\COMMAND.COM /P=D:\\AUTO.BAT\r\n";
    write_file("CONFIG.SYS", config);
    write_file("AUTOEXEC.BAT", "C:\\DOS\\MSCDEX.EXE /D:MSCD001\r\n");
    const pc_host::run_result result = run_unhook("YYYY");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(row_text(12), "The SHELL line of C:\\CONFIG.SYS names the batch D:\\AUTO.BAT,");
    EXPECT_EQ(row_text(13), "which is not on C:. UNHOOK changes startup files on C: only.");
    EXPECT_EQ(commands(), std::vector<std::string>{"cls"});
    EXPECT_EQ(read_file("CONFIG.SYS"), config);
    EXPECT_EQ(read_file("AUTOEXEC.BAT"), "C:\\DOS\\MSCDEX.EXE /D:MSCD001\r\n");
    EXPECT_FALSE(file_exists("AUTOEXEC.KQ0"));
    EXPECT_FALSE(file_exists("AUTOEXEC.NEW"));
}

}  // namespace
}  // namespace unhook_test
