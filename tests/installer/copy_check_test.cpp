// The check after the copy step: the installation goes on only when every
// file of the disk's \TORV_ZK is in C:\TORV_ZK with the same bytes and the
// driver is there; otherwise it stops before any startup file is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "tests/installer/installer_machine.h"
#include "tests/installer/installer_texts.h"
#include "tests/small_disk.h"

namespace zkinst_test {
namespace {

const std::string NOT_COMPLETED = dos_text("ZK Installer has not been completed.\n");
const std::string DRIVER_MISSING =
    dos_text("\nC:\\TORV_ZK lacks the driver ZKCD_DRV.SYS.\n") + NOT_COMPLETED;

std::string differs(const std::string& name) {
    return dos_text("\nC:\\TORV_ZK\\" + name + " is missing or differs from \\TORV_ZK\\" + name +
                    " on the disk.\n") +
           NOT_COMPLETED;
}

class CopyCheck : public template_machine {
  protected:
    // Stopped with exit code 1 after the message, C: current again, and no
    // startup file created, backed up, rewritten or replaced.
    void expect_stopped_before_the_startup_files(const pc_host::run_result& result,
                                                 const std::string& message, bool had_folder,
                                                 bool had_old_driver) {
        EXPECT_TRUE(result.ended_by_end_process);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(pc::current_drive(), DRIVE_C);
        ASSERT_GE(output().size(), message.size());
        EXPECT_EQ(output().substr(output().size() - message.size()), message);
        EXPECT_EQ(read_c("CONFIG.SYS"), DOS6_CONFIG);
        EXPECT_EQ(read_c("AUTOEXEC.BAT"), DOS6_AUTOEXEC);
        for (const char* name : {"CONFIG.ZK", "AUTOEXEC.ZK", "CONFIG.NEW", "AUTOEXEC.NEW"}) {
            EXPECT_FALSE(exists_c(name)) << name;
        }
        // The old driver's delete only where there was one, and no MD of a
        // C:\TORV_ZK that is a folder already.
        std::vector<std::string> copy_steps(INSTALLATION_COMMANDS.begin(),
                                            INSTALLATION_COMMANDS.begin() + 3);
        if (had_old_driver) {
            copy_steps = with_old_driver_delete(copy_steps);
        }
        if (had_folder) {
            copy_steps.erase(copy_steps.begin() + 1);
        }
        EXPECT_EQ(pc_host::command_log(), copy_steps);
        EXPECT_EQ(pc_host::open_handle_count(), 0);
    }
};

struct disk_case {
    const char* name;
    // Changes to the machine, given its folder (drive A: in A/, C: in C/).
    std::function<void(const std::filesystem::path& pc)> prepare;
    std::string message;
};

TEST_F(CopyCheck, ACopyThatDidNotBringTheDriversFilesStopsTheInstallation) {
    const disk_case cases[] = {
        {"empty disk folder",
         [](const std::filesystem::path& pc) {
             std::filesystem::remove((pc / "A" / "TORV_ZK/ZKCD_DRV.SYS"));
             std::filesystem::remove((pc / "A" / "TORV_ZK/CORELCDX.COM"));
         },
         DRIVER_MISSING},
        {"no disk folder",
         [](const std::filesystem::path& pc) {
             std::filesystem::remove_all((pc / "A" / "TORV_ZK"));
         },
         DRIVER_MISSING},
        // An upgrade from a disk without the driver: the delete step has
        // removed the old driver that worked.
        {"upgrade from an empty disk",
         [](const std::filesystem::path& pc) {
             write_host_file((pc / "C" / "TORV_ZK/ZKCD_DRV.SYS"), "the old driver");
             std::filesystem::remove((pc / "A" / "TORV_ZK/ZKCD_DRV.SYS"));
             std::filesystem::remove((pc / "A" / "TORV_ZK/CORELCDX.COM"));
         },
         DRIVER_MISSING},
        // Neither deleted nor copied over: the old driver stays.
        {"read-only old driver",
         [](const std::filesystem::path& pc) {
             write_host_file((pc / "C" / "TORV_ZK/ZKCD_DRV.SYS"), "the old driver");
             make_read_only((pc / "C" / "TORV_ZK/ZKCD_DRV.SYS"));
         },
         differs("ZKCD_DRV.SYS")},
        // Neither deleted nor copied over, and no driver on the disk to
        // compare it with: the old driver must not pass for this disk's.
        {"read-only old driver, empty disk folder",
         [](const std::filesystem::path& pc) {
             write_host_file((pc / "C" / "TORV_ZK/ZKCD_DRV.SYS"), "the old driver");
             make_read_only((pc / "C" / "TORV_ZK/ZKCD_DRV.SYS"));
             std::filesystem::remove((pc / "A" / "TORV_ZK/ZKCD_DRV.SYS"));
             std::filesystem::remove((pc / "A" / "TORV_ZK/CORELCDX.COM"));
         },
         DRIVER_MISSING},
        {"C:\\TORV_ZK is a file",
         [](const std::filesystem::path& pc) {
             write_host_file((pc / "C" / "TORV_ZK"), "a file, no folder");
         },
         differs("CORELCDX.COM")},
    };
    for (const disk_case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(root());
        const bool had_folder = std::filesystem::is_directory(on_c("TORV_ZK"));
        const bool had_old_driver = exists_c("TORV_ZK/ZKCD_DRV.SYS");
        expect_stopped_before_the_startup_files(run_installer("y"), c.message, had_folder,
                                                had_old_driver);
        start_afresh();
    }
}

// Only the disk's plain files are copied and checked; a folder inside the
// disk's \TORV_ZK is not asked for on C:.
TEST_F(CopyCheck, TheDiskFilesCopiedWholeLetTheInstallationGoOn) {
    std::filesystem::create_directories(on_a("TORV_ZK/EXTRA"));
    write_host_file(on_a("TORV_ZK/README.TXT"), "read me\r\n");
    const pc_host::run_result result = run_installer("y");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(read_c("TORV_ZK/README.TXT"), "read me\r\n");
    EXPECT_EQ(read_c("CONFIG.SYS"), DOS6_CONFIG_INSTALLED);
}

// A C: on a small file system filled to every level around the size of
// the drive's files: either the installation completes with the driver in
// place, or it stops with exit code 1 and the startup files as they were.
class CopyCheckOnASmallDisk : public CopyCheck {
  protected:
    static constexpr size_t DISK_PAGES = 64;
    static constexpr size_t DRIVER_PAGES = 8;

