// INIT's command line and the IOCTL requests through request headers: the
// device's answers, an eject, a locked door, and commands the driver does
// not carry out.
#include "driver_fixture.h"

namespace driver_test {
namespace {

using ControlTest = driver_test;

// The usage line, at the start of the screen row below the refusal.
const std::string USAGE_LINE =
    "ZKCD_DRV: usage DEVICE=ZKCD_DRV.SYS /D:name [/Q] [/I:0-6] (/I: as ZKPROBE says)";

// What device status reports of every drive: HSG and Red Book addresses,
// audio play, and volume and routing.
constexpr uint32_t ALWAYS_OFFERED =
    dosabi::DEVICE_RED_BOOK | dosabi::DEVICE_AUDIO | dosabi::DEVICE_AUDIO_CHANNELS;

std::string screen_text() {
    std::string text;
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            text += static_cast<char>(pc_host::screen_cell(row, column).character);
        }
    }
    return text;
}

TEST_F(ControlTest, InitTakesItsOptionsOrStaysOutOfMemorySayingWhy) {
    struct init_case {
        const char* line;
        bool loads;
        bool usage;         // the usage line follows the refusal
        const char* shown;  // on the screen, "" for nothing
    };
    const init_case cases[] = {
        {"C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0 /Q /I:0\r\n", true, false, ""},
        {"ZKCD_DRV.SYS /d:mscd001 /i:3", true, false,
         "ZKCD_DRV: Torv ZK CD-ROM driver, device MSCD001 on secondary master, unit 0"},
        {"ZKCD_DRV.SYS /D:MSCD001 /I:43", true, false,
         "ZKCD_DRV: Torv ZK CD-ROM driver, device MSCD001 on secondary master, unit 0"},
        {"ZKCD_DRV.SYS /D:TORV_ZK0 /I:33", false, true, "invalid option \"/I:33\""},
        {"ZKCD_DRV.SYS /D:TORV_ZK0 /I:03", false, true, "invalid option \"/I:03\""},
        {"ZKCD_DRV.SYS /D:TORV_ZK0 /I:1234567", false, true, "invalid option \"/I:1234567\""},
        {"ZKCD_DRV.SYS /D:TORV_ZK0 /I:12", false, false,
         "ZKCD_DRV: no ATAPI CD-ROM drive at /I:12, driver not loaded"},
        {"ZKCD_DRV.SYS/D:TORV_ZK0 /Q", true, false, ""},
        {"ZKCD_DRV.SYS /D:TORV_ZK0 /X", false, true,
         "ZKCD_DRV: invalid option \"/X\" (options: /D:name /Q /I:0-6), driver not loaded"},
        {"ZKCD_DRV.SYS /D:TOOLONGNAME", false, true, "invalid option \"/D:TOOLONGNAME\""},
        // DOS's rule for the characters of a name (dosabi/dos_names.h).
        {"ZKCD_DRV.SYS /D:CD+ROM", false, true, "invalid option \"/D:CD+ROM\""},
        {"ZKCD_DRV.SYS /D:CD[1] /Q", false, true, "invalid option \"/D:CD[1]\""},
        {"ZKCD_DRV.SYS /D: /Q", false, true, "invalid option \"/D:\""},
        {"ZKCD_DRV.SYS /D:TORV_ZK0 /I:7", false, true, "invalid option \"/I:7\""},
        {"ZKCD_DRV.SYS /Q", false, true,
         "ZKCD_DRV: no device name given (/D:name), driver not loaded"},
        // DOS's own devices: the driver would take the console's or the
        // clock's place and the boot would hang.
        {"ZKCD_DRV.SYS /D:CON /Q", false, false,
         "ZKCD_DRV: /D:CON is a name of DOS's own devices, driver not loaded"},
        {"ZKCD_DRV.SYS /d:clock$", false, false, "/D:CLOCK$ is a name of DOS's own devices"},
        {"ZKCD_DRV.SYS /D:Aux", false, false, "/D:AUX is a name"},
        {"ZKCD_DRV.SYS /D:PRN", false, false, "/D:PRN is a name"},
        {"ZKCD_DRV.SYS /D:NUL", false, false, "/D:NUL is a name"},
        {"ZKCD_DRV.SYS /D:COM1", false, false, "/D:COM1 is a name"},
        {"ZKCD_DRV.SYS /D:lpt9", false, false, "/D:LPT9 is a name"},
        // Names that only begin like them are the user's to take.
        {"ZKCD_DRV.SYS /D:CONX /I:3", true, false,
         "ZKCD_DRV: Torv ZK CD-ROM driver, device CONX on secondary master"},
        {"ZKCD_DRV.SYS /D:COM10 /Q", true, false, ""},
        {"ZKCD_DRV.SYS /D:LPT0 /Q", true, false, ""},
        {"ZKCD_DRV.SYS /D:COM /Q", true, false, ""},
        {"ZKCD_DRV.SYS /D:TORV_ZK0 /I:4", false, false,
         "ZKCD_DRV: no ATAPI CD-ROM drive at /I:4, driver not loaded"},
        {"ZKCD_DRV.SYS /D:TORV_ZK0 /?", false, true, "invalid option \"/?\""},
    };
    for (const init_case& c : cases) {
        pc_host::reset_machine();
        pc_host::set_virtual_clock(1);
        header_.units = 1;
        driver::attach_image({&header_, HEADER_ADDRESS, RESIDENT_END});
        const uint16_t status = init(c.line);
        const std::string screen = screen_text();
        if (c.loads) {
            EXPECT_EQ(status, dosabi::STATUS_DONE) << c.line;
            EXPECT_EQ(last_init_.end_address, RESIDENT_END) << c.line;
        } else {
            EXPECT_EQ(status, dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE)) << c.line;
            EXPECT_EQ(last_init_.end_address, HEADER_ADDRESS) << "out of memory: " << c.line;
            // A driver that stayed out answers nothing.
            EXPECT_EQ(read(16, 1, pc::make_far_address(0x2000, 0)),
                      dosabi::error_status(dosabi::ERROR_NOT_READY));
        }
        EXPECT_NE(screen.find(c.shown), std::string::npos) << c.line << "\n" << screen;
        EXPECT_EQ(screen.find(USAGE_LINE) != std::string::npos, c.usage) << c.line << "\n"
                                                                         << screen;
        if (*c.shown == '\0') {
            EXPECT_EQ(screen, std::string(2000, ' ')) << c.line;
        }
    }
    driver::attach_image({&header_, HEADER_ADDRESS, RESIDENT_END});
    init("ZKCD_DRV.SYS /D:mscd001");
    EXPECT_EQ(std::string(header_.name, 8), "MSCD001 ");
    // INIT runs once: a second one changes nothing.
    EXPECT_EQ(init("ZKCD_DRV.SYS /D:OTHER"), dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE));
    EXPECT_EQ(std::string(header_.name, 8), "MSCD001 ");
    EXPECT_EQ(read(16, 1, pc::make_far_address(0x2000, 0)), dosabi::STATUS_DONE);
}

