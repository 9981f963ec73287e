// The closing phase: backup slot, commit question, commands and their order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/screen.h"
#include "deinstaller/commit.h"
#include "deinstaller/commit_state.h"
#include "deinstaller/review_profile.h"
#include "tests/small_disk.h"
#include "unhook_machine.h"

namespace unhook_test {
namespace {

constexpr char OLD_AUTOEXEC[] = "@ECHO OFF\r\nC:\\DOS\\MSCDEX.EXE /D:MSCD001\r\n";
const std::string NEW_AUTOEXEC =
    "@ECHO OFF\r\n" + disabled_autoexec_line("C:\\DOS\\MSCDEX.EXE /D:MSCD001\r\n");

using CommitTest = unhook_machine;

// Makes a host shell script the machine's interpreter, run as "script /c
// command" with $C the host folder of C:; returns the script's path.
std::filesystem::path use_script_interpreter(const std::filesystem::path& drive_c,
                                             const std::string& body) {
    const std::filesystem::path script =
        drive_c.parent_path() / (drive_c.filename().string() + ".sh");
    {
        std::ofstream out(script);
        out << "#!/bin/sh\nC='" << drive_c.string() << "'\n" << body;
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    pc_host::set_comspec(script.string());
    return script;
}

struct slot_case {
    const char* name;
    std::vector<std::string> present;  // backup names there before the run
    std::vector<std::string> read_only;
    std::vector<std::string> directories;
    char chosen;  // last character of the backup extension
};

TEST_F(CommitTest, BackupGoesToTheFirstNameThatNamesNothing) {
    const std::vector<std::string> all_ten = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    std::vector<std::string> all_ten_and_y = all_ten;
    all_ten_and_y.push_back("Y");
    const slot_case cases[] = {
        {"no backup yet", {}, {}, {}, '0'},
        {".KQ0 to .KQ3 present", {"0", "1", "2", "3"}, {}, {}, '4'},
        {"a gap before .KQ1", {"1"}, {}, {}, '0'},
        {"all ten present", all_ten, {}, {}, 'Y'},
        {"all ten and an old .KQY present", all_ten_and_y, {}, {}, 'Y'},
        {"a read-only .KQ0 is taken", {"0"}, {"0"}, {}, '1'},
        {"a directory named .KQ0 is taken", {}, {}, {"0"}, '1'},
    };
    for (const slot_case& c : cases) {
        fresh_machine();
        write_file("AUTOEXEC.BAT", OLD_AUTOEXEC);
        write_file("CONFIG.SYS", PLAIN_CONFIG);
        for (const std::string& n : c.present) {
            write_file("AUTOEXEC.KQ" + n, "older backup " + n + "\r\n");
        }
        for (const std::string& n : c.read_only) {
            make_read_only("AUTOEXEC.KQ" + n);
        }
        for (const std::string& n : c.directories) {
            std::filesystem::create_directory(drive_c / ("AUTOEXEC.KQ" + n));
        }
        run_unhook("YY");

        const char lower = static_cast<char>(std::tolower(c.chosen));
        EXPECT_EQ(commands(),
                  (std::vector<std::string>{
                      "cls", std::string("copy c:\\autoexec.bat c:\\autoexec.kq") + lower,
                      "copy c:\\autoexec.new c:\\autoexec.bat", "del c:\\autoexec.new",
                      "del C:\\config.new"}))
            << c.name;
        EXPECT_EQ(read_file(std::string("AUTOEXEC.KQ") + c.chosen), OLD_AUTOEXEC) << c.name;
        EXPECT_EQ(read_file("AUTOEXEC.BAT"), NEW_AUTOEXEC) << c.name;
        EXPECT_FALSE(file_exists("AUTOEXEC.NEW")) << c.name;
        EXPECT_EQ(row_text(15), std::string("\"C:\\AUTOEXEC.KQ") + c.chosen + "\"") << c.name;
        for (const std::string& n : c.present) {
            if (n[0] != c.chosen) {
                EXPECT_EQ(read_file("AUTOEXEC.KQ" + n), "older backup " + n + "\r\n") << c.name;
            }
        }
    }
}

TEST_F(CommitTest, ConfigBackupNamesAndCommands) {
    const std::string line = "DEVICE=C:\\CDROM.SYS /D:MSCD001\r\n";
    write_file("AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
    write_file("CONFIG.SYS", "FILES=30\r\n" + line);
    write_file("CONFIG.KQ0", "older\r\n");
    run_unhook("YY");
    EXPECT_EQ(commands(), (std::vector<std::string>{
                              "cls", "del c:\\autoexec.new", "copy c:\\config.sys c:\\config.kq1",
                              "copy C:\\config.new c:\\config.sys", "del C:\\config.new"}));
    EXPECT_EQ(read_file("CONFIG.KQ1"), "FILES=30\r\n" + line);
    EXPECT_EQ(read_file("CONFIG.SYS"), "FILES=30\r\n" + disabled_config_line(line));
    EXPECT_EQ(row_text(16), "Original CONFIG.SYS has been saved as below.");
    EXPECT_EQ(row_text(17), "\"C:\\CONFIG.KQ1\"");
}

// A backup that does not end up holding the file: the file must stay.
TEST_F(CommitTest, FileIsNotReplacedWhenTheBackupDoesNotHoldIt) {
    struct stale_case {
        const char* name;
        std::string old_kqy;
    };
    const stale_case cases[] = {
        {"read-only .KQY of another length", "older\r\n"},
        // Same length as the file, other bytes: a length check alone would pass.
        {"read-only .KQY of the same length", std::string(std::string(OLD_AUTOEXEC).size(), 'z')},
    };
    for (const stale_case& c : cases) {
        fresh_machine();
        write_file("AUTOEXEC.BAT", OLD_AUTOEXEC);
        write_file("CONFIG.SYS", PLAIN_CONFIG);
        for (char n = '0'; n <= '9'; ++n) {
            write_file(std::string("AUTOEXEC.KQ") + n, "older\r\n");
        }
        write_file("AUTOEXEC.KQY", c.old_kqy);
        make_read_only("AUTOEXEC.KQY");
        const pc_host::run_result result = run_unhook("YY");

        EXPECT_EQ(result.exit_code, 0) << c.name;
        EXPECT_EQ(read_file("AUTOEXEC.BAT"), OLD_AUTOEXEC) << c.name;
        EXPECT_EQ(read_file("AUTOEXEC.KQY"), c.old_kqy) << c.name;
        EXPECT_EQ(commands(),
                  (std::vector<std::string>{"cls", "copy c:\\autoexec.bat c:\\autoexec.kqy",
                                            "del c:\\autoexec.new", "del C:\\config.new"}))
            << c.name;
        EXPECT_FALSE(file_exists("AUTOEXEC.NEW")) << c.name;
        EXPECT_EQ(unhook::autoexec_committed, 0) << c.name;
        EXPECT_EQ(row_text(14), "Original AUTOEXEC.BAT was not modified.") << c.name;
    }
}

// The first free name, but a backup copy that goes wrong: an interpreter
// that runs out of disk half-way through the copy, or one that does
// nothing. The file must stay and the result screen must not name a backup.
TEST_F(CommitTest, FileIsNotReplacedWhenTheBackupCopyFails) {
    struct interpreter_case {
        const char* name;
        std::string script;  // a host shell script, run as "script /c command"
        std::string backup;  // what .KQ0 holds afterwards; "-": absent
    };
    const interpreter_case cases[] = {
        {"backup cut short",
         "case \"$2\" in\n"
         "  'copy c:\\autoexec.bat c:\\autoexec.kq0') head -c 9 \"$C/AUTOEXEC.BAT\" > "
         "\"$C/AUTOEXEC.KQ0\" ;;\n"
         "  *) exit 1 ;;\n"
         "esac\n",
         std::string(OLD_AUTOEXEC).substr(0, 9)},
        {"interpreter does nothing", "exit 0\n", "-"},
    };
    for (const interpreter_case& c : cases) {
        fresh_machine();
        write_file("AUTOEXEC.BAT", OLD_AUTOEXEC);
        write_file("CONFIG.SYS", PLAIN_CONFIG);
        const std::filesystem::path script = use_script_interpreter(drive_c, c.script);
        const pc_host::run_result result = run_unhook("YY");
        std::filesystem::remove(script);

        EXPECT_EQ(result.exit_code, 0) << c.name;
        EXPECT_EQ(commands(),
                  (std::vector<std::string>{"cls", "copy c:\\autoexec.bat c:\\autoexec.kq0",
                                            "del c:\\autoexec.new", "del C:\\config.new"}))
            << c.name << ": no replace after a failed backup";
        EXPECT_EQ(read_file("AUTOEXEC.BAT"), OLD_AUTOEXEC) << c.name;
        EXPECT_EQ(file_exists("AUTOEXEC.KQ0") ? read_file("AUTOEXEC.KQ0") : "-", c.backup)
            << c.name;
        EXPECT_EQ(unhook::autoexec_committed, 0) << c.name;
        EXPECT_EQ(row_text(14), "Original AUTOEXEC.BAT was not modified.") << c.name;
    }
}

// The backup is made but the copy of the new file over the old one does
// not take (a full disk; here an interpreter that leaves the file as it
// was, cuts it short or deletes it, as DOS's COPY does on a full disk):
// the backup is copied back, and the screen says "not modified" only when
// the file holds its old bytes again; else that it is missing or damaged.
// Either way it names the backup. The other file's commit is unaffected.
TEST_F(CommitTest, AReplaceThatDoesNotTakePutsTheBackupBack) {
    const std::string config_line = "DEVICE=C:\\CDROM.SYS /D:MSCD001\r\n";
    const std::string backups =
        "  'copy c:\\autoexec.bat c:\\autoexec.kq0') cp \"$C/AUTOEXEC.BAT\" \"$C/AUTOEXEC.KQ0\" "
        ";;\n"
        "  'copy c:\\config.sys c:\\config.kq0') cp \"$C/CONFIG.SYS\" \"$C/CONFIG.KQ0\" ;;\n"
        "  'copy C:\\config.new c:\\config.sys') cp \"$C/CONFIG.NEW\" \"$C/CONFIG.SYS\" ;;\n"
        "  'del c:\\autoexec.new') rm \"$C/AUTOEXEC.NEW\" ;;\n"
        "  'del C:\\config.new') rm \"$C/CONFIG.NEW\" ;;\n";
    const std::string replace = "  'copy c:\\autoexec.new c:\\autoexec.bat') ";
    const std::string restore = "  'copy c:\\autoexec.kq0 c:\\autoexec.bat') ";
    const std::string restore_works = restore + "cp \"$C/AUTOEXEC.KQ0\" \"$C/AUTOEXEC.BAT\" ;;\n";
    const std::string cut_short =
        replace + "head -c 20 \"$C/AUTOEXEC.NEW\" > \"$C/AUTOEXEC.BAT\" ;;\n";
    const std::string deleted = replace + "rm \"$C/AUTOEXEC.BAT\" ;;\n";
    const std::string restore_cut_short =
        restore + "head -c 5 \"$C/AUTOEXEC.KQ0\" > \"$C/AUTOEXEC.BAT\" ;;\n";
    const std::vector<std::string> restored_rows = {
        "Original AUTOEXEC.BAT was not modified.",
        "The new AUTOEXEC.BAT could not be put in place; the old one was put back from",
        "\"C:\\AUTOEXEC.KQ0\""};
    const std::vector<std::string> lost_rows = {
        "C:\\AUTOEXEC.BAT is missing or damaged: the new one could not be put in place.",
        "The original AUTOEXEC.BAT is in the backup below.", "\"C:\\AUTOEXEC.KQ0\""};
    struct replace_case {
        const char* name;
        std::string commands;  // what the interpreter does for the replace and the restore
        std::string autoexec;  // AUTOEXEC.BAT afterwards; "-": absent
        const std::vector<std::string>& rows;  // rows 14 to 16
    };
    const replace_case cases[] = {
        {"replace does nothing", restore_works, OLD_AUTOEXEC, restored_rows},
        {"replace cut short", cut_short + restore_works, OLD_AUTOEXEC, restored_rows},
        {"replace deletes the file", deleted + restore_works, OLD_AUTOEXEC, restored_rows},
        {"file deleted, restore does nothing", deleted, "-", lost_rows},
        {"replace and restore cut short", cut_short + restore_cut_short,
         std::string(OLD_AUTOEXEC).substr(0, 5), lost_rows},
    };
    for (const replace_case& c : cases) {
        fresh_machine();
        write_file("AUTOEXEC.BAT", OLD_AUTOEXEC);
        write_file("CONFIG.SYS", config_line);
        const std::filesystem::path script =
            use_script_interpreter(drive_c, "case \"$2\" in\n" + backups + c.commands + "esac\n");
        const pc_host::run_result result = run_unhook("YYYY");
        std::filesystem::remove(script);

        EXPECT_EQ(result.exit_code, 0) << c.name;
        EXPECT_EQ(commands(), (std::vector<std::string>{
                                  "cls", "copy c:\\autoexec.bat c:\\autoexec.kq0",
                                  "copy c:\\autoexec.new c:\\autoexec.bat",
                                  "copy c:\\autoexec.kq0 c:\\autoexec.bat", "del c:\\autoexec.new",
                                  "copy c:\\config.sys c:\\config.kq0",
                                  "copy C:\\config.new c:\\config.sys", "del C:\\config.new"}))
            << c.name;
        EXPECT_EQ(file_exists("AUTOEXEC.BAT") ? read_file("AUTOEXEC.BAT") : "-", c.autoexec)
            << c.name;
        EXPECT_EQ(read_file("AUTOEXEC.KQ0"), OLD_AUTOEXEC) << c.name;
        EXPECT_EQ(read_file("CONFIG.SYS"), disabled_config_line(config_line)) << c.name;
        EXPECT_EQ(unhook::autoexec_committed, 0) << c.name;
        EXPECT_EQ(unhook::config_committed, 1) << c.name;
        EXPECT_EQ(row_text(12), "Deinstallation finished!") << c.name;
        EXPECT_EQ((std::vector<std::string>{row_text(14), row_text(15), row_text(16)}), c.rows)
            << c.name;
        EXPECT_EQ(row_text(17), "") << c.name;
        EXPECT_EQ(row_text(18), "Original CONFIG.SYS has been saved as below.") << c.name;
        EXPECT_EQ(row_text(19), "\"C:\\CONFIG.KQ0\"") << c.name;
    }
}

// C: on a small file system filled to every level around three times the
// size of AUTOEXEC.BAT (its new copy, its backup and the replace each need
// that much). The new copy takes one page more than the old file, so some
// level leaves room for the backup but not for the replace, even with the
// old file's room given up to it; DOS's COPY then leaves no AUTOEXEC.BAT.
// The file is reported as saved exactly when it holds the new text, and
// otherwise holds the old one byte for byte (put back from the backup when
// the replace failed; the lowest levels end the run before the question).
TEST_F(CommitTest, ADiskTooFullForTheReplaceGetsTheOldFileBack) {
    constexpr size_t DISK_PAGES = 32;
    constexpr size_t OLD_PAGES = 3;
    const std::string rem_line =
        "REM ------------------------------------------------------------\r\n";
    const size_t growth = NEW_AUTOEXEC.size() - std::string(OLD_AUTOEXEC).size();
    const size_t old_size = OLD_PAGES * zk_test::SMALL_DISK_PAGE - growth / 2;
    std::string autoexec = OLD_AUTOEXEC;
    while (old_size - autoexec.size() > 2 * rem_line.size()) {
        autoexec += rem_line;
    }
    autoexec += "REM " + std::string(old_size - autoexec.size() - 6, '-') + "\r\n";
    const std::string new_autoexec =
        NEW_AUTOEXEC + autoexec.substr(std::string(OLD_AUTOEXEC).size());
    ASSERT_GT(new_autoexec.size(), OLD_PAGES * zk_test::SMALL_DISK_PAGE);

    int saved = 0;
    int restored = 0;
    for (size_t free_pages = 0; free_pages <= 12; ++free_pages) {
        const std::string name = "free pages: " + std::to_string(free_pages);
        fresh_machine();
        zk_test::small_disk disk(drive_c, DISK_PAGES);
        if (!disk.mounted()) {
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        }
        write_file("AUTOEXEC.BAT", autoexec);
        write_file("CONFIG.SYS", PLAIN_CONFIG);
        disk.fill_pages("FILLER.BIN", DISK_PAGES - OLD_PAGES - 1 - free_pages);
        const pc_host::run_result result = run_unhook("YY");
        EXPECT_EQ(result.exit_code, 0) << name;
        EXPECT_NE(unhook::autoexec_replace_failed, unhook::REPLACE_FAILED_FILE_LOST) << name;
        if (unhook::autoexec_committed == 1) {
            ++saved;
            EXPECT_EQ(read_file("AUTOEXEC.BAT"), new_autoexec) << name;
            EXPECT_EQ(read_file("AUTOEXEC.KQ0"), autoexec) << name;
            EXPECT_EQ(row_text(14), "Original AUTOEXEC.BAT has been saved as below.") << name;
            continue;
        }
        ASSERT_TRUE(file_exists("AUTOEXEC.BAT")) << name;
        EXPECT_EQ(read_file("AUTOEXEC.BAT"), autoexec) << name;
        EXPECT_NE(row_text(14), "Original AUTOEXEC.BAT has been saved as below.") << name;
        if (unhook::autoexec_replace_failed == unhook::REPLACE_FAILED_RESTORED) {
            ++restored;
            EXPECT_EQ(row_text(14), "Original AUTOEXEC.BAT was not modified.") << name;
            EXPECT_EQ(read_file("AUTOEXEC.KQ0"), autoexec) << name;
            EXPECT_EQ(row_text(15),
                      "The new AUTOEXEC.BAT could not be put in place; the old one was put back "
                      "from")
                << name;
            EXPECT_EQ(row_text(16), "\"C:\\AUTOEXEC.KQ0\"") << name;
        }
    }
    EXPECT_GT(restored, 0) << "some level leaves room for the backup only";
    EXPECT_GT(saved, 0) << "the largest levels leave room for everything";
}

TEST_F(CommitTest, AnswersAtTheCommitQuestion) {
    struct commit_case {
        const char* name;
        std::string answer;
        bool committed;
    };
    const commit_case cases[] = {
        {"Y", "Y", true},    {"lower-case y", "y", true},
        {"N", "N", false},   {"lower-case n", "n", false},
        {"Esc", ESC, false}, {"ignored keys, then Y", std::string("a\r\0D", 4) + "Y", true},
    };
    for (const commit_case& c : cases) {
        fresh_machine();
        write_file("AUTOEXEC.BAT", OLD_AUTOEXEC);
        write_file("CONFIG.SYS", PLAIN_CONFIG);
        const pc_host::run_result result = run_unhook("Y" + c.answer);
        EXPECT_EQ(result.exit_code, 0) << c.name;
        std::vector<std::string> expected = {"cls"};
        if (c.committed) {
            expected.push_back("copy c:\\autoexec.bat c:\\autoexec.kq0");
            expected.push_back("copy c:\\autoexec.new c:\\autoexec.bat");
        }
        expected.push_back("del c:\\autoexec.new");
        expected.push_back("del C:\\config.new");  // Esc here does not end the program
        EXPECT_EQ(commands(), expected) << c.name;
        EXPECT_EQ(read_file("AUTOEXEC.BAT"), c.committed ? NEW_AUTOEXEC : OLD_AUTOEXEC) << c.name;
        EXPECT_EQ(file_exists("AUTOEXEC.KQ0"), c.committed) << c.name;
        EXPECT_FALSE(file_exists("AUTOEXEC.NEW")) << c.name;
        EXPECT_EQ(unhook::autoexec_committed, c.committed ? 1 : 0) << c.name;
        EXPECT_EQ(pc_host::open_handle_count(), 0) << c.name;
        // The name is stored before the answer, whatever the answer.
        EXPECT_STREQ(unhook::autoexec_backup_name, "\"C:\\AUTOEXEC.KQ0\"") << c.name;
    }
}

TEST_F(CommitTest, NothingDisabledMeansNoProbeAndNoQuestion) {
    write_file("AUTOEXEC.BAT", OLD_AUTOEXEC);
    write_file("CONFIG.SYS", "DEVICE=C:\\CDROM.SYS /D:MSCD001\r\n");
    run_unhook("NN");
    EXPECT_EQ(commands(),
              (std::vector<std::string>{"cls", "del c:\\autoexec.new", "del C:\\config.new"}));
    EXPECT_STREQ(unhook::autoexec_backup_name, "");
    EXPECT_STREQ(unhook::config_backup_name, "");
    EXPECT_EQ(pc_host::keys_left(), 0u);
    EXPECT_FALSE(file_exists("AUTOEXEC.NEW"));
    EXPECT_FALSE(file_exists("CONFIG.NEW"));
}

// The commit question as it stands once answered, seen by running the
// closing phase on its own.
const unhook::review_profile* closing_profile;
int run_closing_phase_only(int, char**) {
    unhook::run_closing_phase(*closing_profile, true);
    return 0;
}

TEST_F(CommitTest, CommitQuestionAndItsMark) {
    struct prompt_case {
        const unhook::review_profile* profile;
        const char* file;
        const char* prompt;
        int mark_column;
        uint8_t mark_attribute;
    };
    const prompt_case cases[] = {
        {&unhook::AUTOEXEC_PROFILE, "AUTOEXEC", "Do you wish to modify AUTOEXEC.BAT?  Y/N=> ", 43,
         console::ATTR_BRIGHT_WHITE},
        {&unhook::CONFIG_PROFILE, "CONFIG", "Do you wish to modify CONFIG.SYS?  Y/N=> ", 41,
         console::ATTR_BLINK_BRIGHT},
    };
    for (const prompt_case& c : cases) {
        fresh_machine();
        write_file(std::string(c.file) + (c.file[0] == 'A' ? ".BAT" : ".SYS"), "old\r\n");
        write_file(std::string(c.file) + ".NEW", "new\r\n");
        for (int row = 20; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                pc::bios_set_cursor(static_cast<uint8_t>(row), static_cast<uint8_t>(column));
                pc::bios_write_char_attr('#', console::ATTR_GREY);
            }
        }
        closing_profile = c.profile;
        pc_host::queue_keys("n");
        pc_host::run_guarded(run_closing_phase_only);

        EXPECT_EQ(row_text(21), std::string(80, '#')) << c.file << ": row 21 untouched";
        EXPECT_EQ(pc_host::screen_row(22), std::string(79, ' ') + "#") << c.file;
        EXPECT_EQ(pc_host::screen_row(23).substr(0, c.mark_column), c.prompt) << c.file;
        EXPECT_EQ(pc_host::screen_row(23).substr(c.mark_column + 1),
                  std::string(78 - c.mark_column, ' ') + "#")
            << c.file;
        EXPECT_TRUE(cells_have_attribute(23, 0, c.mark_column, console::ATTR_GREY)) << c.file;
        EXPECT_EQ(pc_host::screen_cell(23, c.mark_column).character, 'n') << c.file;
        EXPECT_EQ(pc_host::screen_cell(23, c.mark_column).attribute, c.mark_attribute) << c.file;
        EXPECT_EQ(row_text(24), std::string(80, '#')) << c.file << ": row 24 untouched";
        EXPECT_FALSE(pc_host::cursor_visible()) << c.file;
    }
}

}  // namespace
}  // namespace unhook_test
