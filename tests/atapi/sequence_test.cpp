// The orders of port accesses that the ATA/ATAPI protocol makes binding, as
// the emulated bus records them. Only those orders are checked: how often
// the engine looks at Status while it waits, and in which order it writes
// the task-file registers before the command, may change freely.
#include <gtest/gtest.h>

#include <vector>

#include "drive_fixture.h"

namespace atapi_test {
namespace {

using pc_host::port_access;
using pc_host::port_access_kind;

constexpr uint16_t DATA = 0x170;
constexpr uint16_t FEATURES = 0x171;
constexpr uint16_t INTERRUPT_REASON = 0x172;
constexpr uint16_t BYTE_COUNT_LOW = 0x174;
constexpr uint16_t BYTE_COUNT_HIGH = 0x175;
constexpr uint16_t DRIVE_HEAD = 0x176;
constexpr uint16_t COMMAND_STATUS = 0x177;
constexpr uint8_t STATUS_BSY = 0x80;
constexpr uint8_t STATUS_DRDY = 0x40;
constexpr uint8_t STATUS_DRQ = 0x08;
constexpr uint8_t STATUS_ERR = 0x01;
constexpr size_t NONE = static_cast<size_t>(-1);

// The recorded accesses of one command, with the searches the checks need.
class trace {
  public:
    explicit trace(std::vector<port_access> accesses) : accesses_(std::move(accesses)) {}

    const port_access& operator[](size_t index) const { return accesses_.at(index); }
    size_t size() const { return accesses_.size(); }

    // The first access of that kind to that port from `from` on, or NONE.
    size_t find(port_access_kind kind, uint16_t port, size_t from = 0) const {
        for (size_t index = from; index < accesses_.size(); ++index) {
            if (accesses_[index].kind == kind && accesses_[index].port == port) {
                return index;
            }
        }
        return NONE;
    }

    // The last Status read before `before`, or NONE.
    size_t last_status_read(size_t before) const {
        for (size_t index = before; index > 0; --index) {
            if (accesses_[index - 1].kind == port_access_kind::in8 &&
                accesses_[index - 1].port == COMMAND_STATUS) {
                return index - 1;
            }
        }
        return NONE;
    }

    // The value last written to the register before `before`, or -1.
    int written_before(uint16_t port, size_t before) const {
        int value = -1;
        for (size_t index = 0; index < before; ++index) {
            if (accesses_[index].kind == port_access_kind::out8 && accesses_[index].port == port) {
                value = accesses_[index].value;
            }
        }
        return value;
    }

