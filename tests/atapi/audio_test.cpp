// The audio and table-of-contents packets of the atapi library against the
// virtual PC's audio disc: READ TOC, the audio status codes of READ
// SUB-CHANNEL through a play, a pause, a resume and the play's end, the
// audio control page, the refusals a drive gives, and the disc's setting.
#include <utility>

#include "atapi/audio.h"
#include "drive_fixture.h"
#include "pc/host/audio_disc.h"

namespace atapi_test {
namespace {

// The pattern disc's 1000 data sectors, then 10 s and 5 s of audio.
constexpr char TRACKS[] = "data,audio:10,audio:0:05";
constexpr uint32_t TRACK_2 = 1000;
constexpr uint32_t TRACK_3 = 1750;
constexpr uint32_t LEAD_OUT = 2125;

class AudioTest : public drive_test {
  protected:
    void SetUp() override {
        drive_test::SetUp();
        std::string error;
        ASSERT_TRUE(pc_host::set_cdrom_tracks(TRACKS, &error)) << error;
        pc_host::set_virtual_clock(0);
    }
    static atapi::sub_channel_position position() {
        atapi::sub_channel_position at{};
        EXPECT_EQ(atapi::read_sub_channel(atapi::SUB_CHANNEL_POSITION, TIMEOUT_MS),
                  atapi::RESULT_OK);
        EXPECT_TRUE(atapi::decode_sub_channel_position(buffer(), record().bytes_in, &at));
        return at;
    }
    static uint32_t lba_of(const atapi::msf_address& address) { return atapi::lba_of_msf(address); }
};

TEST_F(AudioTest, ReadTocListsEveryTrackAndTheLeadOut) {
    ASSERT_EQ(atapi::read_toc(0, TIMEOUT_MS), atapi::RESULT_OK);
    uint8_t first = 0;
    uint8_t last = 0;
    atapi::decode_toc_header(buffer(), &first, &last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(record().bytes_in, 4u + 4 * 8);
    struct entry_case {
        uint8_t control;
        uint8_t track;
        uint32_t lba;
    };
    const entry_case expected[] = {
        {atapi::CONTROL_DATA_TRACK, 1, 0},
        {0, 2, TRACK_2},
        {0, 3, TRACK_3},
        {0, atapi::TOC_LEAD_OUT_TRACK, LEAD_OUT},
    };
    for (size_t i = 0; i < 4; ++i) {
        atapi::toc_entry entry{};
        ASSERT_TRUE(atapi::decode_toc_entry(buffer(), record().bytes_in, i, &entry));
        EXPECT_EQ(entry.control, expected[i].control) << i;
        EXPECT_EQ(entry.track, expected[i].track) << i;
        EXPECT_EQ(lba_of(entry.start), expected[i].lba) << i;
    }
    atapi::toc_entry past{};
    EXPECT_FALSE(atapi::decode_toc_entry(buffer(), record().bytes_in, 4, &past));

    // From a later track on, and from the lead-out alone.
    ASSERT_EQ(atapi::read_toc(3, TIMEOUT_MS), atapi::RESULT_OK);
    EXPECT_EQ(record().bytes_in, 4u + 2 * 8);
    ASSERT_EQ(atapi::read_toc(atapi::TOC_LEAD_OUT_TRACK, TIMEOUT_MS), atapi::RESULT_OK);
    EXPECT_EQ(buffer()[4 + 2], atapi::TOC_LEAD_OUT_TRACK);
    EXPECT_NE(atapi::read_toc(4, TIMEOUT_MS), atapi::RESULT_OK);
    EXPECT_EQ(sense(), std::make_pair(0x5, 0x24));

    // READ CAPACITY covers the whole disc, its audio too.
    ASSERT_EQ(run({0x25}), atapi::RESULT_OK);
    EXPECT_EQ(buffer()[3] | buffer()[2] << 8, static_cast<int>(LEAD_OUT - 1));
}

TEST_F(AudioTest, TheAudioStatusFollowsAPlayThroughPauseResumeAndItsEnd) {
    EXPECT_EQ(position().audio_status, atapi::AUDIO_STATUS_NONE);
    ASSERT_EQ(atapi::play_audio_msf(atapi::msf_of_lba(TRACK_2), atapi::msf_of_lba(TRACK_2 + 150),
                                    TIMEOUT_MS),
              atapi::RESULT_OK);
    pc_host::advance_clock_ms(400);  // 30 blocks
    atapi::sub_channel_position at = position();
    EXPECT_EQ(at.audio_status, atapi::AUDIO_STATUS_PLAYING);
    EXPECT_EQ(at.track, 2);
    EXPECT_EQ(at.index, 1);
    EXPECT_EQ(at.adr_control, 0x10);
    EXPECT_EQ(lba_of(at.absolute), TRACK_2 + 30);
    EXPECT_EQ(at.relative.second * 75 + at.relative.frame, 30);

    ASSERT_EQ(atapi::pause_resume(false, TIMEOUT_MS), atapi::RESULT_OK);
    pc_host::advance_clock_ms(10000);
    at = position();
    EXPECT_EQ(at.audio_status, atapi::AUDIO_STATUS_PAUSED);
    EXPECT_EQ(lba_of(at.absolute), TRACK_2 + 30);
    ASSERT_EQ(atapi::pause_resume(false, TIMEOUT_MS), atapi::RESULT_OK) << "pause while paused";

    ASSERT_EQ(atapi::pause_resume(true, TIMEOUT_MS), atapi::RESULT_OK);
    EXPECT_EQ(position().audio_status, atapi::AUDIO_STATUS_PLAYING);
    pc_host::advance_clock_ms(1600);  // 120 blocks: the last one played
    at = position();
    EXPECT_EQ(at.audio_status, atapi::AUDIO_STATUS_COMPLETED);
    EXPECT_EQ(lba_of(at.absolute), TRACK_2 + 150);
    EXPECT_EQ(position().audio_status, atapi::AUDIO_STATUS_NONE) << "completed is said once";

    ASSERT_EQ(
        atapi::play_audio_msf(atapi::msf_of_lba(TRACK_3), atapi::msf_of_lba(LEAD_OUT), TIMEOUT_MS),
        atapi::RESULT_OK);
    ASSERT_EQ(atapi::stop_play_scan(TIMEOUT_MS), atapi::RESULT_OK);
    EXPECT_EQ(position().audio_status, atapi::AUDIO_STATUS_NONE);
    pc_host::set_cdrom_medium(false);
    pc_host::set_cdrom_medium(true);
    run({0x00});  // the change of disc
    EXPECT_EQ(position().audio_status, atapi::AUDIO_STATUS_NONE);
}

TEST_F(AudioTest, RefusalsCarryTheSenseADriveGives) {
    struct refusal {
        const char* what;
        std::vector<uint8_t> packet;
        std::pair<int, int> sense;
    };
    const refusal cases[] = {
        {"pause with nothing playing", {0x4B}, {0x5, 0x2C}},
        {"resume with nothing paused", {0x4B, 0, 0, 0, 0, 0, 0, 0, 1}, {0x5, 0x2C}},
        {"play of the data track", {0x47, 0, 0, 0, 2, 0, 0, 3, 0}, {0x5, 0x64}},
        {"play past the lead-out", {0x47, 0, 0, 0, 28, 0, 0, 31, 0}, {0x5, 0x21}},
        {"play ending before its start", {0x47, 0, 0, 0, 20, 0, 0, 16, 0}, {0x5, 0x24}},
        {"PLAY AUDIO (10) past the lead-out", {0x45, 0, 0, 0, 0x08, 0x4C, 0, 0, 2}, {0x5, 0x21}},
        {"READ (10) of an audio track", {0x28, 0, 0, 0, 0x03, 0xE8, 0, 0, 1}, {0x5, 0x64}},
        {"READ (10) across into audio", {0x28, 0, 0, 0, 0x03, 0xE7, 0, 0, 2}, {0x5, 0x64}},
        {"a sub-channel format there is none of", {0x42, 2, 0x40, 7, 0, 0, 0, 0, 16}, {0x5, 0x24}},
        {"a table of contents format there is none of",
         {0x43, 2, 1, 0, 0, 0, 0, 0, 12},
         {0x5, 0x24}},
    };
    for (const refusal& c : cases) {
        EXPECT_NE(run(c.packet), atapi::RESULT_OK) << c.what;
        EXPECT_EQ(sense(), c.sense) << c.what;
    }
    EXPECT_EQ(position().audio_status, atapi::AUDIO_STATUS_NONE);

    pc_host::set_cdrom_medium(false);
    for (uint8_t operation : {0x42, 0x43, 0x45, 0x47, 0x4B, 0x4E}) {
        EXPECT_NE(run({operation, 0, 0, 0, 0, 0, 0, 0, 16}), atapi::RESULT_OK) << int(operation);
        EXPECT_EQ(sense(), std::make_pair(0x2, 0x3A)) << int(operation);
    }
    // The page is the drive's, with or without a disc.
    EXPECT_EQ(atapi::mode_sense_audio(TIMEOUT_MS), atapi::RESULT_OK);
}

TEST_F(AudioTest, TheAudioControlPageSetsAndReportsVolumeAndRouting) {
    ASSERT_EQ(atapi::mode_sense_audio(TIMEOUT_MS), atapi::RESULT_OK);
    atapi::audio_control control{};
    ASSERT_TRUE(atapi::decode_audio_control(buffer(), record().bytes_in, &control));
    for (size_t port = 0; port < atapi::AUDIO_PORTS; ++port) {
        EXPECT_EQ(control.ports[port].channels, 1u << port);
        EXPECT_EQ(control.ports[port].volume, 0xFF);
    }
    control.ports[0] = {0x03, 0x10};  // both input channels, quietly, on the left
    control.ports[1] = {0x00, 0x00};  // the right one off
    ASSERT_EQ(atapi::mode_select_audio(control, TIMEOUT_MS), atapi::RESULT_OK);
    EXPECT_EQ(pc_host::cdrom_data_out().size(), atapi::AUDIO_MODE_DATA_BYTES);
    ASSERT_EQ(atapi::mode_sense_audio(TIMEOUT_MS), atapi::RESULT_OK);
    atapi::audio_control back{};
    ASSERT_TRUE(atapi::decode_audio_control(buffer(), record().bytes_in, &back));
    EXPECT_EQ(back.ports[0].channels, 0x03);
    EXPECT_EQ(back.ports[0].volume, 0x10);
    EXPECT_EQ(back.ports[1].channels, 0x00);
    EXPECT_EQ(back.ports[2].volume, 0xFF);
    EXPECT_NE(run({0x5A, 0, 0x2A, 0, 0, 0, 0, 0, 24}), atapi::RESULT_OK) << "another page";
    EXPECT_EQ(sense(), std::make_pair(0x5, 0x24));
}

TEST_F(AudioTest, TheTrackSettingTakesDataFirstAndAudioLengths) {
    struct setting_case {
        const char* text;
        bool good;
        uint32_t lead_out;  // with the 1000 data sectors
    };
    const setting_case cases[] = {
        {"data", true, 1000},
        {"audio:2:00,audio:1", true, 9075},
        {"data,audio:80:00", true, 1000 + 360000},
        {"data,audio:0:5", false, 0},
        {"audio:10,data", false, 0},
        {"data,", false, 0},
        {"data,audio:0", false, 0},
        {"data,audio:80:01", false, 0},
        {"data,audio:1:60", false, 0},
        {"data,audio:-3", false, 0},
        {"cdda", false, 0},
    };
    for (const setting_case& c : cases) {
        pc_host::clear_cdrom_tracks();
        std::string error;
        EXPECT_EQ(pc_host::set_cdrom_tracks(c.text, &error), c.good) << c.text;
        if (c.good) {
            EXPECT_EQ(pc_host::cdrom_lead_out_lba(), c.lead_out) << c.text;
        } else {
            EXPECT_NE(error.find("PC_CDROM_TRACKS"), std::string::npos) << error;
            EXPECT_EQ(pc_host::cdrom_lead_out_lba(), 1000u) << "unchanged: " << c.text;
        }
    }
    std::string error;
    EXPECT_FALSE(pc_host::set_cdrom_catalog("12345", &error));
    EXPECT_NE(error.find("PC_CDROM_UPC"), std::string::npos) << error;
}

}  // namespace
}  // namespace atapi_test
