// CD audio through request headers against the virtual PC's audio disc: the
// table of contents, a play that moves on with the clock, STOP as pause and
// as reset, RESUME, the busy bit, volume and routing, the catalog number,
// and the interface's errors where a play cannot be done.
#include <cstdio>

#include "driver_fixture.h"
#include "pc/host/audio_disc.h"

namespace driver_test {
namespace {

// The disc: the fixture's 100 data sectors, then two audio tracks.
constexpr char TRACKS[] = "data,audio:1:00,audio:30";
constexpr uint32_t TRACK_2 = 100;             // 60 s = 4500 sectors
constexpr uint32_t TRACK_3 = TRACK_2 + 4500;  // 30 s = 2250 sectors
constexpr uint32_t LEAD_OUT = TRACK_3 + 2250;
constexpr uint16_t BUSY_DONE = dosabi::STATUS_BUSY | dosabi::STATUS_DONE;

// A Red Book address (frame, second, minute, 0) of an HSG sector.
uint32_t red_book(uint32_t sector) {
    const uint32_t frames = sector + 150;
    return (frames / 4500) << 16 | (frames / 75 % 60) << 8 | frames % 75;
}

class AudioTest : public driver_test {
  protected:
    void SetUp() override {
        driver_test::SetUp();
        std::string error;
        ASSERT_TRUE(pc_host::set_cdrom_tracks(TRACKS, &error)) << error;
        ASSERT_EQ(init_default(), dosabi::STATUS_DONE);
        media_changed();
        pc_host::set_virtual_clock(0);  // time moves only when the test says
    }

    static uint16_t command(uint8_t code) {
        dosabi::read_request request{};  // STOP and RESUME take the header alone
        request.header.command = code;
        return send(request).header.status;
    }
    static uint16_t play(uint32_t start, uint32_t count, uint8_t mode = dosabi::ADDRESSING_HSG) {
        dosabi::play_request request{};
        request.header.command = dosabi::COMMAND_PLAY_AUDIO;
        request.addressing_mode = mode;
        request.start_sector = start;
        request.sector_count = count;
        return send(request).header.status;
    }
    // The Q channel's track, index and both times as text, e.g.
    // "02 01 00:02:00 00:05:25".
    static std::string where() {
        std::vector<uint8_t> block(11, 0);
        block[0] = dosabi::IOCTL_IN_Q_CHANNEL;
        const uint16_t status = ioctl(dosabi::COMMAND_IOCTL_INPUT, block);
        if ((status & dosabi::STATUS_ERROR) != 0) {
            return "error";
        }
        char text[40];
        std::snprintf(text, sizeof text, "%02X %02X %02u:%02u:%02u %02u:%02u:%02u", block[2],
                      block[3], block[4], block[5], block[6], block[8], block[9], block[10]);
        return text;
    }
    // Audio status: the paused bit and the resume locations.
    struct audio_status {
        uint16_t word;
        uint32_t start;
        uint32_t end;
    };
    static audio_status status_info() {
        std::vector<uint8_t> block(11, 0);
        block[0] = dosabi::IOCTL_IN_AUDIO_STATUS;
        EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, block) & ~dosabi::STATUS_BUSY,
                  dosabi::STATUS_DONE);
        return {static_cast<uint16_t>(block[1] | block[2] << 8), dword_at(block, 3),
                dword_at(block, 7)};
    }
};

TEST_F(AudioTest, TheTableOfContentsComesThroughDiskAndTrackInfo) {
    std::vector<uint8_t> disk = {dosabi::IOCTL_IN_AUDIO_DISK, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, disk), dosabi::STATUS_DONE);
    EXPECT_EQ(disk[1], 1);
    EXPECT_EQ(disk[2], 3);
    EXPECT_EQ(dword_at(disk, 3), red_book(LEAD_OUT));
    EXPECT_EQ(last_ioctl_length_, 7);

    struct track_case {
        uint8_t track;
        uint16_t status;
        uint32_t start;
        uint8_t control;
    };
    const uint16_t no_track = dosabi::error_status(dosabi::ERROR_SECTOR_NOT_FOUND);
    const track_case cases[] = {
        {1, dosabi::STATUS_DONE, red_book(0), 0x40},  // the data track
        {2, dosabi::STATUS_DONE, red_book(TRACK_2), 0x00},
        {3, dosabi::STATUS_DONE, red_book(TRACK_3), 0x00},
        {0, no_track, 0, 0},
        {4, no_track, 0, 0},
        {0xAA, no_track, 0, 0},
    };
    for (const track_case& c : cases) {
        std::vector<uint8_t> block = {dosabi::IOCTL_IN_AUDIO_TRACK, c.track, 0, 0, 0, 0, 0};
        EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, block), c.status) << int(c.track);
        if (c.status == dosabi::STATUS_DONE) {
            EXPECT_EQ(dword_at(block, 2), c.start) << int(c.track);
            EXPECT_EQ(block[6], c.control) << int(c.track);
        }
    }
}

