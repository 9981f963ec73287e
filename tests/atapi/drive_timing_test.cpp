// The time the emulated drive takes: a seek that grows with its distance, the
// spin-up after power-on and a change of disc ("becoming ready"), a DEVICE
// RESET that keeps BSY, and their settings.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <tuple>

#include "drive_fixture.h"

namespace atapi_test {
namespace {

constexpr uint32_t SEEK_MS = 300;  // across the default disc of 1000 sectors
constexpr uint32_t SPIN_UP_MS = 2000;
constexpr uint32_t RESET_MS = 400;
// The engine's own reads of the clock add a few steps to a delay.
constexpr uint32_t SLACK_MS = 20;

class DriveTimingTest : public drive_test {
  protected:
    static uint16_t run(std::vector<uint8_t> packet) {
        set_packet(std::move(packet));
        record().timeout = TIMEOUT_MS;
        return atapi::issue_command(record());
    }
    // READ (10) of one sector into the buffer.
    static uint16_t run_read(uint32_t lba) {
        set_read_packet(lba, 1);
        record().timeout = TIMEOUT_MS;
        return atapi::issue_command(record());
    }
    // Sense key, code and qualifier of the latest failure.
    static std::tuple<int, int, int> sense() {
        EXPECT_EQ(run({0x03, 0, 0, 0, 18}), atapi::RESULT_OK);
        return {buffer()[2] & 0x0F, buffer()[12], buffer()[13]};
    }
};

TEST_F(DriveTimingTest, ASeekTakesItsShareOfTheWholeStroke) {
    pc_host::set_cdrom_timing({SEEK_MS, 0, 0});
    struct seek_case {
        const char* what;
        uint32_t lba;
        uint32_t seek_ms;  // from where the read before left the head
    };
    const seek_case cases[] = {
        {"where the head stands after power-on", 0, 0},
        {"across the disc", 999, 300},     // from 1: 998 of 999 sectors, rounded up
        {"back to the middle", 500, 151},  // from 1000: 500 of 999
        {"the next sector: no seek", 501, 0},
        {"one sector on", 503, 1},  // from 502: a move of one still takes time
    };
    for (const seek_case& c : cases) {
        SCOPED_TRACE(c.what);
        fill_buffer(SENTINEL);
        uint16_t result = 0;
        const uint32_t spent = virtual_ms_of([&] { result = run_read(c.lba); });
        EXPECT_EQ(result, atapi::RESULT_OK);
        EXPECT_GE(spent, c.seek_ms);
        EXPECT_LT(spent, c.seek_ms + SLACK_MS);
        EXPECT_EQ(buffer()[2047], pc_host::cdrom_sector_byte(c.lba, 2047)) << "the sector sought";
    }
}

TEST_F(DriveTimingTest, ASpinUpAnswersBecomingReadyUntilTheDiscTurns) {
    pc_host::set_cdrom_timing({0, SPIN_UP_MS, 0});
    pc_host::change_cdrom_medium();
    // The change is reported first, then the spin-up, to commands that need
    // the disc; INQUIRY is answered throughout.
    EXPECT_NE(run({0x00}), atapi::RESULT_OK);
    EXPECT_EQ(sense(), std::make_tuple(0x6, 0x28, 0x00));
    for (const uint8_t operation : {uint8_t{0x00}, uint8_t{0x25}, uint8_t{0x28}}) {
        SCOPED_TRACE(static_cast<int>(operation));
        EXPECT_NE(run({operation, 0, 0, 0, 0, 0, 0, 0, 1}), atapi::RESULT_OK);
        EXPECT_EQ(sense(), std::make_tuple(0x2, 0x04, 0x01));
    }
    EXPECT_EQ(run({0x12, 0, 0, 0, 36}), atapi::RESULT_OK);
    pc_host::advance_clock_ms(SPIN_UP_MS);
    EXPECT_EQ(run({0x00}), atapi::RESULT_OK);
    EXPECT_EQ(run_read(7), atapi::RESULT_OK);
}

TEST_F(DriveTimingTest, PowerOnAndAClosedTraySpinUpTooButAnEmptyDriveHasNoDisc) {
    pc_host::set_cdrom_timing({0, SPIN_UP_MS, 0});
    pc_host::set_cdrom_position(pc_host::cdrom_position::secondary_master);
    atapi::open_channel(DRIVE_SELECTOR);
    EXPECT_NE(run({0x00}), atapi::RESULT_OK);
    EXPECT_EQ(sense(), std::make_tuple(0x2, 0x04, 0x01)) << "after power-on";
    pc_host::advance_clock_ms(SPIN_UP_MS);
    EXPECT_EQ(run({0x1B, 0, 0, 0, 0x02}), atapi::RESULT_OK);  // open the tray
    EXPECT_EQ(run({0x1B, 0, 0, 0, 0x03}), atapi::RESULT_OK);  // and close it
    EXPECT_NE(run({0x00}), atapi::RESULT_OK);
    EXPECT_EQ(sense(), std::make_tuple(0x6, 0x28, 0x00));
    EXPECT_NE(run({0x00}), atapi::RESULT_OK);
    EXPECT_EQ(sense(), std::make_tuple(0x2, 0x04, 0x01)) << "after the tray closed";
    pc_host::set_cdrom_medium(false);
    EXPECT_NE(run({0x00}), atapi::RESULT_OK);
    EXPECT_EQ(sense(), std::make_tuple(0x2, 0x3A, 0x00)) << "no disc to spin";
}

TEST_F(DriveTimingTest, ADeviceResetKeepsBsyForItsTime) {
    pc_host::set_cdrom_timing({0, 0, RESET_MS});
    uint16_t result = 0;
    uint32_t spent = virtual_ms_of([&] { result = atapi::reset_device(); });
    EXPECT_EQ(result, atapi::RESULT_OK);
    EXPECT_GE(spent, RESET_MS);
    EXPECT_LT(spent, RESET_MS + SLACK_MS);
    EXPECT_EQ(atapi::check_atapi_signature(), atapi::SIGNATURE_PRESENT);
    // A reset that takes longer than the caller's limit is a time-out.
    pc_host::set_cdrom_timing({0, 0, atapi::RESET_TIMEOUT_MS + 500});
    spent = virtual_ms_of([&] { result = atapi::reset_device(); });
    EXPECT_EQ(result, atapi::ERR_BUSY_TIMEOUT);
    EXPECT_LT(spent, atapi::RESET_TIMEOUT_MS + SLACK_MS);
}

TEST_F(DriveTimingTest, TimingSettingsAreReadOrRefused) {
    struct setting_case {
        const char* seek;
        const char* spin_up;
        const char* reset;
        bool accepted;
        pc_host::cdrom_timing timing;
        const char* refused;  // the setting a refusal names
    };
    const setting_case cases[] = {
        {nullptr, nullptr, nullptr, true, {0, 0, 0}, ""},
        {"250", "3000", "600", true, {250, 3000, 600}, ""},
        {"600000", "", "0", true, {600000, 0, 0}, ""},
        {"600001", nullptr, nullptr, false, {}, "PC_CDROM_SEEK_MS"},
        {nullptr, "2s", nullptr, false, {}, "PC_CDROM_SPINUP_MS"},
        {nullptr, nullptr, "-1", false, {}, "PC_CDROM_RESET_MS"},
    };
    const char* const names[] = {"PC_CDROM_SEEK_MS", "PC_CDROM_SPINUP_MS", "PC_CDROM_RESET_MS"};
    for (const setting_case& c : cases) {
        SCOPED_TRACE(std::string(c.seek ? c.seek : "-") + " " + (c.spin_up ? c.spin_up : "-") +
                     " " + (c.reset ? c.reset : "-"));
        pc_host::reset_machine();
        const char* const values[] = {c.seek, c.spin_up, c.reset};
        for (int i = 0; i < 3; ++i) {
            if (values[i] != nullptr) {
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
        }
        std::string error;
        EXPECT_EQ(pc_host::configure_from_environment(&error), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(pc_host::current_cdrom_timing().seek_ms, c.timing.seek_ms);
            EXPECT_EQ(pc_host::current_cdrom_timing().spin_up_ms, c.timing.spin_up_ms);
            EXPECT_EQ(pc_host::current_cdrom_timing().reset_ms, c.timing.reset_ms);
        } else {
            EXPECT_EQ(error.rfind(std::string(c.refused) + "=\"", 0), 0u) << error;
        }
    }
    for (const char* name : names) {
        unsetenv(name);
    }
}

}  // namespace
}  // namespace atapi_test
