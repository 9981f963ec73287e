// Failures: files that do not open and writes that fail. Each ends the
// program with its message and leaves the startup files as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/text_file.h"
#include "unhook_machine.h"

namespace unhook_test {
namespace {

constexpr char AUTOEXEC[] = "@ECHO OFF\r\nC:\\DOS\\MSCDEX.EXE /D:MSCD001\r\nPATH C:\\DOS\r\n";
constexpr char CONFIG[] = "FILES=30\r\nDEVICE=C:\\CDROM.SYS /D:MSCD001\r\n";

class FailureTest : public unhook_machine {
  public:
    // The screen after a failure: banner rows 0 and 1, the message, nothing else.
    void expect_failure_screen(int message_row, const std::string& message,
                               const std::string& name) {
        EXPECT_EQ(row_text(0).substr(8, 5), "*****") << name;
        EXPECT_NE(row_text(1), "") << name;
        for (int row = 2; row < 25; ++row) {
            const std::string expected = row == message_row ? "  " + message : "";
            EXPECT_EQ(row_text(row), expected) << name << ", row " << row;
        }
        EXPECT_EQ(pc_host::cursor_row(), 23) << name;
        EXPECT_EQ(pc_host::cursor_column(), 0) << name;
        EXPECT_TRUE(pc_host::cursor_visible()) << name;
    }
};

TEST_F(FailureTest, FileThatDoesNotOpen) {
    struct open_case {
        const char* name;
        std::function<void(FailureTest&)> spoil;
        const char* message;
        const char* keys;
        std::vector<std::string> commands;
    };
    const open_case cases[] = {
        {"AUTOEXEC.BAT read-only",
         [](FailureTest& t) { t.make_read_only("AUTOEXEC.BAT"); },
         "Can't File Open = C:\\AUTOEXEC.BAT",
         "",
         {"cls"}},
        {"AUTOEXEC.NEW not creatable",
         [](FailureTest& t) {
             t.write_file("AUTOEXEC.NEW", "");
             t.make_read_only("AUTOEXEC.NEW");
         },
         "Can't File Open = C:\\AUTOEXEC.NEW",
         "",
         {"cls"}},
        {"CONFIG.SYS missing",
         [](FailureTest& t) { std::filesystem::remove(t.host_path("CONFIG.SYS")); },
         "Can't File Open = C:\\CONFIG.SYS",
         "N",
         {"cls", "del c:\\autoexec.new"}},
        {"CONFIG.SYS read-only",
         [](FailureTest& t) { t.make_read_only("CONFIG.SYS"); },
         "Can't File Open = C:\\CONFIG.SYS",
         "N",
         {"cls", "del c:\\autoexec.new"}},
        {"CONFIG.NEW not creatable",
         [](FailureTest& t) { std::filesystem::create_directory(t.drive_c / "CONFIG.NEW"); },
         "Can't File Open = C:\\CONFIG.NEW",
         "N",
         {"cls", "del c:\\autoexec.new"}},
    };
    for (const open_case& c : cases) {
        fresh_machine();
        write_file("AUTOEXEC.BAT", AUTOEXEC);
        write_file("CONFIG.SYS", CONFIG);
        c.spoil(*this);
        const pc_host::run_result result = run_unhook(c.keys);
        EXPECT_EQ(result.exit_code, 0) << c.name;
        EXPECT_TRUE(result.ended_by_end_process) << c.name;
        expect_failure_screen(2, c.message, c.name);
        EXPECT_EQ(commands(), c.commands) << c.name;
        EXPECT_EQ(pc_host::open_handle_count(), 0) << c.name;
        if (std::filesystem::exists(host_path("AUTOEXEC.BAT"))) {
            EXPECT_EQ(read_file("AUTOEXEC.BAT"), AUTOEXEC) << c.name;
        }
        if (std::filesystem::exists(host_path("CONFIG.SYS"))) {
            EXPECT_EQ(read_file("CONFIG.SYS"), CONFIG) << c.name;
        }
    }
}

TEST_F(FailureTest, ConfigMessagesEndWithALineEnd) {
    write_file("AUTOEXEC.BAT", AUTOEXEC);
    pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
    run_unhook("N");
    const std::string out = pc_host::redirected_output();
    // The line end as DOS writes it to a redirected file: CR LF.
    EXPECT_EQ(out.substr(out.size() - 33), "Can't File Open = C:\\CONFIG.SYS\r\n");
}

TEST_F(FailureTest, ReadThatFailsNeverReplacesTheFile) {
    // More than one buffer's read: a read refused after the first one cuts
    // the copy short behind the line the user disables.
    std::string filler;
    while (filler.size() < console::TEXT_FILE_BUFFER_SIZE + 88) {
        filler += "REM ------------------------------------------------\r\n";
    }
    const std::string autoexec = AUTOEXEC + filler;
    const std::string config = CONFIG + filler;
    struct read_case {
        const char* name;
        std::string autoexec;
        int good_reads;
        std::vector<std::string> commands;
    };
    // Before the reviews, the look for a SHELL line that names the batch
    // reads CONFIG.SYS whole: two blocks and the end of the file.
    constexpr int SHELL_LOOK_READS = 3;
    const read_case cases[] = {
        {"AUTOEXEC.BAT unreadable", autoexec, SHELL_LOOK_READS, {"cls"}},
        {"AUTOEXEC.BAT cut short", autoexec, SHELL_LOOK_READS + 1, {"cls"}},
        // AUTOEXEC.BAT takes two reads: its text and the end of the file.
        {"CONFIG.SYS cut short",
         "PATH C:\\DOS\r\n",
         SHELL_LOOK_READS + 3,
         {"cls", "del c:\\autoexec.new"}},
    };
    for (const read_case& c : cases) {
        fresh_machine();
        write_file("AUTOEXEC.BAT", c.autoexec);
        write_file("CONFIG.SYS", config);
        pc_host::fail_reads_after(c.good_reads);
        const pc_host::run_result result = run_unhook("YYYY");

        EXPECT_EQ(result.exit_code, 0) << c.name;
        EXPECT_TRUE(result.ended_by_end_process) << c.name;
        expect_failure_screen(24, "Disk read error", c.name);
        EXPECT_EQ(commands(), c.commands) << c.name;
        EXPECT_EQ(read_file("AUTOEXEC.BAT"), c.autoexec) << c.name;
        EXPECT_EQ(read_file("CONFIG.SYS"), config) << c.name;
        EXPECT_FALSE(file_exists("AUTOEXEC.KQ0")) << c.name;
        EXPECT_FALSE(file_exists("CONFIG.KQ0")) << c.name;
        EXPECT_EQ(pc_host::open_handle_count(), 0) << c.name;
    }
}

TEST_F(FailureTest, WriteThatFailsAtAnyLine) {
    // Each new copy takes three writes: two full buffers and the last part
    // at close. A write fails at each of them in turn while the user
    // answers Y throughout.
    std::string filler;
    while (filler.size() < 2 * console::TEXT_FILE_BUFFER_SIZE + 76) {
        filler += "REM ------------------------------------------------\r\n";
    }
    const std::string autoexec = AUTOEXEC + filler;
    const std::string config = std::string(CONFIG) + "BUFFERS=20\r\n" + filler;
    for (int good_writes = 0; good_writes < 6; ++good_writes) {
        fresh_machine();
        write_file("AUTOEXEC.BAT", autoexec);
        write_file("CONFIG.SYS", config);
        const bool in_config = good_writes >= 3;
        pc_host::fail_writes_after(good_writes);
        // In the CONFIG.SYS case AUTOEXEC.BAT is left alone (N) so that both
        // files must come out unchanged.
        const pc_host::run_result result = run_unhook(in_config ? "NYY" : "YY");
        const std::string name = "after " + std::to_string(good_writes) + " writes";

        EXPECT_EQ(result.exit_code, 0) << name;
        EXPECT_TRUE(result.ended_by_end_process) << name;
        expect_failure_screen(24, "Disk write error", name);
        EXPECT_EQ(read_file("AUTOEXEC.BAT"), autoexec) << name;
        EXPECT_EQ(read_file("CONFIG.SYS"), config) << name;
        EXPECT_FALSE(file_exists("AUTOEXEC.KQ0")) << name;
        EXPECT_FALSE(file_exists("CONFIG.KQ0")) << name;
        EXPECT_TRUE(file_exists(in_config ? "CONFIG.NEW" : "AUTOEXEC.NEW")) << name;
        EXPECT_EQ(pc_host::open_handle_count(), 0) << name;
        const std::vector<std::string> expected =
            in_config ? std::vector<std::string>{"cls", "del c:\\autoexec.new"}
                      : std::vector<std::string>{"cls"};
        EXPECT_EQ(commands(), expected) << name;
    }
}

}  // namespace
}  // namespace unhook_test
