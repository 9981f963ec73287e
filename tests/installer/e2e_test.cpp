// The built zkinst run as a user runs it: a machine described by PC_*
// settings, the answer on redirected standard input, and the screen dump,
// the command log and the files on disk looked at afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/installer/installer_machine.h"
#include "tests/installer/installer_texts.h"

namespace zkinst_test {
namespace {

namespace fs = std::filesystem;

class InstallerProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zkinst-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // The machine scripts/run starts on: the project's template, with
        // the driver file the template leaves for the user to put there.
        fs::copy(ZK_EXAMPLES_DIR, root_ / "pc", fs::copy_options::recursive);
        write_host_file(root_ / "pc" / "A" / "TORV_ZK" / "ZKCD_DRV.SYS", "driver bytes");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path drive_c() const { return root_ / "pc" / "C"; }

    // Runs the program with the keys on its standard input; returns its
    // exit status.
    int run_program(const std::string& keys) {
        write_host_file(root_ / "keys", keys);
        const std::vector<std::string> settings = {
            "PATH=/usr/bin:/bin",
            "PC_DRIVE_C=" + drive_c().string(),
            "PC_DRIVE_A=" + (root_ / "pc" / "A").string(),
            "PC_CURRENT_DRIVE=C",
            "PC_PROGRAM_PATH=A:\\ZKINST.EXE",
            "PC_DATE=1996-12-25",
            "PC_TIME=10:30:00",
            "PC_STDOUT=screen",
            "PC_SCREEN_DUMP=" + (root_ / "screen").string(),
            "PC_COMMAND_LOG=" + (root_ / "commands").string(),
        };
        const pid_t child = fork();
        if (child == 0) {
            // A session of its own: no controlling terminal to draw on.
            setsid();
            const int keys_file = open((root_ / "keys").c_str(), O_RDONLY);
            const int output = open((root_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(keys_file, STDIN_FILENO);
            dup2(output, STDOUT_FILENO);
            std::vector<char*> environment;
            for (const std::string& setting : settings) {
                environment.push_back(const_cast<char*>(setting.c_str()));
            }
            environment.push_back(nullptr);
            char* const arguments[] = {const_cast<char*>(ZKINST_PROGRAM), nullptr};
            execve(ZKINST_PROGRAM, arguments, environment.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> dump_lines() const {
        std::vector<std::string> lines;
        std::istringstream dump(read_host_file(root_ / "screen"));
        for (std::string line; std::getline(dump, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    std::string screen_line(const std::string& text) const {
        return text + std::string(80 - text.size(), ' ');
    }

    fs::path root_;
};

TEST_F(InstallerProgram, YInstallsTheDriverOnTheTemplateMachine) {
    ASSERT_EQ(run_program("y"), 0);

    EXPECT_EQ(read_host_file(drive_c() / "CONFIG.SYS"), DOS6_CONFIG_INSTALLED);
    EXPECT_EQ(read_host_file(drive_c() / "AUTOEXEC.BAT"), DOS6_AUTOEXEC_INSTALLED);
    EXPECT_EQ(read_host_file(drive_c() / "CONFIG.ZK"), DOS6_CONFIG);
    EXPECT_EQ(read_host_file(drive_c() / "AUTOEXEC.ZK"), DOS6_AUTOEXEC);
    EXPECT_EQ(read_host_file(drive_c() / "TORV_ZK" / "README.TXT"),
              read_host_file(root_ / "pc" / "A" / "TORV_ZK" / "README.TXT"));
    EXPECT_FALSE(fs::exists(drive_c() / "CONFIG.NEW"));
    EXPECT_FALSE(fs::exists(drive_c() / "AUTOEXEC.NEW"));

    std::string expected_log;
    for (const std::string& command : INSTALLATION_COMMANDS) {
        expected_log += command + "\n";
    }
    EXPECT_EQ(read_host_file(root_ / "commands"), expected_log);

    const std::vector<std::string> dump = dump_lines();
    ASSERT_EQ(dump.size(), 51u);
    EXPECT_EQ(dump[18], screen_line("  Original CONFIG.SYS is backed-up as C:\\CONFIG.ZK."));
    EXPECT_EQ(dump[19], screen_line("  Original AUTOEXEC.BAT is backed-up as C:\\AUTOEXEC.ZK."));
    EXPECT_EQ(dump[20], screen_line("  Installation Completed."));
    EXPECT_EQ(dump[21], screen_line(""));
    EXPECT_EQ(dump[22], screen_line("  Eject the ZK Installer disk and Reboot your computer."));
    EXPECT_EQ(dump[23], screen_line(""));
    EXPECT_EQ(dump[50], "cursor 24 0 shown");
    EXPECT_EQ(read_host_file(root_ / "stdout"), "") << "standard output went onto the screen";
}

TEST_F(InstallerProgram, NShowsTheRefusalAndLeavesTheMachineAlone) {
    const folder_snapshot before = snapshot(root_ / "pc");
    ASSERT_EQ(run_program("n"), 0);
    EXPECT_EQ(snapshot(root_ / "pc"), before);
    EXPECT_EQ(read_host_file(root_ / "commands"), "cls\n");

    const std::vector<std::string> dump = dump_lines();
    ASSERT_EQ(dump.size(), 51u);
    EXPECT_EQ(dump[0].substr(0, 12), "ZK Installer");
    EXPECT_EQ(dump[25].substr(0, 4), "0F0F") << "the title is bright white";
    EXPECT_EQ(dump[26].substr(0, 4), "0707");
    EXPECT_EQ(
        dump[3],
        screen_line("ZK Installer will install the software and configure the Torv ZK CD-ROM"));
    EXPECT_EQ(dump[8], screen_line("To quit ZK Installer software, Press N"));
    EXPECT_EQ(dump[11], screen_line("ZK Installer has not been completed."));
    EXPECT_EQ(dump[14], screen_line("Installer again."));
    EXPECT_EQ(dump[50], "cursor 15 0 shown");
}

TEST_F(InstallerProgram, AReadOnlyConfigSysStopsWithExitCode1) {
    const fs::path config = drive_c() / "CONFIG.SYS";
    fs::permissions(config, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_EQ(run_program("y"), 1);
    EXPECT_EQ(read_host_file(config), DOS6_CONFIG);
    EXPECT_EQ(read_host_file(drive_c() / "AUTOEXEC.BAT"), DOS6_AUTOEXEC);
    EXPECT_FALSE(fs::exists(drive_c() / "CONFIG.NEW"));
    const std::vector<std::string> dump = dump_lines();
    ASSERT_EQ(dump.size(), 51u);
    EXPECT_EQ(dump[50], "cursor 24 0 shown");
    EXPECT_EQ(dump[23], screen_line("Can't File Open = c:\\config.sys"));
    fs::permissions(config, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
}  // namespace zkinst_test
