// CORELCDX's installation on the virtual PC: its options and one-line
// errors, the driver found in DOS's device chain, the drive letter DOS
// gets, the handler it leaves resident and the MSCDEX services it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extension/cdrom_services.h"
#include "extension/dos_structures.h"
#include "extension/far_fields.h"
#include "extension/install.h"
#include "pc/host/machine.h"
#include "pc/host/resident_machine.h"

namespace extension_test {
namespace {

namespace dos = cdx::dos;

constexpr pc::far_address LIST_OF_LISTS = pc::make_far_address(0x0800, 0);
constexpr pc::far_address CDS_ARRAY = pc::make_far_address(0x0900, 0);
constexpr pc::far_address CON_DEVICE = pc::make_far_address(0x0A00, 0);
constexpr pc::far_address CD_DEVICE = pc::make_far_address(0x0B00, 0);
constexpr pc::far_address SDA = pc::make_far_address(0x1000, 0);
constexpr uint8_t LAST_DRIVE = 8;    // LASTDRIVE=H
constexpr uint8_t BLOCK_DRIVES = 3;  // A: to C:
constexpr uint32_t END_OF_CHAIN = 0xFFFFFFFF;
constexpr uint16_t CD_STRATEGY = 0x0123;  // the driver's strategy entry, in its segment

void write_device(pc::far_address header, uint32_t next, uint16_t attributes, const char* name) {
    cdx::far_write32(pc::far_advance(header, dos::device::NEXT), next);
    cdx::far_write16(pc::far_advance(header, dos::device::ATTRIBUTES), attributes);
    pc::far_copy_out(pc::far_advance(header, dos::device::NAME), name, dos::device::NAME_SIZE);
}

// Standard output as DOS writes it: every line ends in CR LF.
std::string dos_lines(std::string text) {
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) {
        text.insert(at, "\r");
    }
    return text;
}

pc::far_address cds_of(int index) {
    return pc::far_advance(CDS_ARRAY, uint32_t(index) * dos::cds::ENTRY_SIZE);
}

class InstallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc_host::reset_machine();
        pc_host::reset_resident();
        pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
        cdx::far_write32(pc::far_advance(LIST_OF_LISTS, dos::lol::CDS_ARRAY), CDS_ARRAY);
        cdx::far_write8(pc::far_advance(LIST_OF_LISTS, dos::lol::LAST_DRIVE), LAST_DRIVE);
        cdx::far_write8(pc::far_advance(LIST_OF_LISTS, dos::lol::BLOCK_DEVICES), BLOCK_DRIVES);
        for (int index = 0; index < BLOCK_DRIVES; ++index) {
            cdx::far_write16(pc::far_advance(cds_of(index), dos::cds::FLAGS),
                             dos::cds::FLAG_PHYSICAL);
        }
        pc::far_address nul = pc::far_advance(LIST_OF_LISTS, dos::lol::NUL_DEVICE);
        write_device(nul, CON_DEVICE, 0x8004, "NUL     ");
        write_device(CON_DEVICE, CD_DEVICE, 0x8013, "CON     ");
        write_device(CD_DEVICE, END_OF_CHAIN, 0xC800, "TORV_ZK0");
        cdx::far_write16(pc::far_advance(CD_DEVICE, dos::device::STRATEGY), CD_STRATEGY);
        pc_host::set_dos_tables(LIST_OF_LISTS, SDA);
    }

    pc_host::run_result run(const std::string& options) {
        pc_host::set_program_options(options);
        return pc_host::run_guarded(cdx_setup::main);
    }

    pc::interrupt_frame service(uint8_t function, uint16_t cx = 0, pc::far_address es_bx = 0) {
        pc::interrupt_frame frame{};
        frame.ax = uint16_t(cdx::CDROM_FUNCTION << 8 | function);
        frame.cx = cx;
        frame.es = pc::far_segment(es_bx);
        frame.bx = pc::far_offset(es_bx);
        EXPECT_TRUE(pc_host::call_multiplex(frame));
        return frame;
    }

    std::string cds_path(int index) {
        char path[dos::cds::PATH_SIZE] = {};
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
        EXPECT_EQ(cdx::far_read16(pc::far_advance(cds_of(3), dos::cds::FLAGS)), 0) << r.options;
    }
}

