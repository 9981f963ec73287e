// An installation cut short at every change it makes on C: (the machine
// switched off), then run again: the user's startup files are never lost,
// and the second run completes the installation as an uncut one does.
#include <gtest/gtest.h>

#include <string>

#include "tests/installer/installer_machine.h"
#include "tests/installer/installer_texts.h"
#include "tests/power_cut_run.h"

namespace zkinst_test {
namespace {

using power_cut_test::CUT_EXIT_CODE;
using power_cut_test::NO_CUT;

struct machine_case {
    const char* name;
    std::string dos;  // PC_DOS
    std::string config_name;
    std::string config;
    std::string batch_name;
    std::string batch;
};

class PowerCut : public installer_machine {
  protected:
    power_cut_test::program_machine machine(const machine_case& c) const {
        return {ZKINST_PROGRAM, root() / "C", root() / "A", "A:\\ZKINST.EXE", root(), c.dos};
    }

    void prepare(const machine_case& c) {
        start_afresh();
        fill_installation_disk();
        write_c(c.config_name, c.config);
        write_c(c.batch_name, c.batch);
    }

    int run(const machine_case& c, unsigned cut) {
        return power_cut_test::run_program(machine(c), "y", cut);
    }

    // True when some file on C: holds exactly these bytes.
    bool kept_on_c(const std::string& bytes) const {
        for (const auto& [name, held] : snapshot(root() / "C")) {
            if (held == bytes) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(PowerCut, ACutAtAnyChangeLosesNoStartupFileAndTheNextRunCompletes) {
    const machine_case cases[] = {
        {"DOS 6", "msdos", "CONFIG.SYS", DOS6_CONFIG, "AUTOEXEC.BAT", DOS6_AUTOEXEC},
        {"FreeDOS 1.3", "freedos", "FDCONFIG.SYS",
         read_host_file(ZK_FREEDOS13_FILES "/FDCONFIG.SYS"), "FDAUTO.BAT",
         read_host_file(ZK_FREEDOS13_FILES "/FDAUTO.BAT")},
    };
    for (const machine_case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c);
        ASSERT_EQ(run(c, NO_CUT), 0);
        const folder_snapshot installed = snapshot(root() / "C");

        unsigned cut = 1;
        for (;; ++cut) {
            SCOPED_TRACE("cut before change " + std::to_string(cut));
            prepare(c);
            const int status = run(c, cut);
            if (status != CUT_EXIT_CODE) {
                // More cuts than changes: the run was whole.
                EXPECT_EQ(status, 0);
                break;
            }
            EXPECT_TRUE(kept_on_c(c.config)) << "after the cut";
            EXPECT_TRUE(kept_on_c(c.batch)) << "after the cut";
            ASSERT_EQ(run(c, NO_CUT), 0) << read_host_file(root() / "stdout");
            EXPECT_NE(read_host_file(root() / "stdout").find("Installation Completed."),
                      std::string::npos);
            const std::string zk_stem = c.config_name.substr(0, c.config_name.find('.'));
            const std::string batch_stem = c.batch_name.substr(0, c.batch_name.find('.'));
            EXPECT_EQ(read_c(zk_stem + ".ZK"), c.config);
            EXPECT_EQ(read_c(batch_stem + ".ZK"), c.batch);
            EXPECT_EQ(snapshot(root() / "C"), installed);
        }
        // md, copy, two backups, two new files made and written, two
        // deletes, two renames (no old driver to delete): every one was a
        // cut point.
        EXPECT_GE(cut, 13u);
    }
}

}  // namespace
}  // namespace zkinst_test
