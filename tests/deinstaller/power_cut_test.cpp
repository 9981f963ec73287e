// unhook cut short at every change it makes on C: (the machine switched
// off), then run again: the user's startup files are always on C:, in
// place or in a .KQn backup, and the second run leaves the files an uncut
// run leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/deinstaller/unhook_machine.h"
#include "tests/power_cut_run.h"

namespace unhook_test {
namespace {

using power_cut_test::CUT_EXIT_CODE;
using power_cut_test::NO_CUT;

constexpr char CUT_AUTOEXEC[] = "@ECHO OFF\r\nLH C:\\DOS\\MSCDEX.EXE /D:MSCD001\r\n";
constexpr char CUT_CONFIG[] = "FILES=30\r\nDEVICE=C:\\CD\\OLDCD.SYS /D:MSCD001\r\n";

class UnhookPowerCut : public unhook_machine {
  protected:
    void prepare() {
        fresh_machine();
        write_file("AUTOEXEC.BAT", CUT_AUTOEXEC);
        write_file("CONFIG.SYS", CUT_CONFIG);
    }

    int run(unsigned cut) {
        const power_cut_test::program_machine machine = {UNHOOK_PROGRAM,   drive_c, {},
                                                         "A:\\UNHOOK.EXE", work(),  {}};
        return power_cut_test::run_program(machine, "YYYYYYYY", cut);
    }

    // The keys and the program's output lie beside drive C:, not on it.
    std::filesystem::path work() const {
        const std::filesystem::path folder = drive_c.string() + "-run";
        std::filesystem::create_directories(folder);
        return folder;
    }
    void TearDown() override {
        std::filesystem::remove_all(work());
        unhook_machine::TearDown();
    }

    std::map<std::string, std::string> files_on_c() {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(drive_c)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            files[entry.path().filename().string()] = bytes.str();
        }
        return files;
    }

    bool kept_on_c(const std::string& bytes) {
        for (const auto& [name, held] : files_on_c()) {
            if (held == bytes) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(UnhookPowerCut, ACutAtAnyChangeLosesNoStartupFileAndTheNextRunFinishes) {
    prepare();
    ASSERT_EQ(run(NO_CUT), 0);
    const std::string autoexec_done = read_file("AUTOEXEC.BAT");
    const std::string config_done = read_file("CONFIG.SYS");
    ASSERT_NE(autoexec_done, CUT_AUTOEXEC);
    ASSERT_NE(config_done, CUT_CONFIG);

    unsigned cut = 1;
    for (;; ++cut) {
        SCOPED_TRACE("cut before change " + std::to_string(cut));
        prepare();
        const int status = run(cut);
        if (status != CUT_EXIT_CODE) {
            EXPECT_EQ(status, 0);
            break;
        }
        EXPECT_TRUE(kept_on_c(CUT_AUTOEXEC)) << "after the cut";
        EXPECT_TRUE(kept_on_c(CUT_CONFIG)) << "after the cut";
        ASSERT_EQ(run(NO_CUT), 0);
        EXPECT_TRUE(kept_on_c(CUT_AUTOEXEC)) << "after the next run";
        EXPECT_TRUE(kept_on_c(CUT_CONFIG)) << "after the next run";
        EXPECT_EQ(read_file("AUTOEXEC.BAT"), autoexec_done);
        EXPECT_EQ(read_file("CONFIG.SYS"), config_done);
        EXPECT_FALSE(file_exists("AUTOEXEC.NEW"));
        EXPECT_FALSE(file_exists("CONFIG.NEW"));
    }
    // Per file: the new copy made and written, the backup, the replace and
    // the delete of the new copy.
    EXPECT_GE(cut, 9u);
}

}  // namespace
}  // namespace unhook_test
