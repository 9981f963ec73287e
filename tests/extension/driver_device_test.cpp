// The requests the extension sends to the CD-ROM driver, against a driver
// the test plays: READ LONG's fields and the sectors it brings, the status
// word's errors as DOS errors, and the medium-changed question.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dosabi/dos_structures.h"
#include "dosabi/far_fields.h"
#include "extension/cd_drive.h"
#include "extension/driver_device.h"
#include "extension/iso9660.h"
#include "pc/host/machine.h"
#include "pc/host/resident_machine.h"

namespace extension_test {
namespace {

// Plays the CD-ROM driver's part so that the requests cdx::driver_device sends can be checked
// field by field. SetUp registers a callback with the virtual PC; each request reaches it as a far
// address, and answer() copies it into played_, writes the reply into emulated memory and sets the
// status word. A test chooses played_.status and played_.media_answer before a call, then checks
// the return value and the recorded requests.
constexpr pc::far_address DRIVER = pc::make_far_address(0x0B00, 0);
constexpr uint16_t STRATEGY = 0x0040;
constexpr uint16_t REQUESTS_SEGMENT = 0x0C00;
// The offset is not zero, so a transfer address that lost its offset would fail the comparison.
constexpr pc::far_address TARGET = pc::make_far_address(0x2000, 0x0010);

// The driver's side: what each request asked, and the answer it gives.
struct played_driver {
    // Copies taken when each request arrives, so a later request built in the same memory leaves
    // them as they were.
    std::vector<dosabi::read_request> reads;
    std::vector<dosabi::ioctl_request> ioctls;
    uint16_t status = dosabi::STATUS_DONE;
    uint8_t media_answer = dosabi::MEDIA_NOT_CHANGED;
};

class DriverDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc_host::reset_machine();
        pc_host::reset_resident();
        dosabi::far_write16(pc::far_advance(DRIVER, offsetof(dosabi::device_header, strategy)),
                            STRATEGY);
        cd_.driver_header = DRIVER;
        cd_.subunit = 0;
        // The requests must lie in conventional memory to have a far address the driver can be
        // given: segment 0x0C00 << 4 is linear 0xC000.
        cdx::driver_requests = reinterpret_cast<cdx::device_requests*>(
            pc_host::conventional_memory() + (uint32_t(REQUESTS_SEGMENT) << 4));
        // Strategy is the header's segment joined to the offset stored in the header, here
        // 0B00:0040.
        pc_host::set_device_driver([this](pc::far_address strategy, pc::far_address request) {
            EXPECT_EQ(strategy, pc::make_far_address(pc::far_segment(DRIVER), STRATEGY));
            answer(request);
        });
    }

    // Reads the header first, because its command decides which larger structure to copy. The data
    // or media answer is written even when played_.status is an error, so the status alone tells
    // the caller of a failure.
    void answer(pc::far_address request) {
        dosabi::request_header header;
        pc::far_copy_in(request, &header, sizeof header);
        if (header.command == dosabi::COMMAND_READ_LONG) {
            dosabi::read_request read;
            pc::far_copy_in(request, &read, sizeof read);
            played_.reads.push_back(read);
            std::vector<uint8_t> bytes(size_t(read.sector_count) * cdx::SECTOR_SIZE);
            for (size_t at = 0; at < bytes.size(); ++at) {
                // Fills each sector with the low byte of its own number: for a read from 1234, the
                // third sector holds 1236 & 0xFF = 212.
                bytes[at] = uint8_t(read.start_sector + at / cdx::SECTOR_SIZE);
            }
            for (size_t done = 0; done < bytes.size(); done += cdx::SECTOR_SIZE) {
                pc::far_copy_out(pc::far_advance(read.transfer_address, uint32_t(done)),
                                 bytes.data() + done, cdx::SECTOR_SIZE);
            }
        } else if (header.command == dosabi::COMMAND_IOCTL_INPUT) {
            dosabi::ioctl_request ioctl;
            pc::far_copy_in(request, &ioctl, sizeof ioctl);
            played_.ioctls.push_back(ioctl);
            // The control block's first byte is the question and its second takes the answer,
            // hence the length of 2 checked below.
            uint8_t code = dosabi::far_read8(ioctl.transfer_address);
            EXPECT_EQ(code, dosabi::IOCTL_IN_MEDIA_CHANGED);
            dosabi::far_write8(pc::far_advance(ioctl.transfer_address, 1), played_.media_answer);
        }
        // Only the header goes back, so the request's other fields stay as the extension wrote
        // them.
        header.status = played_.status;
        pc::far_copy_out(request, &header, sizeof header);
    }