TEST_F(ControlTest, InitWithNoDriveAtAllStaysOut) {
    pc_host::set_stdout_mode(pc_host::stdout_mode::screen);
    pc_host::set_cdrom_position(pc_host::cdrom_position::none);
    EXPECT_EQ(init("ZKCD_DRV.SYS /D:TORV_ZK0 /Q"),
              dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE));
    EXPECT_NE(screen_text().find("ZKCD_DRV: no ATAPI CD-ROM drive found, driver not loaded"),
              std::string::npos)
        << screen_text();
    EXPECT_EQ(last_init_.end_address, HEADER_ADDRESS);
}

TEST_F(ControlTest, IoctlInputAnswersTheDevicesQuestions) {
    ASSERT_EQ(init_default(), dosabi::STATUS_DONE);
    std::vector<uint8_t> header = {dosabi::IOCTL_IN_DEVICE_HEADER, 0, 0, 0, 0};
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, header), dosabi::STATUS_DONE);
    EXPECT_EQ(dword_at(header, 1), HEADER_ADDRESS);
    EXPECT_EQ(last_ioctl_length_, 5);

    std::vector<uint8_t> volume = {dosabi::IOCTL_IN_VOLUME_SIZE, 0, 0, 0, 0};
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, volume), dosabi::STATUS_DONE);
    EXPECT_EQ(dword_at(volume, 1), IMAGE_SECTORS);

    std::vector<uint8_t> sector_size = {dosabi::IOCTL_IN_SECTOR_SIZE, dosabi::READ_MODE_COOKED, 0,
                                        0};
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, sector_size), dosabi::STATUS_DONE);
    EXPECT_EQ(sector_size[2] | sector_size[3] << 8, 2048);

    ASSERT_EQ(read(20, 3, pc::make_far_address(0x2000, 0)), dosabi::STATUS_DONE);
    EXPECT_EQ(head_location(dosabi::ADDRESSING_RED_BOOK), 0x00000217u);  // sector 23 is 00:02:23

    std::vector<uint8_t> status = {dosabi::IOCTL_IN_DEVICE_STATUS, 0, 0, 0, 0};
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, status), dosabi::STATUS_DONE);
    EXPECT_EQ(dword_at(status, 1), dosabi::DEVICE_DOOR_UNLOCKED | ALWAYS_OFFERED);
    pc_host::set_cdrom_medium(false);
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, status), dosabi::STATUS_DONE);
    EXPECT_EQ(dword_at(status, 1),
              dosabi::DEVICE_DOOR_UNLOCKED | ALWAYS_OFFERED | dosabi::DEVICE_NO_DISC);
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, volume),
              dosabi::error_status(dosabi::ERROR_NOT_READY));
}