// /? anywhere among the options: the usage text, exit code 0, nothing
// installed; a word that only begins with /? is still an unknown option.
TEST_F(InstallTest, UsageOnQuestionMarkInstallsNothing) {
    for (const char* options : {"/?", "/D:TORV_ZK0 /?", "/X /?", "\t/? /M:99"}) {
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
        EXPECT_NE(output.find("Usage: CORELCDX /D:name [/L:x] [/M:n] [/V] [/Q]\r\n"),
                  std::string::npos)
            << output;
        EXPECT_FALSE(pc_host::multiplex_hooked()) << options;
        EXPECT_EQ(pc_host::resident_bytes(), 0u) << options;
        EXPECT_EQ(cdx::far_read16(pc::far_advance(cds_of(3), dos::cds::FLAGS)), 0) << options;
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
    uint32_t expected = pc_host::HOST_RESIDENT_PART_BYTES + 12 * 2048;
    EXPECT_EQ(pc_host::resident_bytes(), expected);
    EXPECT_EQ(pc_host::redirected_output(),
              dos_lines("CorelCDX CD-ROM extension for the Torv ZK CD-ROM drive\n"
                        "Drive D: = Driver TORV_ZK0 unit 0\n"
                        "Resident size: 32768 bytes (code and data 8192, 12 buffers of "
                        "2048 bytes)\n"));
    EXPECT_EQ(cds_path(3), "D:\\");
    EXPECT_EQ(cdx::far_read16(pc::far_advance(cds_of(3), dos::cds::FLAGS)),
              dos::cds::FLAG_NETWORK | dos::cds::FLAG_PHYSICAL);
    EXPECT_EQ(cdx::far_read16(pc::far_advance(cds_of(3), dos::cds::ROOT_LENGTH)), 2);
    EXPECT_EQ(cdx::far_read8(pc::far_advance(CD_DEVICE, dos::device::DRIVE_LETTER)), 4);
    EXPECT_TRUE(pc_host::multiplex_hooked());
}

TEST_F(InstallTest, AskedForLetterQuietAndDefaultBuffers) {
    EXPECT_EQ(run("/Q/L:f /D:TORV_ZK0").exit_code, cdx_setup::EXIT_INSTALLED);
    EXPECT_EQ(pc_host::redirected_output(), "");
    EXPECT_EQ(cds_path(5), "F:\\");
    EXPECT_EQ(cdx::far_read16(pc::far_advance(cds_of(3), dos::cds::FLAGS)), 0);
    EXPECT_EQ(pc_host::resident_bytes(),
              pc_host::HOST_RESIDENT_PART_BYTES + cdx::CACHE_BUFFERS_DEFAULT * 2048u);
}

TEST_F(InstallTest, MscdexServicesAnswerForTheOneLetter) {
    ASSERT_EQ(run("/D:TORV_ZK0 /L:E").exit_code, cdx_setup::EXIT_INSTALLED);
    pc::interrupt_frame check = service(cdx::SERVICE_INSTALLATION_CHECK);
    EXPECT_EQ(check.bx, 1);
    EXPECT_EQ(check.cx, 4);
    EXPECT_EQ(service(cdx::SERVICE_DRIVE_CHECK, 4).bx, cdx::DRIVE_CHECK_SIGNATURE);
    EXPECT_NE(service(cdx::SERVICE_DRIVE_CHECK, 4).ax, 0);
    EXPECT_EQ(service(cdx::SERVICE_DRIVE_CHECK, 3).ax, 0);
    EXPECT_EQ(service(cdx::SERVICE_VERSION).bx, cdx::VERSION_2_21);
    pc::far_address letters = pc::make_far_address(0x2000, 0);
    service(cdx::SERVICE_DRIVE_LETTERS, 0, letters);
    EXPECT_EQ(cdx::far_read8(letters), 4);

    // A device request goes to the driver's strategy entry, with the subunit
    // set to 0.
    pc::far_address request = pc::make_far_address(0x2100, 0);
    cdx::far_write8(pc::far_advance(request, 1), 7);
    std::vector<std::pair<pc::far_address, pc::far_address>> calls;
    pc_host::set_device_driver([&calls](pc::far_address strategy, pc::far_address block) {
        calls.emplace_back(strategy, block);
    });
    pc::interrupt_frame sent = service(cdx::SERVICE_DEVICE_REQUEST, 4, request);
    EXPECT_EQ(sent.flags & pc::FLAG_CARRY, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, pc::make_far_address(pc::far_segment(CD_DEVICE), CD_STRATEGY));
    EXPECT_EQ(calls[0].second, request);
    EXPECT_EQ(cdx::far_read8(pc::far_advance(request, 1)), 0);
    pc::interrupt_frame wrong = service(cdx::SERVICE_DEVICE_REQUEST, 2, request);
    EXPECT_EQ(wrong.flags & pc::FLAG_CARRY, pc::FLAG_CARRY);
    EXPECT_EQ(wrong.ax, pc::DOS_ERROR_INVALID_DRIVE);
    EXPECT_EQ(calls.size(), 1u);

    pc::interrupt_frame other{};
    other.ax = 0x1600;  // not ours: handed on
    EXPECT_FALSE(pc_host::call_multiplex(other));
}

}  // namespace
}  // namespace extension_test
