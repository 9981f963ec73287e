// ZKPLAY through our own extension on the virtual PC: CORELCDX installed
// on DOS's tables as a test lays them out, the driver's core as the device
// driver it calls, and ZKPLAY's requests handed over by CORELCDX's 1510h.
#include <gtest/gtest.h>

#include <string>

#include "extension/install.h"
#include "pc/host/audio_disc.h"
#include "pc/host/machine.h"
#include "pc/host/resident_machine.h"
#include "tests/extension/dos_tables.h"
#include "zkplay/player.h"
#include "zkplay/virtual_driver.h"

namespace {

class CorelcdxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        extension_test::dos_tables::lay_out();
        pc_host::set_virtual_clock(1);
        std::string error;
        ASSERT_TRUE(pc_host::set_cdrom_tracks("data,audio:3:20,audio:45", &error)) << error;
        pc_host::set_device_driver([](pc::far_address, pc::far_address request) {
            zkplay_host::answer_driver_request(request);
        });
        pc_host::set_program_options("/D:TORV_ZK0");
        ASSERT_EQ(pc_host::run_guarded(cdx_setup::main).exit_code, 0)
            << pc_host::redirected_output();
        ASSERT_TRUE(pc_host::multiplex_hooked());
        pc_host::set_mscdex_drives(1);  // D:, for 1500h
    }

    // The lines one run of ZKPLAY adds to standard output.
    static std::string run(const std::string& words) {
        const size_t before = pc_host::redirected_output().size();
        pc_host::set_program_options(words);
        pc_host::run_guarded(zkplay::main);
        return pc_host::redirected_output().substr(before);
    }
};

TEST_F(CorelcdxTest, PlaysPausesResumesAndLocatesThroughTheExtensionsDeviceRequests) {
    EXPECT_EQ(run("d: list"),
              "Drive D: tracks 1 to 3, 04:18 in all\r\n"
              "Track  Start     Length  Type\r\n"
              "    1  00:02.00  00:13   data\r\n"
              "    2  00:15.25  03:20   audio\r\n"
              "    3  03:35.25  00:45   audio\r\n");
    EXPECT_EQ(run("play 3"), "Drive D: playing track 3 (00:45)\r\n");
    pc_host::advance_clock_ms(12000);
    EXPECT_EQ(run("status"), "Drive D: playing track 3 at 00:12 (disc 03:47)\r\n");
    EXPECT_EQ(run("pause"), "Drive D: paused\r\n");
    pc_host::advance_clock_ms(60000);
    EXPECT_EQ(run("status"), "Drive D: paused in track 3 at 00:12 (disc 03:47)\r\n");
    EXPECT_EQ(run("resume"), "Drive D: playing again\r\n");
    pc_host::advance_clock_ms(3000);
    EXPECT_EQ(run("status"), "Drive D: playing track 3 at 00:15 (disc 03:50)\r\n");
    EXPECT_EQ(run("stop"), "Drive D: stopped\r\n");
    EXPECT_EQ(pc_host::cdrom_audio_status_now(), 0x15);
    // A letter CORELCDX does not serve: its 1510h refuses it.
    EXPECT_EQ(run("e: list"), "ZKPLAY: drive E: is not a CD-ROM drive\r\n");
}

TEST_F(CorelcdxTest, ADriverWithoutAudioGetsOneLineForPlay) {
    // A driver of another make that answers audio with "unknown command".
    pc_host::set_device_driver([](pc::far_address, pc::far_address request) {
        uint8_t* header = pc_host::conventional_memory() + pc::linear_address(request);
        if (header[2] == 0x84) {
            header[3] = 0x03;  // status word 8103h: error, done, unknown command
            header[4] = 0x81;
            return;
        }
        zkplay_host::answer_driver_request(request);
    });
    EXPECT_EQ(run("play 2"), "ZKPLAY: drive D: cannot play audio (error 03h: unknown command)\r\n");
    EXPECT_EQ(pc_host::cdrom_audio_status_now(), 0x15);
}

}  // namespace
