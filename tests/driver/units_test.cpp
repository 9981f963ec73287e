// Several units: INIT makes a unit of every CD-ROM drive in the order of
// the positions, each request's subunit picks its drive, and each unit
// keeps its own disc, media-change state, door and play.
#include "driver_fixture.h"
#include "pc/host/audio_disc.h"

namespace driver_test {
namespace {

class UnitsTest : public driver_test {
  protected:
    // The second emulated drive at a position, with the pattern disc, a
    // data track and 30 s of audio.
    static void put_second_drive(pc_host::cdrom_position position) {
        pc_host::select_cdrom(1);
        pc_host::set_cdrom_position(position);
        std::string error;
        ASSERT_TRUE(pc_host::set_cdrom_tracks("data,audio:30", &error)) << error;
        pc_host::select_cdrom(0);
    }
    template <typename Request>
    static Request send_to(uint8_t subunit, Request request) {
        request.header.subunit = subunit;
        return send(request);
    }
    static uint16_t read_unit(uint8_t subunit, uint32_t start, pc::far_address to) {
        return send_to(subunit, read_request(start, 1, to)).header.status;
    }
    static uint8_t media_changed_of(uint8_t subunit) {
        std::memcpy(memory(CONTROL_BLOCK), "\x09\x00", 2);
        dosabi::ioctl_request request{};
        request.header.command = dosabi::COMMAND_IOCTL_INPUT;
        request.transfer_address = CONTROL_BLOCK;
        request.length = 2;
        EXPECT_EQ(send_to(subunit, request).header.status, dosabi::STATUS_DONE);
        return memory(CONTROL_BLOCK)[1];
    }
    // True when the sector at to is the pattern disc's.
    static bool holds_pattern_sector(pc::far_address to, uint32_t lba) {
        for (uint32_t i = 0; i < 2048; ++i) {
            if (memory(to)[i] != pc_host::cdrom_sector_byte(lba, i)) {
                return false;
            }
        }
        return true;
    }
    static std::string screen_text() {
        std::string text;
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                text += static_cast<char>(pc_host::screen_cell(row, column).character);
            }
            text += '\n';
        }
        return text;
    }
};

TEST_F(UnitsTest, EveryDriveBecomesAUnitInTheOrderOfThePositions) {
    struct order_case {
        pc_host::cdrom_position second;
        const char* line_0;
        const char* line_1;
        uint8_t image_unit;  // the unit of the fixture's image (the first drive)
    };
    const order_case cases[] = {
        {pc_host::cdrom_position::secondary_slave, "on secondary master, unit 0",
         "on secondary slave, unit 1", 0},
        {pc_host::cdrom_position::primary_master, "on primary master, unit 0",
         "on secondary master, unit 1", 1},
    };
    for (const order_case& c : cases) {
        TearDown();
        TearDown();
        SetUp();
        pc_host::set_stdout_mode(pc_host::stdout_mode::screen);
        put_second_drive(c.second);
        ASSERT_EQ(init("ZKCD_DRV.SYS /D:TORV_ZK0"), dosabi::STATUS_DONE);
        EXPECT_EQ(header_.units, 2);
        const std::string screen = screen_text();
        EXPECT_NE(screen.find(std::string("ZKCD_DRV: Torv ZK CD-ROM driver, device TORV_ZK0 ") +
                              c.line_0),
                  std::string::npos)
            << screen;
        EXPECT_NE(screen.find(std::string("ZKCD_DRV: Torv ZK CD-ROM driver, device TORV_ZK0 ") +
                              c.line_1),
                  std::string::npos)
            << screen;
        const uint8_t pattern_unit = static_cast<uint8_t>(1 - c.image_unit);
        media_changed_of(0);
        media_changed_of(1);
        const pc::far_address to = pc::make_far_address(0x2000, 0);
        ASSERT_EQ(read_unit(c.image_unit, 17, to), dosabi::STATUS_DONE);
        EXPECT_TRUE(holds_sectors(to, 17, 1));
        ASSERT_EQ(read_unit(pattern_unit, 17, to), dosabi::STATUS_DONE);
        EXPECT_TRUE(holds_pattern_sector(to, 17));
        EXPECT_EQ(read_unit(2, 17, to), dosabi::error_status(dosabi::ERROR_UNKNOWN_UNIT));
    }
}

