// The rules every packet command of the emulated drive runs under, command
// by command: does it run while a change of disc waits to be reported, does
// it need a disc in the closed tray, does it wait for the disc to spin up.
#include <vector>

#include "drive_fixture.h"

namespace atapi_test {
namespace {

constexpr std::pair<int, int> UNIT_ATTENTION = {0x6, 0x28};
constexpr std::pair<int, int> MEDIUM_NOT_PRESENT = {0x2, 0x3A};
constexpr std::pair<int, int> BECOMING_READY = {0x2, 0x04};
constexpr uint32_t SPIN_UP_MS = 2000;

struct command_case {
    const char* what;
    std::vector<uint8_t> packet;
    bool allowed_during_unit_attention;
    bool needs_medium;
    bool waits_for_spin_up;
};

const command_case COMMANDS[] = {
    {"TEST UNIT READY", {0x00}, false, true, true},
    {"REQUEST SENSE", {0x03, 0, 0, 0, 18}, true, false, false},
    {"INQUIRY", {0x12, 0, 0, 0, 36}, true, false, false},
    {"START STOP UNIT, no load or eject", {0x1B, 0, 0, 0, 0}, false, false, false},
    {"PREVENT ALLOW MEDIUM REMOVAL", {0x1E, 0, 0, 0, 0}, false, false, false},
    {"READ CAPACITY", {0x25}, false, true, true},
    {"READ (10)", {0x28, 0, 0, 0, 0, 16, 0, 0, 1}, false, true, true},
    {"READ SUB-CHANNEL", {0x42, 0, 0x40, 1, 0, 0, 0, 0, 16}, false, true, false},
    {"READ TOC", {0x43, 0, 0, 0, 0, 0, 0, 0, 12}, false, true, false},
    {"PLAY AUDIO (10) of nothing", {0x45}, false, true, false},
    {"PLAY AUDIO MSF of nothing", {0x47, 0, 0, 0, 2, 0, 0, 2, 0}, false, true, false},
    {"PAUSE/RESUME", {0x4B}, false, true, false},
    {"STOP PLAY/SCAN", {0x4E}, false, true, false},
    {"MODE SELECT (10) of no data", {0x55, 0x10}, false, false, false},
    {"MODE SENSE (10) of the audio page", {0x5A, 0, 0x0E, 0, 0, 0, 0, 0, 24}, false, false, false},
    {"READ (12)", {0xA8, 0, 0, 0, 0, 16, 0, 0, 0, 1}, false, true, true},
    {"an operation code the drive does not know", {0xBB}, false, false, false},
};

using CommandRulesTest = drive_test;

TEST_F(CommandRulesTest, AChangeOfDiscFailsEveryCommandButInquiryAndRequestSenseOnce) {
    for (const command_case& c : COMMANDS) {
        SCOPED_TRACE(c.what);
        pc_host::change_cdrom_medium();
        const uint16_t result = run(c.packet);
        if (c.allowed_during_unit_attention) {
            EXPECT_EQ(result, atapi::RESULT_OK);
            EXPECT_EQ(run({0x00}), 0x6051) << "the report still waits";
        } else {
            EXPECT_EQ(result, 0x6051);
            EXPECT_EQ(sense(), UNIT_ATTENTION);
        }
        EXPECT_EQ(run({0x00}), atapi::RESULT_OK) << "reported once";
    }
}

TEST_F(CommandRulesTest, CommandsThatNeedADiscFailWithoutOneAndOnlyThey) {
    for (const command_case& c : COMMANDS) {
        SCOPED_TRACE(c.what);
        // No disc in the drive, then a disc in an open tray.
        pc_host::set_cdrom_medium(false);
        run(c.packet);
        EXPECT_EQ(sense() == MEDIUM_NOT_PRESENT, c.needs_medium) << "no disc";
        pc_host::set_cdrom_medium(true);
        run({0x00});  // the report of the change is taken first
        ASSERT_EQ(run({0x1B, 0, 0, 0, 0x02}), atapi::RESULT_OK);
        run(c.packet);
        EXPECT_EQ(sense() == MEDIUM_NOT_PRESENT, c.needs_medium) << "the tray open";
        ASSERT_EQ(run({0x1B, 0, 0, 0, 0x03}), atapi::RESULT_OK);
        run({0x00});
        run(c.packet);
        EXPECT_NE(sense(), MEDIUM_NOT_PRESENT) << "with the disc in the closed tray";
    }
}

TEST_F(CommandRulesTest, CommandsOnTheDiscsDataWaitForTheSpinUpAndOnlyThey) {
    pc_host::set_cdrom_timing({0, SPIN_UP_MS, 0});
    for (const command_case& c : COMMANDS) {
        SCOPED_TRACE(c.what);
        pc_host::change_cdrom_medium();
        run({0x00});  // the report of the change is taken first
        run(c.packet);
        EXPECT_EQ(sense() == BECOMING_READY, c.waits_for_spin_up);
        pc_host::advance_clock_ms(SPIN_UP_MS);
        run(c.packet);
        EXPECT_NE(sense(), BECOMING_READY) << "the disc turns";
    }
}

}  // namespace
}  // namespace atapi_test
