// The built unhook program, run as DOS would run it: a machine described by
// PC_* settings, keys on redirected standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read_host_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_host_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class UnhookProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/unhook-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        top = folder;
        drive_c = top / "C";
        fs::create_directory(drive_c);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(top, ignored);
    }

    // Runs the program with the keys on its standard input; returns its
    // exit status.
    int run(const std::string& keys) {
        write_host_file(top / "keys", keys);
        const std::vector<std::string> settings = {
            "PC_DRIVE_C=" + drive_c.string(),
            "PC_DATE=1996-03-05",
            "PC_TIME=10:00:00",
            "PC_STDOUT=screen",
            "PC_SCREEN_DUMP=" + (top / "screen").string(),
            "PC_COMMAND_LOG=" + (top / "commands").string(),
            "PATH=/usr/bin:/bin",
            "TERM=dumb",
        };
        const pid_t child = fork();
        if (child == 0) {
            const int in = open((top / "keys").c_str(), O_RDONLY);
            const int out = open((top / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in, 0);
            dup2(out, 1);
            dup2(out, 2);
            std::vector<char*> env;
            for (const std::string& s : settings) {
                env.push_back(const_cast<char*>(s.c_str()));
            }
            env.push_back(nullptr);
            char* argv[] = {const_cast<char*>(UNHOOK_PROGRAM), nullptr};
            execve(UNHOOK_PROGRAM, argv, env.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> screen_dump() { return lines_of(read_host_file(top / "screen")); }
    std::string screen_text(int row) {
        std::string text = screen_dump().at(row);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    // The attribute of a cell, from the dump's hex rows.
    int attribute(int row, int column) {
        return std::stoi(screen_dump().at(25 + row).substr(column * 2, 2), nullptr, 16);
    }

    fs::path top;
    fs::path drive_c;
};

const std::string AUTOEXEC = "@ECHO OFF\r\nLH C:\\DOS\\MSCDEX.EXE /D:MSCD001\r\nPATH C:\\DOS\r\n";
const std::string CONFIG = "FILES=30\r\nDEVICEHIGH=C:\\CDROM.SYS /D:MSCD001\r\n";

TEST_F(UnhookProgram, DisablesBothFilesAndSavesTheOldOnes) {
    write_host_file(drive_c / "AUTOEXEC.BAT", AUTOEXEC);
    write_host_file(drive_c / "CONFIG.SYS", CONFIG);
    ASSERT_EQ(run("yYyY"), 0) << read_host_file(top / "stdout");

    EXPECT_EQ(read_host_file(drive_c / "AUTOEXEC.BAT"),
              "@ECHO OFF\r\nRem * By Torv 3-05-1996 *\r\nRem LH C:\\DOS\\MSCDEX.EXE "
              "/D:MSCD001\r\nPATH C:\\DOS\r\n");
    EXPECT_EQ(
        read_host_file(drive_c / "CONFIG.SYS"),
        "FILES=30\r\nRem * By Torv3-05-1996 *\r\nRem DEVICEHIGH=C:\\CDROM.SYS /D:MSCD001\r\n");
    EXPECT_EQ(read_host_file(drive_c / "AUTOEXEC.KQ0"), AUTOEXEC);
    EXPECT_EQ(read_host_file(drive_c / "CONFIG.KQ0"), CONFIG);
    EXPECT_FALSE(fs::exists(drive_c / "AUTOEXEC.NEW"));
    EXPECT_FALSE(fs::exists(drive_c / "CONFIG.NEW"));

    EXPECT_EQ(
        lines_of(read_host_file(top / "commands")),
        (std::vector<std::string>{"cls", "copy c:\\autoexec.bat c:\\autoexec.kq0",
                                  "copy c:\\autoexec.new c:\\autoexec.bat", "del c:\\autoexec.new",
                                  "copy c:\\config.sys c:\\config.kq0",
                                  "copy C:\\config.new c:\\config.sys", "del C:\\config.new"}));
    EXPECT_EQ(screen_text(12), "Deinstallation finished!");
    EXPECT_EQ(screen_text(14), "Original AUTOEXEC.BAT has been saved as below.");
    EXPECT_EQ(screen_text(15), "\"C:\\AUTOEXEC.KQ0\"");
    EXPECT_EQ(attribute(15, 0), 15);
    EXPECT_EQ(screen_text(17), "Original CONFIG.SYS has been saved as below.");
    EXPECT_EQ(screen_text(18), "\"C:\\CONFIG.KQ0\"");
    EXPECT_EQ(screen_dump().at(50), "cursor 23 0 shown");
}

TEST_F(UnhookProgram, EscAtTheFirstLineChangesNothing) {
    write_host_file(drive_c / "AUTOEXEC.BAT", AUTOEXEC);
    write_host_file(drive_c / "CONFIG.SYS", CONFIG);
    ASSERT_EQ(run("\x1b"), 0) << read_host_file(top / "stdout");

    EXPECT_EQ(read_host_file(drive_c / "AUTOEXEC.BAT"), AUTOEXEC);
    EXPECT_EQ(read_host_file(drive_c / "CONFIG.SYS"), CONFIG);
    EXPECT_EQ(read_host_file(drive_c / "AUTOEXEC.NEW"), "@ECHO OFF\r\n");
    EXPECT_EQ(lines_of(read_host_file(top / "commands")), std::vector<std::string>{"cls"});
    EXPECT_EQ(screen_text(14), "LH C:\\DOS\\MSCDEX.EXE /D:MSCD001");
    EXPECT_EQ(attribute(14, 0), 0x87);
    EXPECT_EQ(screen_dump().at(50), "cursor 23 0 shown");
}

TEST_F(UnhookProgram, KeysRunningOutEndTheRunLikeEsc) {
    // Redirected keys that are used up read as Esc: the run ends at the
    // next question and nothing is changed.
    write_host_file(drive_c / "AUTOEXEC.BAT", AUTOEXEC);
    write_host_file(drive_c / "CONFIG.SYS", CONFIG);
    ASSERT_EQ(run("N"), 0);
    EXPECT_EQ(read_host_file(drive_c / "AUTOEXEC.BAT"), AUTOEXEC);
    EXPECT_EQ(read_host_file(drive_c / "CONFIG.SYS"), CONFIG);
    EXPECT_EQ(read_host_file(drive_c / "CONFIG.NEW"), "FILES=30\r\n");
    EXPECT_EQ(lines_of(read_host_file(top / "commands")),
              (std::vector<std::string>{"cls", "del c:\\autoexec.new"}));
}

// A machine without AUTOEXEC.BAT has it reviewed as an empty file; a
// missing CONFIG.SYS then gives its message.
TEST_F(UnhookProgram, MissingStartupFileGivesItsMessage) {
    ASSERT_EQ(run(""), 0);
    EXPECT_EQ(screen_text(2), "  Can't File Open = C:\\CONFIG.SYS");
    EXPECT_FALSE(fs::exists(drive_c / "AUTOEXEC.BAT"));
    EXPECT_FALSE(fs::exists(drive_c / "AUTOEXEC.NEW"));
}

}  // namespace