TEST_F(UnitsTest, EachUnitKeepsItsOwnMediaChangeDoorAndPlay) {
    put_second_drive(pc_host::cdrom_position::secondary_slave);
    ASSERT_EQ(init_default(), dosabi::STATUS_DONE);
    EXPECT_EQ(media_changed_of(0), dosabi::MEDIA_CHANGED);  // INIT: read the discs afresh
    EXPECT_EQ(media_changed_of(1), dosabi::MEDIA_CHANGED);
    EXPECT_EQ(media_changed_of(0), dosabi::MEDIA_NOT_CHANGED);
    EXPECT_EQ(media_changed_of(1), dosabi::MEDIA_NOT_CHANGED);

    pc_host::select_cdrom(1);
    pc_host::change_cdrom_medium();
    pc_host::select_cdrom(0);
    EXPECT_EQ(media_changed_of(0), dosabi::MEDIA_NOT_CHANGED);
    EXPECT_EQ(media_changed_of(1), dosabi::MEDIA_CHANGED);
    EXPECT_EQ(media_changed_of(1), dosabi::MEDIA_NOT_CHANGED);

    // The second unit's door locked and its tray opened: the first's stays.
    std::memcpy(memory(CONTROL_BLOCK), "\x01\x01", 2);
    dosabi::ioctl_request lock{};
    lock.header.command = dosabi::COMMAND_IOCTL_OUTPUT;
    lock.transfer_address = CONTROL_BLOCK;
    lock.length = 2;
    EXPECT_EQ(send_to(1, lock).header.status, dosabi::STATUS_DONE);
    pc_host::select_cdrom(1);
    EXPECT_TRUE(pc_host::cdrom_removal_prevented());
    pc_host::select_cdrom(0);
    EXPECT_FALSE(pc_host::cdrom_removal_prevented());

    // A play on the second unit: busy there, not on the first.
    dosabi::play_request play{};
    play.header.command = dosabi::COMMAND_PLAY_AUDIO;
    play.start_sector = 1000;
    play.sector_count = 750;
    EXPECT_EQ(send_to(1, play).header.status, dosabi::STATUS_BUSY | dosabi::STATUS_DONE);
    const pc::far_address to = pc::make_far_address(0x2000, 0);
    EXPECT_EQ(read_unit(0, 3, to), dosabi::STATUS_DONE);
    EXPECT_TRUE(holds_sectors(to, 3, 1));
    EXPECT_EQ(read_unit(1, 3, to), dosabi::STATUS_BUSY | dosabi::STATUS_DONE);
    EXPECT_TRUE(holds_pattern_sector(to, 3));
    EXPECT_EQ(pc_host::cdrom_audio_status_now(), 0x15) << "the first drive plays nothing";
}

TEST_F(UnitsTest, PositionsNamedByTheOptionComeInTheirOrder) {
    put_second_drive(pc_host::cdrom_position::primary_master);
    pc_host::set_stdout_mode(pc_host::stdout_mode::screen);
    ASSERT_EQ(init("ZKCD_DRV.SYS /D:TORV_ZK0 /I:31"), dosabi::STATUS_DONE);
    EXPECT_EQ(header_.units, 2);
    const std::string screen = screen_text();
    EXPECT_LT(screen.find("on secondary master, unit 0"), screen.find("on primary master, unit 1"))
        << screen;

    TearDown();
    SetUp();
    put_second_drive(pc_host::cdrom_position::primary_master);
    ASSERT_EQ(init("ZKCD_DRV.SYS /D:TORV_ZK0 /Q /I:4"),
              dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE));
    TearDown();
    SetUp();
    put_second_drive(pc_host::cdrom_position::primary_master);
    ASSERT_EQ(init("ZKCD_DRV.SYS /D:TORV_ZK0 /Q /I:1"), dosabi::STATUS_DONE);
    EXPECT_EQ(header_.units, 1);
    media_changed_of(0);
    const pc::far_address to = pc::make_far_address(0x2000, 0);
    ASSERT_EQ(read_unit(0, 5, to), dosabi::STATUS_DONE);
    EXPECT_TRUE(holds_pattern_sector(to, 5));
}

}  // namespace
}  // namespace driver_test
