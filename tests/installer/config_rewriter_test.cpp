// c:\config.new as the CONFIG.SYS rewriter writes it, the drive-letter plan,
// and every way the rewrite can fail.
#include <gtest/gtest.h>

#include <string>

#include "console/text_file.h"
#include "installer/config_rewriter.h"
#include "installer/drive_plan.h"
#include "pc/pc.h"
#include "tests/installer/installer_machine.h"
#include "tests/installer/installer_texts.h"

namespace zkinst_test {
namespace {

class ConfigRewriter : public installer_machine {
  protected:
    std::string rewrite(const std::string& config) {
        write_c("CONFIG.SYS", config);
        const pc_host::run_result result = run_step(zkinst::rewrite_config_sys);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_FALSE(result.ended_by_end_process);
        EXPECT_EQ(read_c("CONFIG.SYS"), config) << "CONFIG.SYS is only read";
        EXPECT_EQ(pc_host::open_handle_count(), 0);
        return read_c("CONFIG.NEW");
    }
};

struct whole_file_case {
    const char* name;
    std::string config;
    std::string expected;
};

TEST_F(ConfigRewriter, WritesTheWholeNewFileByteForByte) {
    const std::string long_piece(255, 'x');
    const std::string lastdrive_tail = "LASTDRIVE=Z" + std::string(34, 'y');
    const std::string long_device = "DEVICE=C:\\" + std::string(231, 'D') + "\\QPCD.SYS";
    const whole_file_case cases[] = {
        {"empty file", "", dos_text(APPENDED_LINES)},
        {"typical DOS 6 file", DOS6_CONFIG, DOS6_CONFIG_INSTALLED},
        {"second installation", DOS6_CONFIG_INSTALLED,
         dos_text(DOS6_CONFIG_CONVERTED_LINES + disabled(DEVICE_LINE) + disabled("LastDrive=G\n") +
                  APPENDED_LINES)},
        {"300 characters: two pieces judged apart", dos_text(long_piece + lastdrive_tail + "\n"),
         dos_text(long_piece + MARKER_LINE + "Rem " + lastdrive_tail + "\n" + APPENDED_LINES)},
        {"250 characters: a REM form over 255", dos_text(long_device + "\n"),
         dos_text(MARKER_LINE + "Rem " + long_device + "\n" + APPENDED_LINES)},
        {"LF line ends", "FILES=40\nLASTDRIVE=E\n",
         dos_text("FILES=40\n" + MARKER_LINE + "Rem LASTDRIVE=E\n" + APPENDED_LINES)},
        {"Ctrl-Z ends the file", "FILES=40\r\n\x1aLASTDRIVE=E\r\n",
         dos_text("FILES=40\n" + APPENDED_LINES)},
        {"last line without line end", "BUFFERS=20\r\nFILES=40",
         dos_text("BUFFERS=20\nFILES=40\n" + APPENDED_LINES)},
        {"disabled last line without line end", "LASTDRIVE=E",
         dos_text(MARKER_LINE + "Rem LASTDRIVE=E\n" + APPENDED_LINES)},
        {"NUL byte inside a line", std::string("FILES=4\0 0\r\n", 12),
         std::string("FILES=4\0 0\r\n", 12) + dos_text(APPENDED_LINES)},
        {"lone CR kept inside a line", "FILES=40\rX\r\n",
         "FILES=40\rX\r\n" + dos_text(APPENDED_LINES)},
    };
    for (const whole_file_case& c : cases) {
        EXPECT_EQ(rewrite(c.config), c.expected) << c.name;
    }
    EXPECT_EQ(long_device.size(), 250u);
    EXPECT_EQ(output(), "") << "a successful rewrite prints nothing";
}

// MS-DOS 6 configuration blocks: lines at the end belong to the last
// block, so unless that is [COMMON] the appended lines get a [COMMON]
// header of their own and load in every configuration.
TEST_F(ConfigRewriter, AppendedLinesLandInTheCommonBlock) {
    const std::string menu =
        "[MENU]\nmenuitem=NET\nmenuitem=PLAIN\n[NET]\nDEVICE=C:\\NET\\PROTMAN.DOS\n";
    const std::string common = "[COMMON]\nFILES=40\n";
    const std::string long_piece(255, 'x');
    const whole_file_case cases[] = {
        {"[COMMON] last", dos_text(menu + common), dos_text(menu + common + APPENDED_LINES)},
        {"another block last", dos_text(common + menu),
         dos_text(common + menu + "[COMMON]\n" + APPENDED_LINES)},
        {"[common] in lower case, after blanks", dos_text(menu + "  [common]\nFILES=40\n"),
         dos_text(menu + "  [common]\nFILES=40\n" + APPENDED_LINES)},
        {"[COMMONS] is another block", dos_text(menu + "[COMMONS]\n"),
         dos_text(menu + "[COMMONS]\n[COMMON]\n" + APPENDED_LINES)},
        {"another block last, no final line end", dos_text(menu) + "FILES=40",
         dos_text(menu + "FILES=40\n[COMMON]\n" + APPENDED_LINES)},
        {"a bracket inside a long line is no header", dos_text(common + long_piece + "[NET]\n"),
         dos_text(common + long_piece + "[NET]\n" + APPENDED_LINES)},
        {"a bracket without its end is no header", dos_text("[MENU\nFILES=40\n"),
         dos_text("[MENU\nFILES=40\n" + APPENDED_LINES)},
    };
    for (const whole_file_case& c : cases) {
        EXPECT_EQ(rewrite(c.config), c.expected) << c.name;
    }
}

TEST_F(ConfigRewriter, TheTemplateMachineGetsTheDocumentedLines) {
    const std::string config = read_host_file(ZK_EXAMPLES_DIR "/C/CONFIG.SYS");
    ASSERT_EQ(config, DOS6_CONFIG);
    EXPECT_EQ(rewrite(config), DOS6_CONFIG_INSTALLED);
}

struct plan_case {
    const char* extra_drives;  // beside A: and C:
    const char* network_drives;
    std::string appended;
};

TEST_F(ConfigRewriter, PlansLastdriveFourLettersAboveTheHighestLocalDrive) {
    const plan_case cases[] = {
        {"", "", DEVICE_LINE + "LastDrive=G\n"},
        {"", "FGZ", DEVICE_LINE + "LastDrive=G\n"},
        {"D", "", DEVICE_LINE + "LastDrive=H\n"},
        {"DV", "", DEVICE_LINE + "LastDrive=Z\n"},
        {"W", "", ""},
        {"X", "", ""},
        {"Y", "", ""},
        {"DZ", "", ""},
    };
    for (const plan_case& c : cases) {
        for (const char* letter = c.extra_drives; *letter != '\0'; ++letter) {
            map_extra_drive(*letter);
        }
        pc_host::set_network_drives(c.network_drives);
        EXPECT_EQ(rewrite("FILES=40\r\n"), dos_text("FILES=40\n" + c.appended))
            << "drives A, C, " << c.extra_drives << "; network " << c.network_drives;
        // The next case starts again from A: and C: only.
        start_afresh();
    }
}

TEST(DriveProbe, CountsMappedDrivesAndNotUnknownOrNetworkLetters) {
    pc_host::reset_machine();
    pc_host::map_drive('C', std::filesystem::temp_directory_path());
    pc_host::set_network_drives("F");
    EXPECT_EQ(zkinst::probe_drive(DRIVE_C), pc::DOS_OK);
    EXPECT_EQ(zkinst::probe_drive(2), pc::DOS_ERROR_INVALID_DRIVE);
    EXPECT_NE(zkinst::probe_drive(6), pc::DOS_OK);
    EXPECT_EQ(zkinst::find_last_local_drive(), DRIVE_C);
    pc_host::reset_machine();
    EXPECT_EQ(zkinst::find_last_local_drive(), zkinst::NO_LOCAL_DRIVE);
}

class ConfigRewriterFailure : public installer_machine {};

TEST_F(ConfigRewriterFailure, AMissingConfigSysStopsBeforeConfigNew) {
    expect_stopped(run_step_from_a(zkinst::rewrite_config_sys),
                   "Can't File Open = c:\\config.sys\r\n");
    EXPECT_FALSE(exists_c("CONFIG.NEW"));
}

TEST_F(ConfigRewriterFailure, AReadOnlyConfigSysStopsAndStaysAsItWas) {
    write_c("CONFIG.SYS", "FILES=40\r\n");
    make_read_only(on_c("CONFIG.SYS"));
    expect_stopped(run_step_from_a(zkinst::rewrite_config_sys),
                   "Can't File Open = c:\\config.sys\r\n");
    EXPECT_FALSE(exists_c("CONFIG.NEW"));
    EXPECT_EQ(read_c("CONFIG.SYS"), "FILES=40\r\n");
}

TEST_F(ConfigRewriterFailure, AConfigNewThatCannotBeCreatedIsNamed) {
    write_c("CONFIG.SYS", "FILES=40\r\n");
    std::filesystem::create_directories(on_c("CONFIG.NEW"));
    expect_stopped(run_step_from_a(zkinst::rewrite_config_sys),
                   "Can't File Open = c:\\config.new\r\n");
    EXPECT_EQ(read_c("CONFIG.SYS"), "FILES=40\r\n");
}

// The new copy spans four write buffers and a last part, with the appended
// lines, written at close: a failure at any of them stops the rewrite.
TEST_F(ConfigRewriterFailure, AFailedWriteAtAnyPositionStopsWithExitCode1) {
    const std::string tail =
        std::string(300, 'x') + "\n" + remarks_spanning(4 * console::TEXT_FILE_BUFFER_SIZE);
    const std::string config = dos_text(DOS6_CONFIG_LINES + tail);
    const int stops =
        fail_each_write("CONFIG.SYS", config, zkinst::rewrite_config_sys, "Disk write error");
    EXPECT_GE(stops, 5);
    EXPECT_EQ(read_c("CONFIG.NEW"), dos_text(DOS6_CONFIG_CONVERTED_LINES + tail + APPENDED_LINES));
}

// A read that DOS refuses anywhere in CONFIG.SYS must not let a copy cut
// short go on to replace it: the rewrite stops like a failed write.
TEST_F(ConfigRewriterFailure, ARefusedReadAtAnyPositionStopsWithExitCode1) {
    const std::string long_config =
        DOS6_CONFIG_LINES + remarks_spanning(3 * console::TEXT_FILE_BUFFER_SIZE);
    const int stops = fail_each_read("CONFIG.SYS", dos_text(long_config),
                                     zkinst::rewrite_config_sys, "Disk read error");
    EXPECT_GE(stops, 3);
}

}  // namespace
}  // namespace zkinst_test
