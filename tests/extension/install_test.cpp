// CORELCDX's installation on the virtual PC: its options and one-line
// errors, the driver found in DOS's device chain, the drive letter DOS
// gets, the handler it leaves resident and the MSCDEX services it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosabi/dos_structures.h"
#include "dosabi/far_fields.h"
#include "extension/cdrom_services.h"
#include "extension/driver_device.h"
#include "extension/install.h"
#include "extension/options.h"
#include "pc/host/machine.h"
#include "pc/host/resident_machine.h"
#include "tests/extension/dos_tables.h"

namespace extension_test {
namespace {

using namespace dos_tables;

class InstallTest : public ::testing::Test {
  protected:
    void SetUp() override { lay_out(); }

    pc_host::run_result run(const std::string& options) {
        pc_host::set_program_options(options);
        return pc_host::run_guarded(cdx_setup::main);
    }

    std::string cds_path(int index) {
        char path[dosabi::cds::PATH_SIZE] = {};
        pc::far_copy_in(cds_of(index), path, sizeof path - 1);
        return path;
    }
};

TEST_F(InstallTest, EachRefusalIsOneLineAndNothingStaysResident) {
    struct refusal {
        const char* options;
        const char* line;
    };
    const refusal refusals[] = {
        {"", "CORELCDX: no device driver named (/D:name)\n"},
        {"/M:12 /V", "CORELCDX: no device driver named (/D:name)\n"},
        {"/D:TORV_ZK0 /X", "CORELCDX: unknown option /X\n"},
        {"/D:TORV_ZK0 /E", "CORELCDX: unknown option /E\n"},
        {"TORV_ZK0", "CORELCDX: unknown option TORV_ZK0\n"},
        {"/DTORV_ZK0", "CORELCDX: unknown option /DTORV_ZK0\n"},
        {"/D:", "CORELCDX: malformed option /D:\n"},
        {"/D:TOOLONGNAME", "CORELCDX: malformed option /D:TOOLONGNAME\n"},
        {"/D:TORV_ZK0 /M:0", "CORELCDX: malformed option /M:0\n"},
        {"/D:TORV_ZK0 /M:25", "CORELCDX: malformed option /M:25\n"},
        {"/D:TORV_ZK0 /M:1x", "CORELCDX: malformed option /M:1x\n"},
        {"/D:TORV_ZK0 /M", "CORELCDX: malformed option /M\n"},
        {"/D:TORV_ZK0 /L:EF", "CORELCDX: malformed option /L:EF\n"},
        {"/D:TORV_ZK0 /L:1", "CORELCDX: malformed option /L:1\n"},
        {"/D:TORV_ZK0 /V:1", "CORELCDX: malformed option /V:1\n"},
        {"/D:A /D:B /D:C /D:D /D:E /D:F /D:G /D:H /D:I", "CORELCDX: malformed option /D:I\n"},
        {"/D:TORV_ZK0 /U:1", "CORELCDX: malformed option /U:1\n"},
        {"/U", "CORELCDX: not installed, nothing to unload\n"},
        {"/D:MSCD001 /D:CON",
         "CORELCDX: device driver MSCD001 not found\n"
         "CORELCDX: device CON is not a CD-ROM driver\n"},
        {"/D:MSCD001", "CORELCDX: device driver MSCD001 not found\n"},
        {"/D:TORV_ZK", "CORELCDX: device driver TORV_ZK not found\n"},
        {"/D:CON", "CORELCDX: device CON is not a CD-ROM driver\n"},
        {"/D:NUL", "CORELCDX: device NUL is not a CD-ROM driver\n"},
        {"/D:TORV_ZK0 /L:C", "CORELCDX: drive C: is not free within LASTDRIVE\n"},
        {"/D:TORV_ZK0 /L:I", "CORELCDX: drive I: lies past LASTDRIVE=H\n"},
        {"/D:TORV_ZK0 /L:Z", "CORELCDX: drive Z: lies past LASTDRIVE=H\n"},
    };
    for (const refusal& r : refusals) {
        SetUp();
        pc_host::run_result result = run(r.options);
        EXPECT_EQ(result.exit_code, cdx_setup::EXIT_FAILED) << r.options;
        EXPECT_EQ(pc_host::redirected_output(), dos_lines(r.line)) << r.options;
        EXPECT_FALSE(pc_host::multiplex_hooked()) << r.options;
        EXPECT_EQ(pc_host::resident_bytes(), 0u) << r.options;
        EXPECT_EQ(dosabi::far_read16(
                      pc::far_advance(cds_of(3), offsetof(dosabi::cds::current_directory, flags))),
                  0)
            << r.options;
    }
}

// /? anywhere among the options: the usage text, exit code 0, nothing
// installed; a word that only begins with /? is still an unknown option.
TEST_F(InstallTest, UsageOnQuestionMarkInstallsNothing) {
    for (const char* options : {"/?", "/D:TORV_ZK0 /?", "/X /?", "\t/? /M:99", "/U /?"}) {
        SetUp();
        pc_host::run_result result = run(options);
        EXPECT_EQ(result.exit_code, cdx_setup::EXIT_USAGE) << options;
        const std::string output = pc_host::redirected_output();
        EXPECT_EQ(output.rfind("CORELCDX: the CD-ROM extension", 0), 0u) << options << output;
        // Every line fits the 80 columns of DOS's screen without wrapping.
        for (size_t start = 0, end; (end = output.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
            EXPECT_LT(end - start, 80u) << output.substr(start, end - start);
        }
        EXPECT_NE(output.find("Usage: CORELCDX /D:name [/D:name...] [/L:x] [/M:n] [/V] [/Q]   or   "
                              "CORELCDX /U\r\n"),
                  std::string::npos)
            << output;
        EXPECT_FALSE(pc_host::multiplex_hooked()) << options;
        EXPECT_EQ(pc_host::resident_bytes(), 0u) << options;
        EXPECT_EQ(dosabi::far_read16(
                      pc::far_advance(cds_of(3), offsetof(dosabi::cds::current_directory, flags))),
                  0)
            << options;
    }
    SetUp();
    EXPECT_EQ(run("/D:TORV_ZK0 /?X").exit_code, cdx_setup::EXIT_FAILED);
    EXPECT_EQ(pc_host::redirected_output(), dos_lines("CORELCDX: unknown option /?X\n"));
}

TEST_F(InstallTest, DosWithoutTheTablesOrWithAnExtensionAlreadyActiveIsRefused) {
    pc_host::set_dos_version(0x0310);
    EXPECT_EQ(run("/D:TORV_ZK0").exit_code, cdx_setup::EXIT_FAILED);
    EXPECT_EQ(
        pc_host::redirected_output(),
        dos_lines("CORELCDX: this DOS has no redirector interface (DOS 4 or later needed)\n"));
    SetUp();
    pc_host::set_dos_tables(LIST_OF_LISTS, 0);
    EXPECT_EQ(run("/D:TORV_ZK0").exit_code, cdx_setup::EXIT_FAILED);
    SetUp();
    pc_host::set_mscdex_drives(1);
    EXPECT_EQ(run("/D:TORV_ZK0").exit_code, cdx_setup::EXIT_FAILED);
    EXPECT_EQ(pc_host::redirected_output(),
              dos_lines("CORELCDX: a CD-ROM extension is already installed\n"));
    EXPECT_FALSE(pc_host::multiplex_hooked());
}

TEST_F(InstallTest, InstallsOnTheFirstFreeLetterAndStaysResidentWithItsBuffers) {
    pc_host::run_result result = run("/D:torv_zk0 /M:12 /V");
    EXPECT_TRUE(result.ended_by_end_process);
    EXPECT_EQ(result.exit_code, cdx_setup::EXIT_INSTALLED);
    // The drive's state and its buffers' slots lie between the code and
    // the buffers, rounded to a paragraph.
    uint32_t tables =
        (sizeof(cdx::cd_drive) + 12 * sizeof(cdx::cache_slot) + sizeof(cdx::device_requests) + 15) &
        ~15u;
    uint32_t code_and_data = pc_host::HOST_RESIDENT_PART_BYTES + tables;
    uint32_t expected = code_and_data + 12 * 2048;
    EXPECT_LE(tables, 2048u);
    EXPECT_EQ(pc_host::resident_bytes(), expected);
    EXPECT_EQ(pc_host::redirected_output(),
              dos_lines("CorelCDX CD-ROM extension for the Torv ZK CD-ROM drive\n"
                        "Drive D: = Driver TORV_ZK0 unit 0\n"
                        "Resident size: " +
                        std::to_string(expected) + " bytes (code and data " +
                        std::to_string(code_and_data) + ", 12 buffers of 2048 bytes)\n"));
    EXPECT_EQ(cds_path(3), "D:\\");
    EXPECT_EQ(dosabi::far_read16(
                  pc::far_advance(cds_of(3), offsetof(dosabi::cds::current_directory, flags))),
              dosabi::cds::FLAG_NETWORK | dosabi::cds::FLAG_PHYSICAL);
    EXPECT_EQ(dosabi::far_read16(pc::far_advance(
                  cds_of(3), offsetof(dosabi::cds::current_directory, root_length))),
              2);
    EXPECT_EQ(dosabi::far_read8(
                  pc::far_advance(CD_DEVICE, offsetof(dosabi::device_header, drive_letter))),
              4);
    EXPECT_TRUE(pc_host::multiplex_hooked());
}

// What one drive with that many buffers keeps resident: the code, the
// drive's state and its buffers' slots (rounded to a paragraph), the buffers.
uint32_t resident_with(uint32_t buffers) {
    uint32_t tables = (sizeof(cdx::cd_drive) + buffers * sizeof(cdx::cache_slot) +
                       sizeof(cdx::device_requests) + 15) &
                      ~15u;
    return pc_host::HOST_RESIDENT_PART_BYTES + tables + buffers * 2048;
}

// The buffers follow the resident part in the program's memory block, so
// what stays resident never runs past what DOS could give the block.
TEST_F(InstallTest, KeepsNoMoreThanTheMemoryBlockHoldsUsingFewerBuffersOrRefusing) {
    const std::string no_memory =
        "CORELCDX: not enough memory (" + std::to_string(resident_with(1)) + " bytes needed)\n";
    struct memory_case {
        const char* options;
        uint32_t block_limit;
        uint32_t buffers;  // 0: refused
        std::string line;  // "" for none
    };
    const memory_case cases[] = {
        {"/D:TORV_ZK0 /M:24 /Q", pc_host::WHOLE_SEGMENT_BYTES, 24, ""},
        {"/D:TORV_ZK0 /M:8 /Q", resident_with(8), 8, ""},
        {"/D:TORV_ZK0 /Q", resident_with(3) + 100, 3,
         "CORELCDX: too little memory for /M:8, /M:3 used\n"},
        {"/D:TORV_ZK0 /M:2 /Q", resident_with(1), 1,
         "CORELCDX: too little memory for /M:2, /M:1 used\n"},
        {"/D:TORV_ZK0 /Q", resident_with(1) - 1, 0, no_memory},
        {"/D:TORV_ZK0", 1000, 0, no_memory},
    };
    for (const memory_case& c : cases) {
        SetUp();
        pc_host::set_program_block_limit(c.block_limit);
        pc_host::run_result result = run(c.options);
        EXPECT_EQ(pc_host::redirected_output(), dos_lines(c.line)) << c.block_limit;
        EXPECT_EQ(pc_host::resident_bytes(), c.buffers != 0 ? resident_with(c.buffers) : 0)
            << c.block_limit;
        EXPECT_LE(pc_host::resident_bytes(), c.block_limit);
        EXPECT_EQ(result.exit_code,
                  c.buffers != 0 ? cdx_setup::EXIT_INSTALLED : cdx_setup::EXIT_FAILED);
        EXPECT_EQ(pc_host::multiplex_hooked(), c.buffers != 0) << c.block_limit;
        if (c.buffers == 0) {
            EXPECT_EQ(dosabi::far_read16(pc::far_advance(
                          cds_of(3), offsetof(dosabi::cds::current_directory, flags))),
                      0);
        }
    }
}

TEST_F(InstallTest, AskedForLetterQuietAndDefaultBuffers) {
    EXPECT_EQ(run("/Q/L:f /D:TORV_ZK0").exit_code, cdx_setup::EXIT_INSTALLED);
    EXPECT_EQ(pc_host::redirected_output(), "");
    EXPECT_EQ(cds_path(5), "F:\\");
    EXPECT_EQ(dosabi::far_read16(
                  pc::far_advance(cds_of(3), offsetof(dosabi::cds::current_directory, flags))),
              0);
    EXPECT_GT(pc_host::resident_bytes(),
              pc_host::HOST_RESIDENT_PART_BYTES + cdx::CACHE_BUFFERS_DEFAULT * 2048u);
    EXPECT_LT(pc_host::resident_bytes(),
              pc_host::HOST_RESIDENT_PART_BYTES + (cdx::CACHE_BUFFERS_DEFAULT + 1) * 2048u);
}

}  // namespace
}  // namespace extension_test

// An option longer than 255 characters (the host passes its arguments as
// the command tail, which may be that long) is one unknown option, its
// beginning shown: the option's length once wrapped at 256 and the parser
// never ended.
TEST(ExtensionOptions, AnOptionOfMoreThan255CharactersIsRefusedAndTheParseEnds) {
    const std::string line = "/D:TORV_ZK0 /" + std::string(300, 'X');
    cdx_setup::options options;
    const cdx_setup::option_result result = cdx_setup::parse_options(line.c_str(), &options);
    EXPECT_EQ(result.error, cdx_setup::option_error::unknown);
    EXPECT_EQ(std::string(result.option), "/" + std::string(cdx_setup::SHOWN_OPTION_SIZE - 2, 'X'));
}