// A control block is the bytes from its address on: one across a segment's
// end runs on into the next 64 KB, and one that would run past FFFF:FFFF is
// refused, never wrapped onto the start of its segment.
TEST_F(ControlTest, IoctlControlBlocksNeitherWrapInTheirSegmentNorPastTheTopOfMemory) {
    ASSERT_EQ(init_default(), dosabi::STATUS_DONE);
    struct block_case {
        pc::far_address at;
        uint16_t status;
    };
    const block_case cases[] = {
        {pc::make_far_address(0x2000, 0xFFFE), dosabi::STATUS_DONE},
        {pc::make_far_address(0xFFFF, 0xFFFB), dosabi::STATUS_DONE},  // its last byte FFFF:FFFF
        {pc::make_far_address(0xFFFF, 0xFFFC), dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE)},
    };
    for (const block_case& c : cases) {
        std::memset(memory(pc::make_far_address(0x2000, 0)), SENTINEL, 16);
        std::memset(memory(pc::make_far_address(0xFFFF, 0)), SENTINEL, 16);
        uint8_t* block = memory(c.at);
        const uint32_t room = pc::CONVENTIONAL_MEMORY_BYTES - pc::linear_address(c.at);
        std::memset(block, 0, room < 5 ? room : 5);
        block[0] = dosabi::IOCTL_IN_DEVICE_HEADER;
        dosabi::ioctl_request request{};
        request.header.command = dosabi::COMMAND_IOCTL_INPUT;
        request.transfer_address = c.at;
        request.length = 5;
        EXPECT_EQ(send(request).header.status, c.status) << std::hex << c.at;
        if (c.status == dosabi::STATUS_DONE) {
            uint32_t answer = block[1] | block[2] << 8 | block[3] << 16 | uint32_t(block[4]) << 24;
            EXPECT_EQ(answer, HEADER_ADDRESS) << std::hex << c.at;
        }
        for (pc::far_address start :
             {pc::make_far_address(0x2000, 0), pc::make_far_address(0xFFFF, 0)}) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(memory(start)), 16),
                      std::string(16, char(SENTINEL)))
                << "the segment's start, block at " << std::hex << c.at;
        }
    }
}

