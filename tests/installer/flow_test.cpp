// The installer as a user meets it: started as A:\ZKINST.EXE with C:
// current, the banner, the answer keys, the refusal and the installation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "installer/own_drive.h"
#include "pc/pc.h"
#include "tests/installer/installer_machine.h"
#include "tests/installer/installer_texts.h"

namespace zkinst_test {
namespace {

class InstallerFlow : public template_machine {
  protected:
    void expect_installed(const std::vector<std::string>& commands = INSTALLATION_COMMANDS) {
        EXPECT_EQ(pc_host::command_log(), commands);
        EXPECT_EQ(read_c("CONFIG.SYS"), DOS6_CONFIG_INSTALLED);
        EXPECT_EQ(read_c("AUTOEXEC.BAT"), DOS6_AUTOEXEC_INSTALLED);
        EXPECT_EQ(read_c("CONFIG.ZK"), DOS6_CONFIG);
        EXPECT_EQ(read_c("AUTOEXEC.ZK"), DOS6_AUTOEXEC);
        EXPECT_EQ(read_c("TORV_ZK/ZKCD_DRV.SYS"), read_host_file(on_a("TORV_ZK/ZKCD_DRV.SYS")));
        EXPECT_EQ(read_c("TORV_ZK/CORELCDX.COM"), read_host_file(on_a("TORV_ZK/CORELCDX.COM")));
        EXPECT_FALSE(exists_c("CONFIG.NEW"));
        EXPECT_FALSE(exists_c("AUTOEXEC.NEW"));
    }
};

struct key_case {
    const char* name;
    std::string keys;
    bool installs;
    size_t keys_left;
};

TEST_F(InstallerFlow, YInstallsNAndEscRefuseAndEveryOtherKeyIsPassedOver) {
    const key_case cases[] = {
        {"y", "y", true, 0},
        {"Y, the key after it stays unread", "YN", true, 1},
        {"n", "n", false, 0},
        {"N", "N", false, 0},
        {"Esc", "\x1b", false, 0},
        {"no keys left reads as Esc", "", false, 0},
        {"digits, Enter, space, tab, then n", "12\r \tqn", false, 0},
        {"ignored keys, then y", "7 \r\ny", true, 0},
        {"Shift+F6 is 0 then the scan code of Y", std::string("\0\x59", 2), true, 0},
        {"F1 (0, 0x3B) is passed over", std::string("\0\x3b", 2) + "n", false, 0},
        {"a scan code equal to n refuses", std::string("\0n", 2), false, 0},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.name);
        const folder_snapshot before = snapshot(root());
        const pc_host::run_result result = run_installer(c.keys);
        EXPECT_TRUE(result.ended_by_end_process);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(pc::current_drive(), DRIVE_C);
        EXPECT_EQ(pc_host::keys_left(), c.keys_left);
        EXPECT_EQ(pc_host::open_handle_count(), 0);
        if (c.installs) {
            expect_installed();
            EXPECT_EQ(output().substr(0, EXPLANATION_TEXT.size()), EXPLANATION_TEXT);
            EXPECT_EQ(output().substr(output().size() - CLOSING_TEXT.size()), CLOSING_TEXT);
        } else {
            // Ignored keys print nothing; a refusal changes nothing on disk.
            EXPECT_EQ(output(), EXPLANATION_TEXT + REFUSAL_TEXT);
            EXPECT_EQ(pc_host::command_log(), std::vector<std::string>{"cls"});
            EXPECT_EQ(snapshot(root()), before);
        }
        start_afresh();
    }
}

TEST_F(InstallerFlow, EachTextComesBeforeItsCommandAndTheStepOrderHolds) {
    run_installer("y");
    const std::string texts = output();
    const size_t end =
        find_in_order(texts, {EXPLANATION_TEXT, dos_text("\nMD C:\\TORV_ZK\n"),
                              dos_text("\nCopy \\torv_zk\\*.* C:\\TORV_ZK\\\n"), "file(s) copied",
                              dos_text("Copy C:\\CONFIG.SYS C:\\CONFIG.ZK\n"), "file(s) copied",
                              dos_text("Copy C:\\AUTOEXEC.BAT C:\\AUTOEXEC.ZK\n"), "file(s) copied",
                              dos_text("\nModifying C:\\CONFIG.SYS File...\n"),
                              dos_text("\nModifying C:\\AUTOEXEC.BAT File...\n"),
                              dos_text("MSCDEX.EXE is not in C:\\DOS directory. \n"
                                       "CorelCDX.exe will be installed. \n"),
                              CLOSING_TEXT});
    ASSERT_NE(end, std::string::npos) << texts;
    EXPECT_EQ(end, texts.size());
    // Between the modifying texts and the closing texts nothing but the
    // choice text: the rewriters, the delete and rename steps are silent.
    const std::string tail = dos_text(
        "\nModifying C:\\CONFIG.SYS File...\n"
        "\nModifying C:\\AUTOEXEC.BAT File...\n"
        "MSCDEX.EXE is not in C:\\DOS directory. \n"
        "CorelCDX.exe will be installed. \n");
    EXPECT_NE(texts.find(tail + CLOSING_TEXT), std::string::npos) << texts;
}

struct missing_case {
    const char* name;
    bool autoexec_present;
    bool config_present;
    std::string step4_text;
};

TEST_F(InstallerFlow, CreatesMissingStartupFilesEmptyAndInstallsIntoThem) {
    const missing_case cases[] = {
        {"both present", true, true, "\n\n"},
        {"AUTOEXEC.BAT missing", false, true, "Created autoexec.bat file.\n\n\n"},
        {"CONFIG.SYS missing", true, false, "\nCreated config.sys file.\n\n"},
        {"both missing", false, false,
         "Created autoexec.bat file.\n\nCreated config.sys file.\n\n"},
    };
    for (const missing_case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.autoexec_present) {
            std::filesystem::remove(on_c("AUTOEXEC.BAT"));
        }
        if (!c.config_present) {
            std::filesystem::remove(on_c("CONFIG.SYS"));
        }
        const pc_host::run_result result = run_installer("y");
        EXPECT_EQ(result.exit_code, 0);
        // The copy's message ends its line; step 4's texts follow, then step 5.
        const std::string step5 = dos_text("Copy C:\\CONFIG.SYS C:\\CONFIG.ZK\n");
        EXPECT_NE(output().find("copied\r\n" + dos_text(c.step4_text) + step5), std::string::npos)
            << output();
        EXPECT_EQ(read_c("CONFIG.ZK"), c.config_present ? DOS6_CONFIG : "");
        EXPECT_EQ(read_c("AUTOEXEC.ZK"), c.autoexec_present ? DOS6_AUTOEXEC : "");
        EXPECT_EQ(read_c("CONFIG.SYS"),
                  c.config_present ? DOS6_CONFIG_INSTALLED : dos_text(APPENDED_LINES));
        EXPECT_EQ(read_c("AUTOEXEC.BAT"),
                  c.autoexec_present ? DOS6_AUTOEXEC_INSTALLED : dos_text(CORELCDX_LINE));
        start_afresh();
    }
}

