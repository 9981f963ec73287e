// The banner and the screens that end a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "deinstaller/commit_state.h"
#include "deinstaller/result_screen.h"
#include "unhook_machine.h"

namespace unhook_test {
namespace {

constexpr char AUTOEXEC_WITH_LINE[] = "C:\\DOS\\MSCDEX.EXE /D:MSCD001\r\n";
constexpr char CONFIG_WITH_LINE[] = "DEVICE=C:\\CDROM.SYS /D:MSCD001\r\n";

using ResultScreenTest = unhook_machine;

struct expected_row {
    int row;
    std::string text;
    uint8_t attribute;
};

void expect_rows(const std::vector<expected_row>& rows, const std::string& name) {
    for (int row = 12; row < 24; ++row) {
        bool listed = false;
        for (const expected_row& e : rows) {
            if (e.row != row) {
                continue;
            }
            listed = true;
            EXPECT_EQ(row_text(row), e.text) << name << ", row " << row;
            EXPECT_TRUE(cells_have_attribute(row, 0, e.text.size(), e.attribute))
                << name << ", row " << row;
        }
        if (!listed) {
            EXPECT_EQ(row_text(row), "") << name << ", row " << row;
        }
    }
}

constexpr uint8_t GREY = console::ATTR_GREY;
constexpr uint8_t BRIGHT = console::ATTR_BRIGHT_WHITE;

TEST_F(ResultScreenTest, BannerScreen) {
    write_file("AUTOEXEC.BAT", "");
    write_file("CONFIG.SYS", "");
    run_unhook("");
    EXPECT_EQ(pc_host::screen_row(0).substr(0, 8), std::string(8, ' '));
    EXPECT_EQ(row_text(0).substr(8), "***** UNHOOK (Ver.1.0) / Torv CD-ROM Deinnstaller *****");
    EXPECT_TRUE(cells_have_attribute(0, 8, 55, BRIGHT));
    EXPECT_EQ(row_text(1).substr(0, 3), "   ");
    EXPECT_GT(row_text(1).size(), 3u) << "copyright notice";
    EXPECT_EQ(row_text(2), "");
    EXPECT_EQ(row_text(3),
              "If you wish to remove the existing CD-ROM drive, it is better to disable its");
    EXPECT_EQ(row_text(4), "device driver before installing Torv's ZJ CD-ROM device driver.");
    EXPECT_EQ(row_text(5),
              "The UNHOOK is a utilty tool to disable the existing driver(s) automatically.");
    EXPECT_EQ(row_text(6),
              "The original AUTOEXEC.BAT and CONFIG.SYS will be modified and saved at your");
    EXPECT_EQ(row_text(7), "choice.");
    EXPECT_EQ(row_text(8), "If you press \"Y\" to each question, the driver will be disabled, and");
    EXPECT_EQ(row_text(9), "if you press \"N\", the driver will not be disabled.");
    EXPECT_EQ(row_text(10), "Press Esc key to exit whenever you want.");
    EXPECT_TRUE(cells_have_attribute(3, 0, 76, GREY));
    EXPECT_EQ(row_text(11), "");
    EXPECT_EQ(commands().front(), "cls");
}

TEST_F(ResultScreenTest, EndScreens) {
    struct end_case {
        const char* name;
        std::string autoexec;
        std::string config;
        std::string keys;
        std::vector<expected_row> rows;
    };
    const std::string saved_autoexec = "Original AUTOEXEC.BAT has been saved as below.";
    const std::string autoexec_name = "\"C:\\AUTOEXEC.KQ0\"";
    const std::string kept_autoexec = "Original AUTOEXEC.BAT was not modified.";
    const std::string saved_config = "Original CONFIG.SYS has been saved as below.";
    const std::string config_name = "\"C:\\CONFIG.KQ0\"";
    const std::string kept_config = "Original CONFIG.SYS was not modified.";
    const std::string finished = "Deinstallation finished!";
    const end_case cases[] = {
        {"both committed",
         AUTOEXEC_WITH_LINE,
         CONFIG_WITH_LINE,
         "YYYY",
         {{12, finished, BRIGHT},
          {14, saved_autoexec, GREY},
          {15, autoexec_name, BRIGHT},
          {17, saved_config, GREY},
          {18, config_name, BRIGHT}}},
        {"AUTOEXEC.BAT committed",
         AUTOEXEC_WITH_LINE,
         CONFIG_WITH_LINE,
         "YYYN",
         {{12, finished, BRIGHT},
          {14, saved_autoexec, GREY},
          {15, autoexec_name, BRIGHT},
          {17, kept_config, GREY}}},
        {"AUTOEXEC.BAT committed, no CONFIG.SYS lines",
         AUTOEXEC_WITH_LINE,
         PLAIN_CONFIG,
         "YY",
         {{12, finished, BRIGHT},
          {14, saved_autoexec, GREY},
          {15, autoexec_name, BRIGHT},
          {17, kept_config, GREY}}},
        {"CONFIG.SYS committed",
         AUTOEXEC_WITH_LINE,
         CONFIG_WITH_LINE,
         "YNYY",
         {{12, finished, BRIGHT},
          {14, kept_autoexec, GREY},
          {16, saved_config, GREY},
          {17, config_name, BRIGHT}}},
        {"CONFIG.SYS lines, none committed",
         AUTOEXEC_WITH_LINE,
         CONFIG_WITH_LINE,
         "NN",
         {{12, finished, BRIGHT}, {14, kept_autoexec, GREY}, {16, kept_config, GREY}}},
        {"nothing found",
         "PATH C:\\DOS\r\n",
         PLAIN_CONFIG,
         "",
         {{13, "CD-ROM device driver not installed.", GREY},
          {14, kept_autoexec, GREY},
          {15, kept_config, GREY}}},
        {"AUTOEXEC.BAT lines refused",
         AUTOEXEC_WITH_LINE,
         PLAIN_CONFIG,
         "N",
         {{13, "CD-ROM device driver not installed.", GREY},
          {14, kept_autoexec, GREY},
          {15, kept_config, GREY}}},
        {"AUTOEXEC.BAT commit declined",
         AUTOEXEC_WITH_LINE,
         PLAIN_CONFIG,
         "YN",
         {{13, "CD-ROM device driver not installed.", GREY},
          {14, kept_autoexec, GREY},
          {15, kept_config, GREY}}},
    };
    for (const end_case& c : cases) {
        fresh_machine();
        write_file("AUTOEXEC.BAT", c.autoexec);
        write_file("CONFIG.SYS", c.config);
        const pc_host::run_result result = run_unhook(c.keys);
        EXPECT_EQ(result.exit_code, 0) << c.name;
        EXPECT_TRUE(result.ended_by_end_process) << c.name;
        EXPECT_EQ(pc_host::keys_left(), 0u) << c.name;
        expect_rows(c.rows, c.name);
        EXPECT_EQ(pc_host::cursor_row(), 23) << c.name;
        EXPECT_EQ(pc_host::cursor_column(), 0) << c.name;
        EXPECT_TRUE(pc_host::cursor_visible()) << c.name;
        // What the copy commands print scrolls the screen (they print at
        // the cursor on row 23); without them the banner stays in place.
        bool copied = false;
        for (const std::string& command : commands()) {
            copied = copied || command.rfind("copy ", 0) == 0;
        }
        if (!copied) {
            EXPECT_EQ(row_text(0).substr(8, 5), "*****") << c.name << ": banner stays";
        }
    }
}

// What a failed replace leaves on both screens: the backup put back (the
// not-modified line, the line that says so and the backup's name), or the
// file missing or damaged (no not-modified line, and the backup's name).
TEST_F(ResultScreenTest, FailedReplaceLayouts) {
    constexpr uint8_t RESTORED = unhook::REPLACE_FAILED_RESTORED;
    constexpr uint8_t LOST = unhook::REPLACE_FAILED_FILE_LOST;
    const std::string autoexec_name = "\"C:\\AUTOEXEC.KQ3\"";
    const std::string config_name = "\"C:\\CONFIG.KQY\"";
    const std::string kept_autoexec = "Original AUTOEXEC.BAT was not modified.";
    const std::string kept_config = "Original CONFIG.SYS was not modified.";
    const std::string autoexec_back =
        "The new AUTOEXEC.BAT could not be put in place; the old one was put back from";
    const std::string config_back =
        "The new CONFIG.SYS could not be put in place; the old one was put back from";
    const std::string autoexec_lost =
        "C:\\AUTOEXEC.BAT is missing or damaged: the new one could not be put in place.";
    const std::string autoexec_original = "The original AUTOEXEC.BAT is in the backup below.";
    const std::string config_lost =
        "C:\\CONFIG.SYS is missing or damaged: the new one could not be put in place.";
    const std::string config_original = "The original CONFIG.SYS is in the backup below.";
    const std::string finished = "Deinstallation finished!";
    const std::string not_installed = "CD-ROM device driver not installed.";
    struct failed_case {
        const char* name;
        bool finished_screen;
        uint8_t autoexec;  // how each file's replace failed
        uint8_t config;
        std::vector<expected_row> rows;
    };
    const failed_case cases[] = {
        {"finished, AUTOEXEC.BAT put back, CONFIG.SYS lost",
         true,
         RESTORED,
         LOST,
         {{12, finished, BRIGHT},
          {14, kept_autoexec, GREY},
          {15, autoexec_back, GREY},
          {16, autoexec_name, BRIGHT},
          {18, config_lost, GREY},
          {19, config_original, GREY},
          {20, config_name, BRIGHT}}},
        {"finished, AUTOEXEC.BAT lost, CONFIG.SYS put back",
         true,
         LOST,
         RESTORED,
         {{12, finished, BRIGHT},
          {14, autoexec_lost, GREY},
          {15, autoexec_original, GREY},
          {16, autoexec_name, BRIGHT},
          {18, kept_config, GREY},
          {19, config_back, GREY},
          {20, config_name, BRIGHT}}},
        {"not installed, AUTOEXEC.BAT put back",
         false,
         RESTORED,
         unhook::REPLACE_NOT_FAILED,
         {{13, not_installed, GREY},
          {14, kept_autoexec, GREY},
          {15, autoexec_back, GREY},
          {16, autoexec_name, BRIGHT},
          {17, kept_config, GREY}}},
        {"not installed, AUTOEXEC.BAT lost",
         false,
         LOST,
         unhook::REPLACE_NOT_FAILED,
         {{13, not_installed, GREY},
          {14, autoexec_lost, GREY},
          {15, autoexec_original, GREY},
          {16, autoexec_name, BRIGHT},
          {17, kept_config, GREY}}},
    };
    for (const failed_case& c : cases) {
        fresh_machine();
        console::clear_rows(0, console::SCREEN_LAST_ROW);
        unhook::reset_commit_state();
        autoexec_name.copy(unhook::autoexec_backup_name, autoexec_name.size());
        unhook::autoexec_backup_name[autoexec_name.size()] = '\0';
        config_name.copy(unhook::config_backup_name, config_name.size());
        unhook::config_backup_name[config_name.size()] = '\0';
        unhook::autoexec_replace_failed = c.autoexec;
        unhook::config_replace_failed = c.config;
        if (c.finished_screen) {
            unhook::show_finished_screen(12);
        } else {
            unhook::show_not_installed_screen(12);
        }
        expect_rows(c.rows, c.name);
    }
}

TEST_F(ResultScreenTest, NoExtensionNoteOnlyWhenAutoexecHasNoLine) {
    for (const bool has_line : {false, true}) {
        fresh_machine();
        write_file("AUTOEXEC.BAT", has_line ? AUTOEXEC_WITH_LINE : "PATH C:\\DOS\r\n");
        write_file("CONFIG.SYS", PLAIN_CONFIG);
        pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
        run_unhook("N");
        const std::string out = pc_host::redirected_output();
        EXPECT_EQ(out.find("MSCDEX not installed.") != std::string::npos, !has_line) << has_line;
        EXPECT_EQ(out.find("MSCDEX not installed.\n"), std::string::npos) << "no line end";
    }
}

}  // namespace
}  // namespace unhook_test