TEST_F(ControlTest, EjectOpensTheTrayUnlessTheDoorIsLocked) {
    ASSERT_EQ(init_default(), dosabi::STATUS_DONE);
    media_changed();
    std::vector<uint8_t> status = {dosabi::IOCTL_IN_DEVICE_STATUS, 0, 0, 0, 0};

    EXPECT_EQ(ioctl_output({dosabi::IOCTL_OUT_LOCK_DOOR, 1}), dosabi::STATUS_DONE);
    EXPECT_TRUE(pc_host::cdrom_removal_prevented());
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, status), dosabi::STATUS_DONE);
    EXPECT_EQ(dword_at(status, 1) & dosabi::DEVICE_DOOR_UNLOCKED, 0u);
    EXPECT_EQ(ioctl_output({dosabi::IOCTL_OUT_EJECT}),
              dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE));
    EXPECT_FALSE(pc_host::cdrom_tray_open());

    EXPECT_EQ(ioctl_output({dosabi::IOCTL_OUT_LOCK_DOOR, 0}), dosabi::STATUS_DONE);
    EXPECT_EQ(ioctl_output({dosabi::IOCTL_OUT_EJECT}), dosabi::STATUS_DONE);
    EXPECT_TRUE(pc_host::cdrom_tray_open());
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, status), dosabi::STATUS_DONE);
    EXPECT_EQ(dword_at(status, 1), dosabi::DEVICE_DOOR_OPEN | dosabi::DEVICE_DOOR_UNLOCKED |
                                       ALWAYS_OFFERED | dosabi::DEVICE_NO_DISC);
    EXPECT_EQ(read(16, 1, pc::make_far_address(0x2000, 0)),
              dosabi::error_status(dosabi::ERROR_NOT_READY));

    EXPECT_EQ(ioctl_output({dosabi::IOCTL_OUT_CLOSE_TRAY}), dosabi::STATUS_DONE);
    EXPECT_FALSE(pc_host::cdrom_tray_open());
    EXPECT_EQ(media_changed(), dosabi::MEDIA_CHANGED);
    EXPECT_EQ(read(16, 1, pc::make_far_address(0x2000, 0)), dosabi::STATUS_DONE);
    EXPECT_EQ(ioctl_output({dosabi::IOCTL_OUT_RESET}), dosabi::STATUS_DONE);
}

TEST_F(ControlTest, RequestsTheDriverDoesNotCarryOutAreNeverAFalseSuccess) {
    ASSERT_EQ(init_default(), dosabi::STATUS_DONE);
    const uint16_t unknown = dosabi::error_status(dosabi::ERROR_UNKNOWN_COMMAND);
    for (uint8_t command : {dosabi::COMMAND_WRITE_LONG, dosabi::COMMAND_WRITE_LONG_VERIFY,
                            uint8_t{0x04}, uint8_t{0x08}, uint8_t{0x81}, uint8_t{0xFF}}) {
        dosabi::read_request request{};
        request.header.command = command;
        EXPECT_EQ(send(request).header.status, unknown) << int(command);
    }
    // The sub-channel data the drive does not give, raw-mode questions, and
    // codes past the interface's.
    for (std::vector<uint8_t> block : std::vector<std::vector<uint8_t>>{
             {dosabi::IOCTL_IN_SUB_CHANNEL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
             {0x20, 0},
             {dosabi::IOCTL_IN_SECTOR_SIZE, dosabi::READ_MODE_RAW, 0, 0}}) {
        EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, block), unknown) << int(block[0]);
    }
    EXPECT_EQ(ioctl_output({0x04}), unknown);  // control string
    // A control block shorter than its answer is not written past its end.
    std::vector<uint8_t> short_block = {dosabi::IOCTL_IN_VOLUME_SIZE, 0xA5, 0xA5};
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, short_block),
              dosabi::error_status(dosabi::ERROR_BAD_REQUEST_LENGTH));
    EXPECT_EQ(memory(CONTROL_BLOCK)[3], 0);
    // Open, close and the flushes have nothing to do and say so.
    for (uint8_t command : {dosabi::COMMAND_DEVICE_OPEN, dosabi::COMMAND_DEVICE_CLOSE,
                            dosabi::COMMAND_INPUT_FLUSH, dosabi::COMMAND_OUTPUT_FLUSH}) {
        dosabi::request_header request{};
        request.command = command;
        struct {
            dosabi::request_header header;
        } wrapped{request};
        EXPECT_EQ(send(wrapped).header.status, dosabi::STATUS_DONE) << int(command);
    }
}

}  // namespace
}  // namespace driver_test
