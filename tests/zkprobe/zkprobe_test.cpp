// zkprobe: its report of one position in-process, and the program itself run
// on virtual PCs with the drive at different places.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "tests/atapi/drive_fixture.h"
#include "zkprobe/report.h"

extern char** environ;

namespace zkprobe_test {
namespace {

using namespace atapi_test;  // the drive fixture and its machine

const char* const PLACES[6] = {
    "0 /I:1 primary master 1F0-1F7/3F6: ",   "1 /I:2 primary slave 1F0-1F7/3F6: ",
    "2 /I:3 secondary master 170-177/376: ", "3 /I:4 secondary slave 170-177/376: ",
    "4 /I:5 third master 160-167/16E: ",     "5 /I:6 third slave 160-167/16E: ",
};
const char* const NOTHING = "nothing answers (Status FF)";
const char* const ABSENT_PARTNER = "no ATAPI device (INQUIRY FF01)";
// An ATA disk aborts the PACKET command: Error ABRT, Status DRDY DSC ERR.
const char* const HARD_DISK = "no ATAPI device (INQUIRY 0451)";
const char* const DRIVE =
    "ATAPI device (signature), type 05 CD-ROM, vendor \"TORV\", product \"ZK CD-ROM\", "
    "revision \"1.0\", ";
const char* const READY = "medium ready";
const char* const NO_MEDIUM = "medium not ready (2051)";

using ZkprobeTest = drive_test;

// A drive that the BIOS has used (no signature left) and that leaves Error
// 0 after DEVICE RESET fails the strict signature test; INQUIRY still
// finds it.
TEST_F(ZkprobeTest, DriveWithoutTheStrictSignatureIsFoundByInquiry) {
    pc_host::ide_faults faults;
    faults.reset_error_zero = true;
    pc_host::set_ide_faults(faults);
    pc_host::force_cdrom_registers({0x50, 0x50, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    const atapi::position_probe report =
        atapi::probe_position(DRIVE_SELECTOR, atapi::probe_start::signature);
    EXPECT_FALSE(report.signature);
    EXPECT_EQ(report.inquiry_result, atapi::RESULT_OK);
    EXPECT_TRUE(atapi::holds_cdrom(report));
    zkprobe::print_report(report);
    EXPECT_EQ(pc_host::redirected_output(),
              std::string(PLACES[2]) +
                  "ATAPI device (INQUIRY), type 05 CD-ROM, vendor \"TORV\", product \"ZK "
                  "CD-ROM\", revision \"1.0\", medium ready\r\n");
}

TEST_F(ZkprobeTest, SignatureWithAFailingInquiryStillCounts) {
    pc_host::ide_faults faults;
    faults.unknown_phase = true;
    pc_host::set_ide_faults(faults);
    const atapi::position_probe report =
        atapi::probe_position(DRIVE_SELECTOR, atapi::probe_start::signature);
    EXPECT_TRUE(report.signature);
    EXPECT_EQ(report.inquiry_result, atapi::ERR_PHASE_TIMEOUT);
    EXPECT_TRUE(atapi::holds_cdrom(report));
    zkprobe::print_report(report);
    EXPECT_EQ(pc_host::redirected_output(),
              std::string(PLACES[2]) +
                  "ATAPI device (signature), INQUIRY failed (FF04), TEST UNIT READY failed "
                  "(FF04)\r\n");
}

TEST_F(ZkprobeTest, ReportNamesTheChannelProbedWhateverIsBoundNow) {
    const atapi::position_probe first = atapi::probe_position(0, atapi::probe_start::signature);
    const atapi::position_probe drive =
        atapi::probe_position(DRIVE_SELECTOR, atapi::probe_start::signature);
    const atapi::position_probe third = atapi::probe_position(5, atapi::probe_start::signature);
    atapi::open_channel(DRIVE_SELECTOR);
    zkprobe::print_report(first);
    zkprobe::print_report(third);
    atapi::open_channel(0);
    zkprobe::print_report(drive);
    EXPECT_EQ(pc_host::redirected_output(), std::string(PLACES[0]) + NOTHING + "\r\n" + PLACES[5] +
                                                NOTHING + "\r\n" + PLACES[2] + DRIVE + READY +
                                                "\r\n");
}

TEST_F(ZkprobeTest, IdentityTextIsShownTrimmedAndPrintable) {
    pc_host::set_cdrom_identity("AB\x01", "", "R");
    const atapi::position_probe report =
        atapi::probe_position(DRIVE_SELECTOR, atapi::probe_start::signature);
    zkprobe::print_report(report);
    EXPECT_EQ(pc_host::redirected_output(),
              std::string(PLACES[2]) +
                  "ATAPI device (signature), type 05 CD-ROM, vendor \"AB?\", product \"\", "
                  "revision \"R\", medium ready\r\n");
}

// ------------------------------------------------------------ the program

struct program_run {
    std::string output;
    int exit_code;
};

program_run run_zkprobe(const std::vector<std::string>& settings) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        if (text.rfind("PC_", 0) != 0 && text.rfind("TERM=", 0) != 0) {
            environment.push_back(text);
        }
    }
    environment.push_back("PC_STDOUT=redirect");
    environment.insert(environment.end(), settings.begin(), settings.end());
    std::vector<char*> envp;
    for (std::string& text : environment) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);

    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        return {"pipe failed", -1};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    std::string program = ZKPROBE_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    program_run run{"", -1};
    if (spawned != 0) {
        close(pipe_ends[0]);
        return {"spawn failed", -1};
    }
    std::array<char, 4096> chunk;
    ssize_t got = 0;
    while ((got = read(pipe_ends[0], chunk.data(), chunk.size())) > 0) {
        run.output.append(chunk.data(), static_cast<size_t>(got));
    }
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct program_case {
    const char* what;
    std::vector<std::string> settings;
    std::array<std::string, 6> lines;
    int exit_code;
};

void PrintTo(const program_case& c, std::ostream* out) {
    *out << c.what;
}

const std::string DRIVE_READY = std::string(DRIVE) + READY;

const program_case PROGRAM_CASES[] = {
    {"default_machine",
     {},
     {NOTHING, NOTHING, DRIVE_READY, ABSENT_PARTNER, NOTHING, NOTHING},
     zkprobe::EXIT_FOUND},
    {"primary_master",
     {"PC_CDROM=primary-master"},
     {DRIVE_READY, ABSENT_PARTNER, NOTHING, NOTHING, NOTHING, NOTHING},
     zkprobe::EXIT_FOUND},
    {"secondary_slave",
     {"PC_CDROM=secondary-slave"},
     {NOTHING, NOTHING, ABSENT_PARTNER, DRIVE_READY, NOTHING, NOTHING},
     zkprobe::EXIT_FOUND},
    {"third_slave",
     {"PC_CDROM=third-slave"},
     {NOTHING, NOTHING, NOTHING, NOTHING, ABSENT_PARTNER, DRIVE_READY},
     zkprobe::EXIT_FOUND},
    {"no_medium",
     {"PC_CDROM_MEDIUM=no"},
     {NOTHING, NOTHING, std::string(DRIVE) + NO_MEDIUM, ABSENT_PARTNER, NOTHING, NOTHING},
     zkprobe::EXIT_FOUND},
    {"hard_disk",
     {"PC_HARD_DISK=yes"},
     {HARD_DISK, ABSENT_PARTNER, DRIVE_READY, ABSENT_PARTNER, NOTHING, NOTHING},
     zkprobe::EXIT_FOUND},
    {"no_drive",
     {"PC_CDROM=none"},
     {NOTHING, NOTHING, NOTHING, NOTHING, NOTHING, NOTHING},
     zkprobe::EXIT_NONE_FOUND},
};

class ZkprobeProgramRun : public testing::TestWithParam<program_case> {};

TEST_P(ZkprobeProgramRun, DescribesEveryPositionAndTellsWhetherADriveWasFound) {
    const program_case& c = GetParam();
    const program_run run = run_zkprobe(c.settings);
    std::string expected;
    for (int i = 0; i < 6; ++i) {
        expected += std::string(PLACES[i]) + c.lines[i] + "\r\n";
    }
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.exit_code, c.exit_code);
}

INSTANTIATE_TEST_SUITE_P(Machines, ZkprobeProgramRun, testing::ValuesIn(PROGRAM_CASES),
                         [](const testing::TestParamInfo<program_case>& param_info) {
                             return std::string(param_info.param.what);
                         });

TEST(ZkprobeProgram, MalformedSettingIsRefused) {
    const program_run run = run_zkprobe({"PC_CDROM=tertiary-master"});
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.exit_code, 2);
}

}  // namespace
}  // namespace zkprobe_test