// The delete of the old driver is handed to the interpreter only where
// there is one (a fresh machine gets none: see the other tests).
TEST_F(InstallerFlow, AnOlderDriverInCTorvZkIsReplacedByTheDiskS) {
    write_c("TORV_ZK/ZKCD_DRV.SYS", "an older driver");
    run_installer("y");
    // The folder is there: no MD; the old driver is there: its delete.
    std::vector<std::string> commands = with_old_driver_delete(INSTALLATION_COMMANDS);
    commands.erase(commands.begin() + 1);
    EXPECT_EQ(pc_host::command_log(), commands);
    EXPECT_EQ(read_c("CONFIG.SYS"), DOS6_CONFIG_INSTALLED);
    EXPECT_EQ(read_c("AUTOEXEC.BAT"), DOS6_AUTOEXEC_INSTALLED);
    EXPECT_EQ(read_c("TORV_ZK/ZKCD_DRV.SYS"), read_host_file(on_a("TORV_ZK/ZKCD_DRV.SYS")));
}

TEST_F(InstallerFlow, ASecondInstallationConvertsTheFirstOneSLines) {
    run_installer("y");
    start_afresh();
    // The second run starts from the first one's files.
    write_c("CONFIG.SYS", DOS6_CONFIG_INSTALLED);
    write_c("AUTOEXEC.BAT", DOS6_AUTOEXEC_INSTALLED);
    run_installer("y");
    EXPECT_EQ(read_c("CONFIG.SYS"), dos_text(DOS6_CONFIG_CONVERTED_LINES + disabled(DEVICE_LINE) +
                                             disabled("LastDrive=G\n") + APPENDED_LINES));
    EXPECT_EQ(read_c("AUTOEXEC.BAT"),
              dos_text(CORELCDX_LINE + disabled(dos6_autoexec_installed_lines(CORELCDX_LINE))));
    EXPECT_EQ(read_c("CONFIG.ZK"), DOS6_CONFIG_INSTALLED);
    EXPECT_EQ(read_c("AUTOEXEC.ZK"), DOS6_AUTOEXEC_INSTALLED);
}