    played_driver played_;
    cdx::cd_drive cd_{};
};

TEST_F(DriverDeviceTest, ReadLongAsksForCookedHsgSectorsStraightIntoTheTarget) {
    ASSERT_EQ(cdx::driver_device.read(&cd_, 1234, 3, TARGET), dosabi::DOS_OK);
    ASSERT_EQ(played_.reads.size(), 1u);
    const dosabi::read_request& read = played_.reads[0];
    EXPECT_EQ(read.header.length, sizeof(dosabi::read_request));
    EXPECT_EQ(read.header.subunit, 0);
    EXPECT_EQ(read.addressing_mode, dosabi::ADDRESSING_HSG);
    EXPECT_EQ(read.read_mode, dosabi::READ_MODE_COOKED);
    EXPECT_EQ(read.transfer_address, TARGET);
    EXPECT_EQ(read.sector_count, 3);
    EXPECT_EQ(read.start_sector, 1234u);
    EXPECT_EQ(dosabi::far_read8(TARGET), uint8_t(1234));
    EXPECT_EQ(dosabi::far_read8(pc::far_advance(TARGET, 2 * cdx::SECTOR_SIZE)), uint8_t(1236));
}

TEST_F(DriverDeviceTest, DriverErrorsBecomeDosCriticalErrors) {
    struct error_case {
        uint8_t code;
        uint16_t dos;
    };
    // DOS's critical errors start at 0x13 and follow the driver's codes in order, so 0x0F becomes
    // 0x13 + 0x0F = 0x22.
    const error_case cases[] = {
        {dosabi::ERROR_NOT_READY, dosabi::DOS_ERROR_NOT_READY},
        {dosabi::ERROR_READ_FAULT, dosabi::DOS_ERROR_READ_FAULT},
        {dosabi::ERROR_GENERAL_FAILURE, dosabi::DOS_ERROR_GENERAL_FAILURE},
        {dosabi::ERROR_UNKNOWN_MEDIA, dosabi::DOS_ERROR_UNKNOWN_MEDIA},
        {dosabi::ERROR_INVALID_DISK_CHANGE, 0x22},  // "invalid disk change"
    };
    for (const error_case& c : cases) {
        played_.status = dosabi::error_status(c.code);
        // The cast prints the code as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(cdx::driver_device.read(&cd_, 16, 1, TARGET), c.dos) << int(c.code);
    }
}

TEST_F(DriverDeviceTest, OnlyANotChangedAnswerCountsAsTheSameMedium) {
    struct media_case {
        uint8_t answer;
        uint16_t status;
        bool changed;
    };
    // In the last case the answer byte says "not changed" but the request failed, so the status
    // has to outweigh the byte.
    const media_case cases[] = {
        {dosabi::MEDIA_NOT_CHANGED, dosabi::STATUS_DONE, false},
        {dosabi::MEDIA_CHANGED, dosabi::STATUS_DONE, true},
        {dosabi::MEDIA_DONT_KNOW, dosabi::STATUS_DONE, true},
        {dosabi::MEDIA_NOT_CHANGED, dosabi::error_status(dosabi::ERROR_NOT_READY), true},
    };
    for (const media_case& c : cases) {
        played_.media_answer = c.answer;
        played_.status = c.status;
        EXPECT_EQ(cdx::driver_device.medium_changed(&cd_), c.changed) << int(c.answer);
    }
    // One request for each question, the failed one included; the assertion also guards the
    // indexing below.
    ASSERT_EQ(played_.ioctls.size(), 4u);
    EXPECT_EQ(played_.ioctls[0].header.length, sizeof(dosabi::ioctl_request));
    EXPECT_EQ(played_.ioctls[0].length, 2);
}

}  // namespace
}  // namespace extension_test
