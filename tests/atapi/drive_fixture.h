// A fresh virtual PC for every test: the drive at its default place
// (secondary master), virtual time so every time-out is exact and quick,
// and standard output collected.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "atapi/atapi.h"
#include "pc/host/ide.h"
#include "pc/host/machine.h"
#include "pc/pc.h"

namespace atapi_test {

constexpr uint8_t DRIVE_SELECTOR = 2;  // secondary master, where the drive sits by default
constexpr uint8_t SENTINEL = 0xA5;
constexpr uint32_t TIMEOUT_MS = 1000;
constexpr uint32_t CLOCK_STEP_MS = 1;

// A drive with one fault switch on.
inline pc_host::ide_faults only(bool pc_host::ide_faults::*fault) {
    pc_host::ide_faults faults;
    faults.*fault = true;
    return faults;
}

class drive_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc_host::reset_machine();
        pc_host::set_virtual_clock(CLOCK_STEP_MS);
        pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
        atapi::open_channel(DRIVE_SELECTOR);
        fill_buffer(SENTINEL);
    }

    void TearDown() override { pc_host::stop_port_recording(); }

    static void fill_buffer(uint8_t value) {
        std::memset(atapi::data_buffer(), value, atapi::DATA_BUFFER_SIZE);
    }

    static atapi::ata_command& record() { return atapi::command_record(); }

    static uint8_t* buffer() { return atapi::data_buffer(); }

    // Status of the drive without clearing its interrupt.
    static uint8_t alternate_status() {
        return pc::port_in8(atapi::channel_registers().alternate_status);
    }

    // The packet of a command with its operation code and the bytes after it.
    static void set_packet(std::vector<uint8_t> bytes) {
        std::memset(record().packet, 0, atapi::PACKET_SIZE);
        std::memcpy(record().packet, bytes.data(), bytes.size());
    }

    // READ (10) of count sectors from lba.
    static void set_read_packet(uint32_t lba, uint16_t count) {
        set_packet({0x28, 0, static_cast<uint8_t>(lba >> 24), static_cast<uint8_t>(lba >> 16),
                    static_cast<uint8_t>(lba >> 8), static_cast<uint8_t>(lba), 0,
                    static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)});
    }

    // Runs a packet with its data into the buffer; the result of the engine.
    static uint16_t run(std::vector<uint8_t> packet) {
        set_packet(std::move(packet));
        record().timeout = TIMEOUT_MS;
        return atapi::issue_command(record());
    }
    // The sense key and code the drive reports for its latest failure.
    static std::pair<int, int> sense() {
        EXPECT_EQ(run({0x03, 0, 0, 0, 18}), atapi::RESULT_OK);
        return {buffer()[2] & 0x0F, buffer()[12]};
    }

    // MODE SELECT (10) with a parameter list of length bytes.
    static void set_mode_select_packet(uint16_t length) {
        set_packet({0x55, 0x10, 0, 0, 0, 0, 0, static_cast<uint8_t>(length >> 8),
                    static_cast<uint8_t>(length)});
    }

    // Milliseconds of virtual time that pass while run does its work.
    template <typename F>
    static uint32_t virtual_ms_of(F run) {
        const uint32_t before = now_ms();
        run();
        return now_ms() - before;
    }

    static uint32_t now_ms() { return pc::monotonic_ms(); }

    static atapi::inquiry_data inquiry_request(uint8_t allocation_length) {
        atapi::inquiry_data data{};
        data.allocation_length = allocation_length;
        return data;
    }
};

}  // namespace atapi_test
