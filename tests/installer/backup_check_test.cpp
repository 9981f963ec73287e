// The startup files are never deleted without a backup that holds them, and
// no failure anywhere in an installation loses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/text_file.h"
#include "pc/pc.h"
#include "tests/installer/installer_machine.h"
#include "tests/installer/installer_texts.h"

namespace zkinst_test {
namespace {

const std::string LEFT_UNCHANGED =
    dos_text("C:\\CONFIG.SYS and C:\\AUTOEXEC.BAT have been left unchanged.\n");
const std::string CONFIG_BACKUP_MISSING =
    dos_text("\nThe backup C:\\CONFIG.ZK is missing or does not match C:\\CONFIG.SYS.\n");
const std::string AUTOEXEC_BACKUP_MISSING =
    dos_text("\nThe backup C:\\AUTOEXEC.ZK is missing or does not match C:\\AUTOEXEC.BAT.\n");

class InstallationSafety : public template_machine {
  protected:
    // The run stopped with exit code 1 and C: current, and the startup
    // files are exactly as they were.
    void expect_left_unchanged(const pc_host::run_result& result) {
        EXPECT_TRUE(result.ended_by_end_process);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(pc::current_drive(), DRIVE_C);
        EXPECT_EQ(read_c("CONFIG.SYS"), DOS6_CONFIG);
        EXPECT_EQ(read_c("AUTOEXEC.BAT"), DOS6_AUTOEXEC);
        EXPECT_EQ(pc_host::open_handle_count(), 0);
        const std::vector<std::string>& log = pc_host::command_log();
        for (const char* replacing :
             {"del c:\\config.sys", "del c:\\autoexec.bat", "ren c:\\config.new config.sys",
              "ren c:\\autoexec.new autoexec.bat"}) {
            EXPECT_EQ(std::count(log.begin(), log.end(), replacing), 0) << replacing;
        }
    }
};

struct stale_backup_case {
    const char* name;
    const char* backup;
    std::string contents;
    std::string message;
};

TEST_F(InstallationSafety, AReadOnlyBackupFromAnEarlierRunStopsBeforeAnyDelete) {
    const stale_backup_case cases[] = {
        {"CONFIG.ZK of another length", "CONFIG.ZK", "FILES=20\r\n", CONFIG_BACKUP_MISSING},
        {"CONFIG.ZK of the same length, other bytes", "CONFIG.ZK",
         std::string(DOS6_CONFIG.size(), 'z'), CONFIG_BACKUP_MISSING},
        {"AUTOEXEC.ZK of another length", "AUTOEXEC.ZK", "@ECHO ON\r\n", AUTOEXEC_BACKUP_MISSING},
        {"AUTOEXEC.ZK empty", "AUTOEXEC.ZK", "", AUTOEXEC_BACKUP_MISSING},
    };
    for (const stale_backup_case& c : cases) {
        SCOPED_TRACE(c.name);
        write_c(c.backup, c.contents);
        make_read_only(on_c(c.backup));
        const pc_host::run_result result = run_installer("y");
        expect_left_unchanged(result);
        const std::string expected_end = c.message + LEFT_UNCHANGED;
        ASSERT_GE(output().size(), expected_end.size());
        EXPECT_EQ(output().substr(output().size() - expected_end.size()), expected_end);
        EXPECT_EQ(read_c(c.backup), c.contents);
        start_afresh();
    }
}

// The rewrite stops reading CONFIG.SYS at a Ctrl-Z, but a backup must hold
// the whole file: a read-only CONFIG.ZK from an earlier run that ends at the
// Ctrl-Z, or differs only after it, stops the run; one that holds it all
// lets the installation complete.
TEST_F(InstallationSafety, TheBackupMustHoldWhatFollowsACtrlZToo) {
    // More after the Ctrl-Z than one buffer of the rewrite's reads holds.
    std::string after_end;
    while (after_end.size() < 2 * console::TEXT_FILE_BUFFER_SIZE) {
        after_end += "kept after the end\r\n";
    }
    const std::string config = DOS6_CONFIG + "\x1A" + after_end;
    struct ctrl_z_case {
        const char* name;
        std::string backup;
        int exit_code;
    };
    const ctrl_z_case cases[] = {
        {"ends at the Ctrl-Z", DOS6_CONFIG + "\x1A", 1},
        {"other bytes after the Ctrl-Z", config.substr(0, config.size() - 1) + "!", 1},
        {"the whole file", config, 0},
    };
    for (const ctrl_z_case& c : cases) {
        SCOPED_TRACE(c.name);
        write_c("CONFIG.SYS", config);
        write_c("CONFIG.ZK", c.backup);
        make_read_only(on_c("CONFIG.ZK"));
        const pc_host::run_result result = run_installer("y");
        EXPECT_EQ(result.exit_code, c.exit_code);
        if (c.exit_code != 0) {
            EXPECT_EQ(read_c("CONFIG.SYS"), config);
            const std::string expected_end = CONFIG_BACKUP_MISSING + LEFT_UNCHANGED;
            ASSERT_GE(output().size(), expected_end.size());
            EXPECT_EQ(output().substr(output().size() - expected_end.size()), expected_end);
        }
        EXPECT_EQ(pc_host::open_handle_count(), 0);
        start_afresh();
    }
}

// An interpreter that runs but does nothing, so no backup is ever made; the
// drive's files are there from an earlier installation.
TEST_F(InstallationSafety, ABackupTheCopyNeverMadeStopsBeforeAnyDelete) {
    write_host_file(on_c("TORV_ZK/ZKCD_DRV.SYS"), read_host_file(on_a("TORV_ZK/ZKCD_DRV.SYS")));
    write_host_file(on_c("TORV_ZK/CORELCDX.COM"), read_host_file(on_a("TORV_ZK/CORELCDX.COM")));
    pc_host::set_comspec("/bin/true");
    const pc_host::run_result result = run_installer("y");
    expect_left_unchanged(result);
    EXPECT_FALSE(exists_c("CONFIG.ZK"));
    const std::string expected_end = CONFIG_BACKUP_MISSING + LEFT_UNCHANGED;
    ASSERT_GE(output().size(), expected_end.size());
    EXPECT_EQ(output().substr(output().size() - expected_end.size()), expected_end);
}

TEST_F(InstallationSafety, AReadOnlyBackupThatMatchesDoesNotStopTheInstallation) {
    write_c("CONFIG.ZK", DOS6_CONFIG);
    make_read_only(on_c("CONFIG.ZK"));
    const pc_host::run_result result = run_installer("y");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(read_c("CONFIG.SYS"), DOS6_CONFIG_INSTALLED);
    EXPECT_EQ(read_c("AUTOEXEC.BAT"), DOS6_AUTOEXEC_INSTALLED);
    EXPECT_EQ(output().substr(output().size() - CLOSING_TEXT.size()), CLOSING_TEXT);
}

// A full disk after any number of writes, copies and rewriters alike:
// either the installation completes, or it stops with exit code 1 and the
// startup files as they were. Never in between.
TEST_F(InstallationSafety, AFullDiskAtAnyWriteNeverCostsAStartupFile) {
    int failing_write = 0;
    int write_errors = 0;
    int backup_stops = 0;
    for (;; ++failing_write) {
        SCOPED_TRACE("writes before the failure: " + std::to_string(failing_write));
        pc_host::fail_writes_after(failing_write);
        const pc_host::run_result result = run_installer("y");
        if (result.exit_code == 0) {
            break;
        }
        expect_left_unchanged(result);
        const std::string text = output();
        if (text.size() >= 16 && text.substr(text.size() - 16) == "Disk write error") {
            ++write_errors;
        } else {
            EXPECT_EQ(text.substr(text.size() - LEFT_UNCHANGED.size()), LEFT_UNCHANGED);
            ++backup_stops;
        }
        start_afresh();
        ASSERT_LT(failing_write, 1000) << "the installation never completed";
    }
    EXPECT_GT(write_errors, 0) << "the rewriters' writes were reached";
    EXPECT_EQ(read_c("CONFIG.SYS"), DOS6_CONFIG_INSTALLED);
    EXPECT_EQ(read_c("AUTOEXEC.BAT"), DOS6_AUTOEXEC_INSTALLED);
    RecordProperty("backup_stops", backup_stops);
}

TEST_F(InstallationSafety, ARewriterThatFailsLeavesTheOtherFileAndBothBackups) {
    write_c("AUTOEXEC.NEW/KEEP", "");  // a folder of that name: the new file cannot be made
    const pc_host::run_result result = run_installer("y");
    expect_left_unchanged(result);
    EXPECT_EQ(output().substr(output().size() - 35),
              dos_text("Can't File Open = C:\\autoexec.new\n"));
    EXPECT_EQ(read_c("CONFIG.NEW"), DOS6_CONFIG_INSTALLED);
    EXPECT_EQ(read_c("CONFIG.ZK"), DOS6_CONFIG);
    EXPECT_EQ(read_c("AUTOEXEC.ZK"), DOS6_AUTOEXEC);
}

// Two host files for one DOS name: the virtual PC refuses the name, so the
// installer cannot open it and stops; neither file changes and stderr names
// both.
TEST_F(InstallationSafety, TwoSpellingsOfConfigSysStopTheInstallation) {
    write_host_file(on_c("config.sys"), "FILES=10\r\n");
    testing::internal::CaptureStderr();
    const pc_host::run_result result = run_installer("y");
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(output().find(dos_text("Can't File Open = c:\\config.sys\n")), std::string::npos);
    EXPECT_EQ(output().find("Installation Completed."), std::string::npos);
    EXPECT_EQ(read_host_file(on_c("CONFIG.SYS")), DOS6_CONFIG);
    EXPECT_EQ(read_host_file(on_c("config.sys")), "FILES=10\r\n");
    EXPECT_EQ(read_c("AUTOEXEC.BAT"), DOS6_AUTOEXEC);
    EXPECT_NE(message.find(on_c("CONFIG.SYS").string() + " and " + on_c("config.sys").string()),
              std::string::npos)
        << message;
}

// An interpreter that copies and deletes but whose rename does nothing, as
// a shell whose REN fails: the deleted startup files must come back from
// their backups. When the copy back fails too, the user is told what to do.
TEST_F(InstallationSafety, ARenameThatFailsPutsTheBackupsBack) {
    struct rename_case {
        const char* name;
        bool copies_back;
        std::string expected_end;
    };
    const std::vector<rename_case> cases = {
        {"copied back", true,
         dos_text("\nC:\\CONFIG.SYS could not be put in place, so the original was copied back\n"
                  "from C:\\CONFIG.ZK. The new file is C:\\CONFIG.NEW.\n"
                  "\nC:\\AUTOEXEC.BAT could not be put in place, so the original was copied back\n"
                  "from C:\\AUTOEXEC.ZK. The new file is C:\\AUTOEXEC.NEW.\n"
                  "ZK Installer has not been completed.\n")},
        {"copy back fails", false,
         dos_text("\nC:\\CONFIG.SYS could not be put in place, and copying C:\\CONFIG.ZK back\n"
                  "failed. Copy C:\\CONFIG.ZK to C:\\CONFIG.SYS before you restart.\n"
                  "The new file is C:\\CONFIG.NEW.\n"
                  "\nC:\\AUTOEXEC.BAT could not be put in place, and copying C:\\AUTOEXEC.ZK back\n"
                  "failed. Copy C:\\AUTOEXEC.ZK to C:\\AUTOEXEC.BAT before you restart.\n"
                  "The new file is C:\\AUTOEXEC.NEW.\n"
                  "ZK Installer has not been completed.\n")},
    };
    for (const rename_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path interpreter = root() / "norename.sh";
        const std::string a = on_a("").string();
        const std::string on = on_c("").string();
        std::string script =
            "#!/bin/sh\n"
            "c='" +
            on +
            "'\n"
            "case \"$2\" in\n"
            "'md C:\\TORV_ZK') mkdir \"$c/TORV_ZK\" ;;\n"
            "'copy \\torv_zk\\*.* c:\\TORV_ZK') cp '" +
            a +
            "'TORV_ZK/* \"$c/TORV_ZK/\" ;;\n"
            "'copy c:\\config.sys c:\\config.zk') cp \"$c/CONFIG.SYS\" \"$c/CONFIG.ZK\" ;;\n"
            "'copy c:\\autoexec.bat c:\\autoexec.zk') cp \"$c/AUTOEXEC.BAT\" \"$c/AUTOEXEC.ZK\" "
            ";;\n"
            "'del c:\\config.sys') rm \"$c/CONFIG.SYS\" ;;\n"
            "'del c:\\autoexec.bat') rm \"$c/AUTOEXEC.BAT\" ;;\n";
        if (c.copies_back) {
            script +=
                "'copy c:\\config.zk c:\\config.sys') cp \"$c/CONFIG.ZK\" \"$c/CONFIG.SYS\" ;;\n"
                "'copy c:\\autoexec.zk c:\\autoexec.bat') "
                "cp \"$c/AUTOEXEC.ZK\" \"$c/AUTOEXEC.BAT\" ;;\n";
        }
        script += "esac\n";
        write_host_file(interpreter, script);
        std::filesystem::permissions(interpreter, std::filesystem::perms::owner_all);
        pc_host::set_comspec(interpreter.string());

        const pc_host::run_result result = run_installer("y");
        EXPECT_TRUE(result.ended_by_end_process);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(pc::current_drive(), DRIVE_C);
        ASSERT_GE(output().size(), c.expected_end.size());
        EXPECT_EQ(output().substr(output().size() - c.expected_end.size()), c.expected_end);
        EXPECT_EQ(output().find("Installation Completed."), std::string::npos);
        // What the message promises is on the disk.
        EXPECT_EQ(exists_c("CONFIG.SYS"), c.copies_back);
        EXPECT_EQ(exists_c("AUTOEXEC.BAT"), c.copies_back);
        if (c.copies_back) {
            EXPECT_EQ(read_c("CONFIG.SYS"), DOS6_CONFIG);
            EXPECT_EQ(read_c("AUTOEXEC.BAT"), DOS6_AUTOEXEC);
        }
        EXPECT_EQ(read_c("CONFIG.NEW"), DOS6_CONFIG_INSTALLED);
        EXPECT_EQ(read_c("AUTOEXEC.NEW"), DOS6_AUTOEXEC_INSTALLED);
        EXPECT_EQ(read_c("CONFIG.ZK"), DOS6_CONFIG);
        EXPECT_EQ(read_c("AUTOEXEC.ZK"), DOS6_AUTOEXEC);
        start_afresh();
    }
}

}  // namespace
}  // namespace zkinst_test