TEST_F(InstallerFlow, BannerAndRefusalOnTheScreen) {
    pc_host::set_stdout_mode(pc_host::stdout_mode::screen);
    run_installer("n");
    const std::string title = "ZK Installer for the Torv ZK CD-ROM drive";
    EXPECT_EQ(pc_host::screen_row(0), title + std::string(80 - title.size(), ' '));
    for (int column = 0; column < 80; ++column) {
        const uint8_t expected = column < static_cast<int>(title.size())
                                     ? console::ATTR_BRIGHT_WHITE
                                     : console::ATTR_GREY;
        EXPECT_EQ(pc_host::screen_cell(0, column).attribute, expected) << "column " << column;
        EXPECT_EQ(pc_host::screen_cell(1, column).attribute, console::ATTR_GREY);
    }
    EXPECT_EQ(pc_host::screen_row(1).substr(0, 9), "Copyright");
    const std::vector<std::pair<int, std::string>> rows = {
        {2, ""},
        {3, "ZK Installer will install the software and configure the Torv ZK CD-ROM"},
        {4, "drive and will make any necessary modifications to your system files."},
        {5, "Your original system files will be automatically backed up."},
        {6, ""},
        {7, "To run ZK Installer software, Press Y"},
        {8, "To quit ZK Installer software, Press N"},
        {9, ""},
        {10, ""},
        {11, "ZK Installer has not been completed."},
        {12, ""},
        {13, "To configure the Torv ZK CD-ROM drive, you will need to run the ZK"},
        {14, "Installer again."},
        {15, ""},
    };
    for (const auto& [row, text] : rows) {
        EXPECT_EQ(pc_host::screen_row(row), text + std::string(80 - text.size(), ' '))
            << "row " << row;
    }
    EXPECT_EQ(pc_host::cursor_row(), 15);
    EXPECT_EQ(pc_host::cursor_column(), 0);
    EXPECT_TRUE(pc_host::cursor_visible()) << "the installer never changes the cursor shape";
}

struct path_case {
    const char* path;
    uint8_t drive;
};

TEST(SelectOwnDrive, ActsOnTheColonNearestTheStartOfThePath) {
    const path_case cases[] = {
        {"A:\\ZKINST.EXE", DRIVE_A},  {"a:\\zkinst.exe", DRIVE_A}, {"D:", 4},
        {"D:\\X:\\ZKINST.EXE", 4},    {"ZKINST.EXE", DRIVE_C},     {"", DRIVE_C},
        {":A:\\ZKINST.EXE", DRIVE_A}, {":\\ZKINST.EXE", DRIVE_C},  {"1:\\ZKINST.EXE", DRIVE_C},
        {"[:\\ZKINST.EXE", DRIVE_C},  {"@:\\ZKINST.EXE", DRIVE_C},
    };
    for (const path_case& c : cases) {
        pc_host::reset_machine();
        for (char letter : {'A', 'C', 'D', 'X'}) {
            pc_host::map_drive(letter, std::filesystem::temp_directory_path());
        }
        pc_host::set_current_drive(DRIVE_C);
        zkinst::select_own_drive(c.path);
        EXPECT_EQ(pc::current_drive(), c.drive) << "path '" << c.path << "'";
    }
}

}  // namespace
}  // namespace zkinst_test
