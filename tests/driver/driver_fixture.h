// A fresh virtual PC with the drive at its default place and an image of
// our own as its disc, the driver attached to a device header of the test,
// and helpers that put request headers into conventional memory, hand them
// to the driver and read the answers back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dosabi/device_request.h"
#include "driver/driver.h"
#include "pc/host/ide.h"
#include "pc/host/machine.h"
#include "pc/pc.h"
#include "tests/driver/driver_boot.h"

namespace driver_test {

// Where the test puts things in conventional memory.
using driver_boot::COMMAND_LINE;
using driver_boot::HEADER_ADDRESS;
using driver_boot::REQUEST;
using driver_boot::RESIDENT_END;
constexpr pc::far_address CONTROL_BLOCK = pc::make_far_address(0x0980, 0x0000);
constexpr uint32_t IMAGE_SECTORS = 100;
constexpr uint8_t SENTINEL = 0xA5;

class driver_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc_host::reset_machine();
        pc_host::set_virtual_clock(1);
        pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
        std::string pattern = (std::filesystem::temp_directory_path() / "driver-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        image_ = folder_ / "disc.iso";
        std::ofstream file(image_, std::ios::binary);
        for (size_t i = 0; i < IMAGE_SECTORS * 2048; ++i) {
            file.put(static_cast<char>(image_byte(i)));
        }
        file.close();
        std::string error;
        ASSERT_TRUE(pc_host::set_cdrom_image(image_.string(), &error)) << error;
        driver_boot::attach(header_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    static uint8_t image_byte(size_t at) {
        return static_cast<uint8_t>(at / 2048 * 13 + at * 7 + (at >> 9));
    }
    static uint8_t* memory(pc::far_address address) { return driver_boot::memory(address); }

    // Puts the request into memory, hands it to the driver, reads it back.
    template <typename Request>
    static Request send(Request request) {
        request.header.length = sizeof(Request);
        std::memcpy(memory(REQUEST), &request, sizeof request);
        driver::handle_request(REQUEST);
        std::memcpy(&request, memory(REQUEST), sizeof request);
        return request;
    }

    static uint16_t init(const std::string& line) {
        std::memcpy(memory(COMMAND_LINE), line.c_str(), line.size() + 1);
        dosabi::init_request request{};
        request.header.command = dosabi::COMMAND_INIT;
        request.command_line = COMMAND_LINE;
        last_init_ = send(request);
        return last_init_.header.status;
    }
    static uint16_t init_default() { return init("C:\\TORV_ZK\\ZKCD_DRV.SYS /D:TORV_ZK0 /Q\r\n"); }

    static dosabi::read_request read_request(uint32_t start, uint16_t count, pc::far_address to,
                                             uint8_t mode = dosabi::ADDRESSING_HSG) {
        dosabi::read_request request{};
        request.header.command = dosabi::COMMAND_READ_LONG;
        request.addressing_mode = mode;
        request.transfer_address = to;
        request.sector_count = count;
        request.start_sector = start;
        return request;
    }
    static uint16_t read(uint32_t start, uint16_t count, pc::far_address to,
                         uint8_t mode = dosabi::ADDRESSING_HSG) {
        return send(read_request(start, count, to, mode)).header.status;
    }

    // An IOCTL with its control block; the block comes back in block.
    static uint16_t ioctl(uint8_t command, std::vector<uint8_t>& block) {
        std::memcpy(memory(CONTROL_BLOCK), block.data(), block.size());
        dosabi::ioctl_request request{};
        request.header.command = command;
        request.transfer_address = CONTROL_BLOCK;
        request.length = static_cast<uint16_t>(block.size());
        const dosabi::ioctl_request answer = send(request);
        std::memcpy(block.data(), memory(CONTROL_BLOCK), block.size());
        last_ioctl_length_ = answer.length;
        return answer.header.status;
    }
    static uint16_t ioctl_output(std::vector<uint8_t> block) {
        return ioctl(dosabi::COMMAND_IOCTL_OUTPUT, block);
    }
    static uint8_t media_changed() {
        std::vector<uint8_t> block = {dosabi::IOCTL_IN_MEDIA_CHANGED, 0};
        EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, block), dosabi::STATUS_DONE);
        return block[1];
    }
    static uint32_t dword_at(const std::vector<uint8_t>& block, size_t at) {
        return block[at] | block[at + 1] << 8 | block[at + 2] << 16 |
               static_cast<uint32_t>(block[at + 3]) << 24;
    }
    // Where the head stands (IOCTL input 1), in the addressing mode given.
    static uint32_t head_location(uint8_t mode = dosabi::ADDRESSING_HSG) {
        std::vector<uint8_t> block = {dosabi::IOCTL_IN_HEAD_LOCATION, mode, 0, 0, 0, 0};
        EXPECT_EQ(ioctl(dosabi::COMMAND_IOCTL_INPUT, block), dosabi::STATUS_DONE);
        return dword_at(block, 2);
    }

    // True when count sectors from start lie at to, byte for byte.
    static ::testing::AssertionResult holds_sectors(pc::far_address to, uint32_t start,
                                                    uint32_t count) {
        const uint8_t* bytes = memory(to);
        for (size_t i = 0; i < count * 2048; ++i) {
            const size_t at = start * 2048 + i;
            if (bytes[i] != image_byte(at)) {
                return ::testing::AssertionFailure() << "image byte " << at << " differs";
            }
        }
        return ::testing::AssertionSuccess();
    }

    static inline dosabi::init_request last_init_{};
    static inline uint16_t last_ioctl_length_ = 0;
    dosabi::device_header header_{};
    std::filesystem::path folder_;
    std::filesystem::path image_;
};

}  // namespace driver_test