  private:
    std::vector<port_access> accesses_;
};

template <typename Run>
trace record_of(Run run) {
    pc_host::start_port_recording();
    run();
    pc_host::stop_port_recording();
    return trace(pc_host::recorded_port_accesses());
}

// Writing the Command register starts the command, so every task-file value
// it takes (the drive on Drive/Head above all) must be written before it,
// and it is written once. Returns the command's index.
size_t expect_command_written_last(const trace& accesses, uint8_t command) {
    const size_t at = accesses.find(port_access_kind::out8, COMMAND_STATUS);
    EXPECT_NE(at, NONE) << "no command written";
    if (at == NONE) {
        return NONE;
    }
    EXPECT_EQ(accesses[at].value, command);
    EXPECT_EQ(accesses.find(port_access_kind::out8, COMMAND_STATUS, at + 1), NONE)
        << "the command written twice";
    for (uint16_t port = FEATURES; port <= DRIVE_HEAD; ++port) {
        EXPECT_EQ(accesses.find(port_access_kind::out8, port, at), NONE)
            << "register " << std::hex << port << " written after the command";
    }
    EXPECT_EQ(accesses.written_before(DRIVE_HEAD, at), 0xE0) << "master not selected first";
    return at;
}

// Data moves only while the last Status read before it showed DRQ set and
// BSY clear: before that the drive has no data register to offer.
void expect_drq_seen_before(const trace& accesses, size_t transfer) {
    const size_t status = accesses.last_status_read(transfer);
    ASSERT_NE(status, NONE) << "data moved without a look at Status";
    EXPECT_EQ(accesses[status].value & (STATUS_BSY | STATUS_DRQ), STATUS_DRQ)
        << "data moved at access " << transfer << " after Status "
        << pc_host::describe(accesses[status]);
}

using SequenceTest = drive_test;

TEST_F(SequenceTest, InquirySendsItsPacketOnDrqAndReadsTheCountedBytes) {
    const trace accesses = record_of([] {
        atapi::inquiry_data data = inquiry_request(36);
        EXPECT_EQ(atapi::inquiry(data, TIMEOUT_MS), atapi::RESULT_OK);
    });
    const size_t command = expect_command_written_last(accesses, atapi::ATA_PACKET);
    ASSERT_NE(command, NONE);
    // The byte count limit (2648) is part of the command: set before it.
    EXPECT_EQ(accesses.written_before(FEATURES, command), 0x00);
    EXPECT_EQ(accesses.written_before(BYTE_COUNT_LOW, command), 0x58);
    EXPECT_EQ(accesses.written_before(BYTE_COUNT_HIGH, command), 0x0A);

    // The packet follows the command on DRQ, six words in the packet's
    // order, each word low byte first.
    const size_t packet = accesses.find(port_access_kind::out16, DATA);
    ASSERT_NE(packet, NONE);
    EXPECT_GT(packet, command);
    expect_drq_seen_before(accesses, packet);
    const uint16_t packet_words[] = {0x0012, 0x0000, 0x0024, 0x0000, 0x0000, 0x0000};
    for (size_t word = 0; word < std::size(packet_words); ++word) {
        ASSERT_LT(packet + word, accesses.size());
        EXPECT_EQ(accesses[packet + word].kind, port_access_kind::out16) << "word " << word;
        EXPECT_EQ(accesses[packet + word].value, packet_words[word]) << "word " << word;
    }

    // The phase's byte count is read before its data, and the data is read
    // in exactly that many words, as doublewords.
    const size_t data = accesses.find(port_access_kind::in32_string, DATA, packet);
    ASSERT_NE(data, NONE);
    expect_drq_seen_before(accesses, data);
    const size_t count_low = accesses.find(port_access_kind::in8, BYTE_COUNT_LOW, packet);
    const size_t count_high = accesses.find(port_access_kind::in8, BYTE_COUNT_HIGH, packet);
    EXPECT_LT(count_low, data);
    EXPECT_LT(count_high, data);
    EXPECT_EQ(accesses[count_low].value | accesses[count_high].value << 8, 36);
    EXPECT_EQ(accesses[data].value, 9);
    const size_t reason = accesses.find(port_access_kind::in8, INTERRUPT_REASON, packet);
    ASSERT_NE(reason, NONE);
    EXPECT_LT(reason, data) << "the phase is known before its data moves";

    // The command ends on a Status read that shows neither DRQ nor ERR, and
    // nothing moves on the Data register after it.
    const size_t last_status = accesses.last_status_read(accesses.size());
    ASSERT_NE(last_status, NONE);
    EXPECT_GT(last_status, data);
    EXPECT_EQ(accesses[last_status].value & (STATUS_BSY | STATUS_DRQ | STATUS_ERR), 0);
    for (size_t index = last_status; index < accesses.size(); ++index) {
        EXPECT_NE(accesses[index].port, DATA) << pc_host::describe(accesses[index]);
    }
}

TEST_F(SequenceTest, DeviceResetOfAReadyDriveLooksForDrdyBeforeTheCommand) {
    ASSERT_EQ(atapi::test_unit_ready(TIMEOUT_MS), atapi::RESULT_OK);  // DRDY from now on
    const trace accesses = record_of([] { EXPECT_EQ(atapi::reset_device(), atapi::RESULT_OK); });
    const size_t command = expect_command_written_last(accesses, atapi::ATA_DEVICE_RESET);
    ASSERT_NE(command, NONE);
    const size_t ready = accesses.last_status_read(command);
    ASSERT_NE(ready, NONE) << "the command was written without a look at DRDY";
    EXPECT_NE(accesses[ready].value & STATUS_DRDY, 0);
    // Done once BSY is seen clear after the command.
    const size_t done = accesses.last_status_read(accesses.size());
    EXPECT_GT(done, command);
    EXPECT_EQ(accesses[done].value & STATUS_BSY, 0);
}

TEST_F(SequenceTest, IdentifyPacketDeviceReadsItsBlockOnlyOnDrq) {
    record().command = atapi::ATA_IDENTIFY_PACKET_DEVICE;
    record().timeout = TIMEOUT_MS;
    const trace accesses =
        record_of([] { EXPECT_EQ(atapi::issue_command(record()), atapi::RESULT_OK); });
    const size_t command = expect_command_written_last(accesses, atapi::ATA_IDENTIFY_PACKET_DEVICE);
    ASSERT_NE(command, NONE);
    const size_t first_word = accesses.find(port_access_kind::in16, DATA);
    ASSERT_NE(first_word, NONE);
    EXPECT_GT(first_word, command);
    expect_drq_seen_before(accesses, first_word);
    size_t words = 0;
    for (size_t index = first_word; index < accesses.size(); ++index) {
        words += accesses[index].kind == port_access_kind::in16 && accesses[index].port == DATA;
    }
    EXPECT_EQ(words, 256u);
}

}  // namespace
}  // namespace atapi_test