TEST_F(AudioTest, PlayMovesOnWithTheClockAndStopPausesUntilResume) {
    EXPECT_EQ(play(TRACK_2, 4500), BUSY_DONE);
    pc_host::advance_clock_ms(2000);  // 150 sectors on
    EXPECT_EQ(where(), "02 01 00:02:00 00:05:25");
    EXPECT_EQ(status_info().word, 0);

    EXPECT_EQ(command(dosabi::COMMAND_STOP_AUDIO), dosabi::STATUS_DONE);  // no longer busy
    const audio_status paused = status_info();
    EXPECT_EQ(paused.word, dosabi::AUDIO_STATUS_PAUSED);
    EXPECT_EQ(paused.start, red_book(TRACK_2 + 150));
    EXPECT_EQ(paused.end, red_book(TRACK_3));
    pc_host::advance_clock_ms(5000);
    EXPECT_EQ(where(), "02 01 00:02:00 00:05:25") << "a paused play stays";

    EXPECT_EQ(command(dosabi::COMMAND_RESUME_AUDIO), BUSY_DONE);
    pc_host::advance_clock_ms(1000);
    EXPECT_EQ(where(), "02 01 00:03:00 00:06:25");
    EXPECT_EQ(status_info().word, 0);

    // A second STOP forgets the play: nothing to resume.
    EXPECT_EQ(command(dosabi::COMMAND_STOP_AUDIO), dosabi::STATUS_DONE);
    EXPECT_EQ(command(dosabi::COMMAND_STOP_AUDIO), dosabi::STATUS_DONE);
    const audio_status stopped = status_info();
    EXPECT_EQ(stopped.word, 0);
    EXPECT_EQ(stopped.start, 0u);
    EXPECT_EQ(stopped.end, 0u);
    EXPECT_EQ(command(dosabi::COMMAND_RESUME_AUDIO),
              dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE));
    EXPECT_EQ(pc_host::cdrom_audio_status_now(), 0x15);
}

TEST_F(AudioTest, TheBusyBitStandsOnEveryRequestUntilThePlayEnds) {
    EXPECT_EQ(play(red_book(TRACK_3 + 75), 150, dosabi::ADDRESSING_RED_BOOK), BUSY_DONE);
    EXPECT_EQ(pc_host::cdrom_play_position(), TRACK_3 + 75);
    std::vector<uint8_t> changed = {dosabi::IOCTL_IN_MEDIA_CHANGED, 0};
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, changed), BUSY_DONE);
    EXPECT_EQ(where(), "03 01 00:01:00 01:04:25");
    pc_host::advance_clock_ms(1999);
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, changed), BUSY_DONE);
    pc_host::advance_clock_ms(1);
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, changed), dosabi::STATUS_DONE);
    // A play that ran to its end is no pause; its locations stay.
    const audio_status done = status_info();
    EXPECT_EQ(done.word, 0);
    EXPECT_EQ(done.start, red_book(TRACK_3 + 75));
    EXPECT_EQ(done.end, red_book(TRACK_3 + 225));
    EXPECT_EQ(command(dosabi::COMMAND_RESUME_AUDIO),
              dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE));
}

TEST_F(AudioTest, AChangeOfDiscForgetsAPausedPlay) {
    EXPECT_EQ(play(TRACK_2, 4500), BUSY_DONE);
    pc_host::advance_clock_ms(1000);
    EXPECT_EQ(command(dosabi::COMMAND_STOP_AUDIO), dosabi::STATUS_DONE);
    EXPECT_EQ(status_info().word, dosabi::AUDIO_STATUS_PAUSED);
    pc_host::change_cdrom_medium();
    EXPECT_EQ(media_changed(), dosabi::MEDIA_CHANGED);
    const audio_status after = status_info();
    EXPECT_EQ(after.word, 0);
    EXPECT_EQ(after.start, 0u);
    EXPECT_EQ(command(dosabi::COMMAND_RESUME_AUDIO),
              dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE));
}