    enum class outcome { skipped, completed, stopped_at_copy, stopped_later };

    // One installation with this many pages of C: free.
    outcome install_with_free_pages(size_t free_pages, const std::string& driver) {
        zk_test::small_disk disk(on_c(""), DISK_PAGES);
        if (!disk.mounted()) {
            return outcome::skipped;
        }
        write_c("CONFIG.SYS", DOS6_CONFIG);
        write_c("AUTOEXEC.BAT", DOS6_AUTOEXEC);
        write_host_file(on_a("TORV_ZK/ZKCD_DRV.SYS"), driver);
        disk.fill_pages("FILLER.BIN", DISK_PAGES - 2 - free_pages);

        const pc_host::run_result result = run_installer("y");
        if (result.exit_code == 0) {
            EXPECT_EQ(read_c("TORV_ZK/ZKCD_DRV.SYS"), driver);
            EXPECT_EQ(read_c("CONFIG.SYS"), DOS6_CONFIG_INSTALLED);
            EXPECT_EQ(read_c("AUTOEXEC.BAT"), DOS6_AUTOEXEC_INSTALLED);
            return outcome::completed;
        }
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(read_c("CONFIG.SYS"), DOS6_CONFIG);
        EXPECT_EQ(read_c("AUTOEXEC.BAT"), DOS6_AUTOEXEC);
        EXPECT_EQ(output().find("Installation Completed."), std::string::npos);
        const bool at_copy = output().find(" on the disk.") != std::string::npos ||
                             output().find("lacks the driver") != std::string::npos;
        if (at_copy) {
            EXPECT_FALSE(exists_c("CONFIG.ZK")) << "stopped before the backups";
        }
        return at_copy ? outcome::stopped_at_copy : outcome::stopped_later;
    }
};

TEST_F(CopyCheckOnASmallDisk, ADiskTooFullForTheDriversFilesNeverGetsADeviceLine) {
    const std::string driver(DRIVER_PAGES * zk_test::SMALL_DISK_PAGE - 100, 'd');
    int completed = 0;
    for (size_t free_pages = 0; free_pages <= 2 * DRIVER_PAGES + 8; ++free_pages) {
        SCOPED_TRACE("free pages: " + std::to_string(free_pages));
        const outcome result = install_with_free_pages(free_pages, driver);
        if (result == outcome::skipped) {
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        }
        if (free_pages < DRIVER_PAGES) {
            EXPECT_EQ(result, outcome::stopped_at_copy) << "the driver cannot fit";
        }
        completed += result == outcome::completed ? 1 : 0;
        start_afresh();
    }
    EXPECT_GT(completed, 0) << "the largest levels leave room for everything";
}

}  // namespace
}  // namespace zkinst_test