TEST_F(AudioTest, PlaysThatCannotBeDoneGiveTheInterfacesErrors) {
    const uint16_t not_found = dosabi::error_status(dosabi::ERROR_SECTOR_NOT_FOUND);
    struct play_case {
        const char* what;
        uint32_t start;
        uint32_t count;
        uint8_t mode;
        uint16_t status;
    };
    const play_case cases[] = {
        {"the data track", 16, 10, dosabi::ADDRESSING_HSG,
         dosabi::error_status(dosabi::ERROR_UNKNOWN_MEDIA)},
        {"past the lead-out", TRACK_3, 2251, dosabi::ADDRESSING_HSG, not_found},
        {"far past the lead-out", 0xFFFFFF00, 0x200, dosabi::ADDRESSING_HSG, not_found},
        // 256 minutes on: its MSF minute would wrap to track 2's place.
        {"past any MSF address", 256 * 4500 + TRACK_2, 10, dosabi::ADDRESSING_HSG, not_found},
        {"frame 75", 0x0000024B, 10, dosabi::ADDRESSING_RED_BOOK, not_found},
        {"an addressing mode the interface lacks", TRACK_2, 10, 2, not_found},
    };
    for (const play_case& c : cases) {
        EXPECT_EQ(play(c.start, c.count, c.mode), c.status) << c.what;
        EXPECT_EQ(pc_host::cdrom_audio_status_now(), 0x15) << c.what << ": nothing plays";
    }
    pc_host::set_cdrom_medium(false);
    const uint16_t not_ready = dosabi::error_status(dosabi::ERROR_NOT_READY);
    EXPECT_EQ(play(TRACK_2, 75), not_ready);
    EXPECT_EQ(where(), "error");
    std::vector<uint8_t> disk = {dosabi::IOCTL_IN_AUDIO_DISK, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, disk), not_ready);
}

TEST_F(AudioTest, ADataDiscListsItsOneTrackAndRefusesToPlay) {
    pc_host::clear_cdrom_tracks();
    std::vector<uint8_t> disk = {dosabi::IOCTL_IN_AUDIO_DISK, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, disk), dosabi::STATUS_DONE);
    EXPECT_EQ(disk[1], 1);
    EXPECT_EQ(disk[2], 1);
    EXPECT_EQ(dword_at(disk, 3), red_book(IMAGE_SECTORS));
    EXPECT_EQ(play(0, 75), dosabi::error_status(dosabi::ERROR_UNKNOWN_MEDIA));
    EXPECT_EQ(command(dosabi::COMMAND_STOP_AUDIO), dosabi::STATUS_DONE);
}

TEST_F(AudioTest, ChannelControlSetsTheDrivesVolumeAndRouting) {
    std::vector<uint8_t> channels = {dosabi::IOCTL_IN_AUDIO_CHANNELS, 9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, channels), dosabi::STATUS_DONE);
    EXPECT_EQ(channels, (std::vector<uint8_t>{4, 0, 0xFF, 1, 0xFF, 2, 0xFF, 3, 0xFF}));

    // Left and right swapped, at half and quarter volume; the rear ports off.
    EXPECT_EQ(ioctl_output({dosabi::IOCTL_OUT_AUDIO_CHANNELS, 1, 0x80, 0, 0x40, 2, 0, 3, 0}),
              dosabi::STATUS_DONE);
    const std::vector<pc_host::cdrom_output_port> ports = pc_host::cdrom_output_ports();
    EXPECT_EQ(ports[0].channels, 0x02);
    EXPECT_EQ(ports[0].volume, 0x80);
    EXPECT_EQ(ports[1].channels, 0x01);
    EXPECT_EQ(ports[1].volume, 0x40);
    EXPECT_EQ(ports[3].volume, 0x00);
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, channels), dosabi::STATUS_DONE);
    EXPECT_EQ(channels, (std::vector<uint8_t>{4, 1, 0x80, 0, 0x40, 2, 0, 3, 0}));

    std::vector<uint8_t> short_block = {dosabi::IOCTL_IN_AUDIO_CHANNELS, 0, 0};
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, short_block),
              dosabi::error_status(dosabi::ERROR_BAD_REQUEST_LENGTH));
}

TEST_F(AudioTest, TheCatalogNumberComesAsBcdWhenTheDiscHasOne) {
    std::vector<uint8_t> upc(11, 0);
    upc[0] = dosabi::IOCTL_IN_UPC;
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, upc),
              dosabi::error_status(dosabi::ERROR_SECTOR_NOT_FOUND));
    std::string error;
    ASSERT_TRUE(pc_host::set_cdrom_catalog("0123456789012", &error)) << error;
    EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, upc), dosabi::STATUS_DONE);
    EXPECT_EQ(upc,
              (std::vector<uint8_t>{0x0E, 0x02, 0x01, 0x23, 0x45, 0x67, 0x89, 0x01, 0x20, 0, 0}));
}

}  // namespace
}  // namespace driver_test
