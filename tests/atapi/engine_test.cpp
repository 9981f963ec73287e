// The command engine against the emulated drive: readiness, the task-file
// and packet protocols, data blocks and their bounds, and the faults that
// end a command with a time-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "console/clock.h"
#include "drive_fixture.h"

namespace atapi_test {
namespace {

using pc_host::port_access_kind;

class EngineTest : public drive_test {
  protected:
    static size_t count_of(port_access_kind kind) {
        const auto& accesses = pc_host::recorded_port_accesses();
        return std::count_if(accesses.begin(), accesses.end(),
                             [kind](const pc_host::port_access& a) { return a.kind == kind; });
    }

    static bool any_write() {
        const auto& a = pc_host::recorded_port_accesses();
        return std::any_of(a.begin(), a.end(), [](const pc_host::port_access& x) {
            return x.kind == port_access_kind::out8 || x.kind == port_access_kind::out16;
        });
    }

    static uint16_t run_packet(std::vector<uint8_t> packet) {
        set_packet(std::move(packet));
        record().timeout = TIMEOUT_MS;
        return atapi::issue_command(record());
    }

    static uint16_t test_unit() { return run_packet({0x00}); }

    static void expect_drive_idle() {
        EXPECT_EQ(alternate_status() & (atapi::STATUS_DRQ | atapi::STATUS_BSY), 0);
        EXPECT_EQ(atapi::test_unit_ready(TIMEOUT_MS), atapi::RESULT_OK);
    }
};

// ------------------------------------------------------------- readiness

struct readiness_case {
    const char* what;
    uint8_t status;
    uint8_t cylinder_low;
    uint16_t result;
};

TEST_F(EngineTest, ReadinessLooksAtDrdyThenTheSignatureByte) {
    const readiness_case cases[] = {
        {"DRDY", 0x50, 0x58, atapi::RESULT_OK},
        {"no DRDY, signature byte", 0x00, 0x14, atapi::RESULT_OK},
        {"no DRDY, seek complete, signature byte", 0x10, 0x14, atapi::RESULT_OK},
        {"no DRDY, byte count left over", 0x00, 0x58, atapi::ERR_NOT_READY},
        {"no DRDY, nothing", 0x00, 0x00, atapi::ERR_NOT_READY},
    };
    for (const readiness_case& c : cases) {
        SCOPED_TRACE(c.what);
        pc_host::force_cdrom_registers({c.status, c.status, 0, 0, 0, c.cylinder_low, 0, 0});
        pc_host::start_port_recording();
        EXPECT_EQ(test_unit(), c.result);
        if (c.result == atapi::ERR_NOT_READY) {
            EXPECT_FALSE(any_write()) << "no register may be written";
            EXPECT_EQ(pc_host::recorded_port_accesses().size(), 2u);
        }
        pc_host::stop_port_recording();
    }
}

struct drdy_wait_case {
    const char* what;
    uint8_t status;  // forced before the command; 0 as the drive leaves it after a reset
    uint16_t flags;
    bool waits_out_the_limit;
    const char* output;
};

// A DRDY time-out never fails the command. Status 00 (a packet device after
// its reset, or no device at all) will not bring DRDY, so the command goes
// on at once; any other Status without DRDY is waited on up to the limit.
TEST_F(EngineTest, DrdyTimeoutUnderWaitDrdyGoesOnAndTracesOnlyWithTrace) {
    const drdy_wait_case cases[] = {
        {"after a reset", 0x00, atapi::WAIT_DRDY, false, ""},
        {"after a reset, traced", 0x00, atapi::WAIT_DRDY | atapi::TRACE, false,
         "DRDY not '1' \r\nATAPI Packet Command \r\n"},
        {"seek complete alone", 0x10, atapi::WAIT_DRDY, true, ""},
        {"seek complete alone, traced", 0x10, atapi::WAIT_DRDY | atapi::TRACE, true,
         "DRDY not '1' \r\nATAPI Packet Command \r\n"},
    };
    for (const drdy_wait_case& c : cases) {
        SCOPED_TRACE(c.what);
        pc_host::reset_machine();
        pc_host::set_virtual_clock(CLOCK_STEP_MS);
        pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
        atapi::open_channel(DRIVE_SELECTOR);
        if (c.status != 0x00) {
            pc_host::force_cdrom_registers({c.status, c.status, 0, 0, 0, 0, 0, 0});
        }
        record().flags = c.flags;
        uint16_t result = 0;
        const uint32_t spent = virtual_ms_of([&] { result = test_unit(); });
        EXPECT_EQ(result, atapi::RESULT_OK);
        if (c.waits_out_the_limit) {
            EXPECT_GE(spent, TIMEOUT_MS);
        } else {
            EXPECT_LT(spent, 50u);
        }
        EXPECT_EQ(pc_host::redirected_output(), c.output);
    }
}

TEST_F(EngineTest, TraceNamesTheProtocol) {
    record().flags = atapi::TRACE;
    record().command = atapi::ATA_IDENTIFY_PACKET_DEVICE;
    record().timeout = TIMEOUT_MS;
    EXPECT_EQ(atapi::issue_command(record()), atapi::RESULT_OK);
    record().command = atapi::ATA_PACKET;
    EXPECT_EQ(test_unit(), atapi::RESULT_OK);
    EXPECT_EQ(pc_host::redirected_output(), "ATA Task File Command \r\nATAPI Packet Command \r\n");
}

// ------------------------------------------------------------- task file

TEST_F(EngineTest, DeviceResetEndsWhenBusyClearsEvenWithErr) {
    pc_host::ide_faults faults;
    faults.reset_sets_err = true;
    pc_host::set_ide_faults(faults);
    EXPECT_EQ(atapi::soft_reset(TIMEOUT_MS), atapi::RESULT_OK);
    EXPECT_EQ(alternate_status() & atapi::STATUS_ERR, atapi::STATUS_ERR);
}

TEST_F(EngineTest, IdentifyPacketDeviceReadsTheBlockWordByWord) {
    record().command = atapi::ATA_IDENTIFY_PACKET_DEVICE;
    record().timeout = TIMEOUT_MS;
    record().elapsed = 777;
    record().bytes_in = 5;
    pc_host::start_port_recording();
    EXPECT_EQ(atapi::issue_command(record()), atapi::RESULT_OK);
    EXPECT_EQ(count_of(port_access_kind::in16), 256u);
    EXPECT_EQ(count_of(port_access_kind::in16_string), 0u);
    EXPECT_EQ(count_of(port_access_kind::in32_string), 0u);
    EXPECT_EQ(record().bytes_in, 0u);
    EXPECT_EQ(record().bytes_out, 0u);
    EXPECT_EQ(record().elapsed, 777u);
    EXPECT_EQ(buffer()[0], 0xC0);
    EXPECT_EQ(buffer()[1], 0x85);
    // Word 27 on: the model name, two characters a word, the first high.
    EXPECT_EQ(buffer()[54], 'O');
    EXPECT_EQ(buffer()[55], 'T');
    EXPECT_EQ(buffer()[512], SENTINEL);
    expect_drive_idle();
}

TEST_F(EngineTest, TaskFileErrorGivesErrorAndStatus) {
    record().command = 0xEC;  // IDENTIFY DEVICE: a packet device aborts it
    record().timeout = TIMEOUT_MS;
    EXPECT_EQ(atapi::issue_command(record()), 0x0441);
}

// ---------------------------------------------------------------- packet

TEST_F(EngineTest, CompletionFirstMovesNoDataAndSetsElapsed) {
    record().elapsed = 0xFFFFFFFF;
    record().bytes_in = 9;
    record().bytes_out = 9;
    EXPECT_EQ(test_unit(), atapi::RESULT_OK);
    EXPECT_EQ(record().bytes_in, 0u);
    EXPECT_EQ(record().bytes_out, 0u);
    EXPECT_LT(record().elapsed, TIMEOUT_MS);
}

// Every read of the virtual clock moves it on, so a command of thirteen
// phases spends some 26 ms between its packet and its completion. The
// phase waits re-mark only their own mark: elapsed still counts from the
// packet.
TEST_F(EngineTest, ElapsedCountsFromThePacketOverEveryPhase) {
    record().cylinder = 2048;
    set_read_packet(0, 12);
    record().timeout = TIMEOUT_MS;
    EXPECT_EQ(atapi::issue_command(record()), atapi::RESULT_OK);
    EXPECT_EQ(record().bytes_in, 12u * 2048);
    EXPECT_GE(record().elapsed, 20u);
    EXPECT_LT(record().elapsed, 100u);
}

TEST_F(EngineTest, ErrAtCompletionGivesErrorTimes256PlusStatus) {
    pc_host::set_cdrom_medium(false);
    EXPECT_EQ(test_unit(), 0x2051);  // NOT READY in the sense key bits
}

struct block_case {
    const char* what;
    uint8_t allocation;
    bool odd_fault;
    uint16_t flags;
    uint32_t bytes_in;
    uint16_t words;
    uint8_t last_byte;
};

// A block of an odd byte count moves its last, partly filled word too: the
// drive keeps DRQ until it has gone, so the next command works.
TEST_F(EngineTest, DataInBlocksMoveEveryWordTheDriveHolds) {
    const block_case cases[] = {
        {"36 bytes", 36, false, 0, 36, 18, ' '},
        {"37 bytes", 37, true, 0, 37, 19, 'Z'},
        {"5 bytes", 5, false, 0, 5, 3, 36 - 5},
        {"37 bytes, word input", 37, true, atapi::WORD_INPUT, 37, 19, 'Z'},
        {"36 bytes, word input", 36, false, atapi::WORD_INPUT, 36, 18, ' '},
    };
    for (const block_case& c : cases) {
        SCOPED_TRACE(c.what);
        fill_buffer(SENTINEL);
        pc_host::ide_faults faults;
        faults.odd_byte_count = c.odd_fault;
        pc_host::set_ide_faults(faults);
        record().flags = c.flags;
        pc_host::start_port_recording();
        EXPECT_EQ(run_packet({0x12, 0, 0, 0, c.allocation}), atapi::RESULT_OK);
        if (c.flags & atapi::WORD_INPUT) {
            EXPECT_EQ(count_of(port_access_kind::in16), c.words);
        } else {
            // Pairs of words as doublewords, an odd last word on its own.
            const auto& a = pc_host::recorded_port_accesses();
            std::vector<pc_host::port_access> strings;
            std::copy_if(a.begin(), a.end(), std::back_inserter(strings),
                         [](const pc_host::port_access& x) {
                             return x.kind == port_access_kind::in32_string ||
                                    x.kind == port_access_kind::in16_string;
                         });
            ASSERT_EQ(strings.size(), c.words % 2 == 0 ? 1u : 2u);
            EXPECT_EQ(strings[0].kind, port_access_kind::in32_string);
            EXPECT_EQ(strings[0].value, c.words / 2);
            if (c.words % 2 != 0) {
                EXPECT_EQ(strings[1].kind, port_access_kind::in16_string);
                EXPECT_EQ(strings[1].value, 1u);
            }
            EXPECT_EQ(count_of(port_access_kind::in16), 0u);
        }
        pc_host::stop_port_recording();
        EXPECT_EQ(record().bytes_in, c.bytes_in);
        EXPECT_EQ(buffer()[0], 0x05);
        EXPECT_EQ(buffer()[c.bytes_in - 1], c.last_byte);
        if (c.bytes_in % 2 == 1) {
            EXPECT_EQ(buffer()[c.bytes_in], 0) << "the pad byte of the last word";
        }
        EXPECT_EQ(buffer()[2 * c.words], SENTINEL) << "nothing past the last word";
        record().flags = 0;
        expect_drive_idle();
    }
}

struct two_block_case {
    uint16_t flags;
    uint32_t first_lba_at_start;  // the sector whose bytes lie at data_in
    size_t filled;                // bytes of the buffer written
};

TEST_F(EngineTest, TwoBlocksAppendOrRewind) {
    constexpr uint32_t LBA = 3;
    const two_block_case cases[] = {
        {0, LBA, 4096},
        {atapi::REWIND_IN, LBA + 1, 2048},
    };
    for (const two_block_case& c : cases) {
        SCOPED_TRACE(c.flags);
        fill_buffer(SENTINEL);
        record().flags = c.flags;
        record().cylinder = 2048;
        set_read_packet(LBA, 2);
        record().timeout = TIMEOUT_MS;
        EXPECT_EQ(atapi::issue_command(record()), atapi::RESULT_OK);
        EXPECT_EQ(record().bytes_in, 4096u);
        bool same = true;
        for (size_t i = 0; i < c.filled; ++i) {
            const uint32_t lba = c.first_lba_at_start + static_cast<uint32_t>(i / 2048);
            same = same && buffer()[i] == pc_host::cdrom_sector_byte(lba, i % 2048);
        }
        EXPECT_TRUE(same);
        EXPECT_EQ(buffer()[c.filled], SENTINEL);
    }
}

TEST_F(EngineTest, BlocksKeepToTheByteCountLimit) {
    record().cylinder = 15;  // an odd limit is rounded down by the drive
    EXPECT_EQ(run_packet({0x12, 0, 0, 0, 36}), atapi::RESULT_OK);
    EXPECT_EQ(record().bytes_in, 36u);
    EXPECT_EQ(buffer()[8], 'T');
    EXPECT_EQ(buffer()[35], ' ');
}

struct fault_case {
    const char* what;
    pc_host::ide_faults faults;
    uint8_t command;
    uint16_t result;
    std::vector<uint8_t> packet = {0x00};
};

pc_host::ide_faults busy_stuck() {
    return only(&pc_host::ide_faults::busy_stuck);
}
pc_host::ide_faults drq_never() {
    return only(&pc_host::ide_faults::drq_never);
}
pc_host::ide_faults unknown_phase() {
    return only(&pc_host::ide_faults::unknown_phase);
}
pc_host::ide_faults zero_byte_count() {
    return only(&pc_host::ide_faults::zero_byte_count);
}

TEST_F(EngineTest, FaultsEndInTheirTimeouts) {
    const fault_case cases[] = {
        {"no DRQ for the packet", drq_never(), atapi::ATA_PACKET, atapi::ERR_DRQ_TIMEOUT},
        {"no DRQ for IDENTIFY", drq_never(), atapi::ATA_IDENTIFY_PACKET_DEVICE,
         atapi::ERR_DRQ_TIMEOUT},
        {"DRQ with CoD after the packet", unknown_phase(), atapi::ATA_PACKET,
         atapi::ERR_PHASE_TIMEOUT},
        {"BSY stuck, task file", busy_stuck(), atapi::ATA_IDENTIFY_PACKET_DEVICE,
         atapi::ERR_BUSY_TIMEOUT},
        {"BSY stuck, packet", busy_stuck(), atapi::ATA_PACKET, atapi::ERR_DRQ_TIMEOUT},
        // Without a count to move the engine would go round that phase for ever.
        {"data-in block of no bytes",
         zero_byte_count(),
         atapi::ATA_PACKET,
         atapi::ERR_PHASE_TIMEOUT,
         {0x12, 0, 0, 0, 36}},
    };
    for (const fault_case& c : cases) {
        SCOPED_TRACE(c.what);
        pc_host::set_ide_faults({});
        atapi::open_channel(DRIVE_SELECTOR);
        EXPECT_EQ(atapi::reset_device(), atapi::RESULT_OK);
        pc_host::set_ide_faults(c.faults);
        record().command = c.command;
        set_packet(c.packet);
        record().timeout = TIMEOUT_MS;
        uint16_t result = 0;
        const uint32_t spent = virtual_ms_of([&] { result = atapi::issue_command(record()); });
        EXPECT_EQ(result, c.result);
        EXPECT_GE(spent, TIMEOUT_MS);
        EXPECT_LT(spent, 2 * TIMEOUT_MS);
    }
}

// The waits measure on the running count, so a time-out of a minute or more
// is kept whole; only one past LONGEST_TIME_LIMIT_MS (about 24.8 days, far
// enough below the count's wrap at 2^32 ms) is cut to it. The clock steps
// in large strides for the longest, as a DOS PC's 55 ms tick would be to a
// short one.
TEST_F(EngineTest, LongTimeoutsAreKeptWholeUpToTheLongestLimit) {
    struct long_timeout_case {
        const char* what;
        pc_host::ide_faults faults;
        uint8_t command;
        uint32_t timeout;
        uint32_t step_ms;
        uint32_t limit_kept;
        uint16_t result;
    };
    const long_timeout_case cases[] = {
        {"BSY stuck, just above the old cut", busy_stuck(), atapi::ATA_IDENTIFY_PACKET_DEVICE,
         59500, CLOCK_STEP_MS, 59500, atapi::ERR_BUSY_TIMEOUT},
        {"BSY stuck, one minute", busy_stuck(), atapi::ATA_IDENTIFY_PACKET_DEVICE, 60000,
         CLOCK_STEP_MS, 60000, atapi::ERR_BUSY_TIMEOUT},
        {"no phase, two minutes", unknown_phase(), atapi::ATA_PACKET, 120000, CLOCK_STEP_MS, 120000,
         atapi::ERR_PHASE_TIMEOUT},
        {"BSY stuck, three days", busy_stuck(), atapi::ATA_IDENTIFY_PACKET_DEVICE, 259200000,
         100000, 259200000, atapi::ERR_BUSY_TIMEOUT},
        {"BSY stuck, largest", busy_stuck(), atapi::ATA_IDENTIFY_PACKET_DEVICE, 0xFFFFFFFF, 1000000,
         atapi::LONGEST_TIME_LIMIT_MS, atapi::ERR_BUSY_TIMEOUT},
    };
    for (const long_timeout_case& c : cases) {
        SCOPED_TRACE(c.what);
        pc_host::set_virtual_clock(CLOCK_STEP_MS);
        pc_host::set_ide_faults({});
        EXPECT_EQ(atapi::reset_device(), atapi::RESULT_OK);
        pc_host::set_ide_faults(c.faults);
        record().command = c.command;
        set_packet({0x00});
        record().timeout = c.timeout;
        pc_host::set_virtual_clock(c.step_ms);
        uint16_t result = 0;
        const uint32_t spent = virtual_ms_of([&] { result = atapi::issue_command(record()); });
        EXPECT_EQ(result, c.result);
        EXPECT_GT(spent, c.limit_kept);
        EXPECT_LE(spent, c.limit_kept + 10 * c.step_ms);
        EXPECT_EQ(record().timeout, c.timeout) << "the record keeps what the caller asked";
    }
}

TEST_F(EngineTest, ResetOfADriveThatStaysBusyTimesOut) {
    pc_host::set_ide_faults(busy_stuck());
    uint16_t result = 0;
    const uint32_t spent = virtual_ms_of([&] { result = atapi::reset_device(); });
    EXPECT_EQ(result, atapi::ERR_BUSY_TIMEOUT);
    EXPECT_GE(spent, atapi::RESET_TIMEOUT_MS);
}

TEST_F(EngineTest, PhaseTimeoutKeepsWhatWasStoredBefore) {
    record().elapsed = 5;
    pc_host::set_ide_faults(unknown_phase());
    EXPECT_EQ(run_packet({0x12, 0, 0, 0, 36}), atapi::ERR_PHASE_TIMEOUT);
    EXPECT_EQ(record().bytes_in, 0u);
    EXPECT_EQ(record().elapsed, 5u);
}

// ---------------------------------------------------------------- bounds

TEST_F(EngineTest, OversizedBlockFillsTheBufferAndIsReported) {
    pc_host::ide_faults faults;
    faults.oversized_block = true;
    pc_host::set_ide_faults(faults);
    EXPECT_EQ(run_packet({0x12, 0, 0, 0, 36}), atapi::ERR_DATA_OVERRUN);
    EXPECT_EQ(record().bytes_in, pc_host::OVERSIZED_BLOCK_BYTES);
    EXPECT_EQ(buffer()[0], 0x05);
    EXPECT_EQ(buffer()[8], 'T');
    EXPECT_EQ(buffer()[atapi::DATA_BUFFER_SIZE - 1], 0) << "the drive's fill, up to the end";
    pc_host::set_ide_faults({});
    expect_drive_idle();
}

TEST_F(EngineTest, OversizedBlockWithRewindIsReportedToo) {
    pc_host::ide_faults faults;
    faults.oversized_block = true;
    pc_host::set_ide_faults(faults);
    record().flags = atapi::REWIND_IN;
    EXPECT_EQ(run_packet({0x12, 0, 0, 0, 36}), atapi::ERR_DATA_OVERRUN);
    pc_host::set_ide_faults({});
    record().flags = 0;
    expect_drive_idle();
}

TEST_F(EngineTest, BlockNearTheEndStoresWhatFits) {
    uint8_t* const end = buffer() + atapi::DATA_BUFFER_SIZE;
    record().data_in = end - 10;
    set_read_packet(7, 1);
    record().timeout = TIMEOUT_MS;
    EXPECT_EQ(atapi::issue_command(record()), atapi::ERR_DATA_OVERRUN);
    EXPECT_EQ(record().bytes_in, 2048u);
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(end[-10 + static_cast<int>(i)], pc_host::cdrom_sector_byte(7, i));
    }
    EXPECT_EQ(end[-11], SENTINEL);
    record().data_in = buffer();
    expect_drive_idle();
}

TEST_F(EngineTest, OddBlockThatJustFitsKeepsItsPadOutOfBounds) {
    pc_host::ide_faults faults;
    faults.odd_byte_count = true;
    pc_host::set_ide_faults(faults);
    uint8_t* const end = buffer() + atapi::DATA_BUFFER_SIZE;
    record().data_in = end - 37;
    EXPECT_EQ(run_packet({0x12, 0, 0, 0, 37}), atapi::RESULT_OK);
    EXPECT_EQ(record().bytes_in, 37u);
    EXPECT_EQ(end[-37], 0x05);
    EXPECT_EQ(end[-1], 'Z');
    EXPECT_EQ(end[-38], SENTINEL);
    record().data_in = buffer();
}

// An area outside the data buffer holds what its length says, no more: the
// rest of the block is read and dropped, never stored past the area.
TEST_F(EngineTest, AreaOutsideTheBufferHoldsItsOwnLengthOnly) {
    std::array<uint8_t, 40> area{};
    area.fill(SENTINEL);
    record().data_in = area.data();
    record().data_in_length = 10;
    EXPECT_EQ(run_packet({0x12, 0, 0, 0, 36}), atapi::ERR_DATA_OVERRUN);
    EXPECT_EQ(record().bytes_in, 36u);
    EXPECT_EQ(area[0], 0x05);  // the device type of the INQUIRY reply
    for (size_t i = 10; i < area.size(); ++i) {
        EXPECT_EQ(area[i], SENTINEL) << "byte " << i;
    }
    record().data_in_length = 36;
    area.fill(SENTINEL);
    EXPECT_EQ(run_packet({0x12, 0, 0, 0, 36}), atapi::RESULT_OK);
    EXPECT_EQ(area[8], 'T');   // the vendor, "TORV"
    EXPECT_EQ(area[16], 'Z');  // the product, "ZK CD-ROM"
    EXPECT_EQ(area[36], SENTINEL);
    record().data_in = buffer();
    record().data_in_length = atapi::DATA_BUFFER_SIZE;
    expect_drive_idle();
}

// A null data area has no room at all: every block is read and dropped (or
// sent as zeros), the command still runs to its end, and nothing is stored.
TEST_F(EngineTest, NullDataAreasStoreNothingAndRunTheCommandToItsEnd) {
    record().data_in = nullptr;
    EXPECT_EQ(run_packet({0x12, 0, 0, 0, 36}), atapi::ERR_DATA_OVERRUN);
    EXPECT_EQ(record().bytes_in, 36u);
    expect_drive_idle();
    EXPECT_EQ(buffer()[0], SENTINEL);

    record().data_out = nullptr;
    set_mode_select_packet(10);
    record().timeout = TIMEOUT_MS;
    EXPECT_EQ(atapi::issue_command(record()), atapi::ERR_DATA_OVERRUN);
    EXPECT_EQ(pc_host::cdrom_data_out(), std::vector<uint8_t>(10, 0));
    expect_drive_idle();
    record().data_in = buffer();
    record().data_out = buffer();
}

struct data_out_case {
    const char* what;
    uint16_t length;
    size_t room;  // bytes of the data area before the buffer's end
    uint16_t result;
};

TEST_F(EngineTest, DataOutSendsTheAnnouncedBytesWithinTheBound) {
    const data_out_case cases[] = {
        {"even", 100, atapi::DATA_BUFFER_SIZE, atapi::RESULT_OK},
        {"odd", 37, atapi::DATA_BUFFER_SIZE, atapi::RESULT_OK},
        {"past the end", 100, 40, atapi::ERR_DATA_OVERRUN},
        {"odd, past the end", 37, 11, atapi::ERR_DATA_OVERRUN},
    };
    for (const data_out_case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t* const source = buffer() + atapi::DATA_BUFFER_SIZE - c.room;
        for (size_t i = 0; i < std::min<size_t>(c.room, c.length); ++i) {
            source[i] = static_cast<uint8_t>(i + 1);
        }
        record().data_out = source;
        record().cylinder = 16;  // several blocks
        set_mode_select_packet(c.length);
        record().timeout = TIMEOUT_MS;
        EXPECT_EQ(atapi::issue_command(record()), c.result);
        EXPECT_EQ(record().bytes_out, c.length);
        const std::vector<uint8_t>& received = pc_host::cdrom_data_out();
        ASSERT_EQ(received.size(), c.length);
        for (size_t i = 0; i < received.size(); ++i) {
            const uint8_t expected = i < c.room ? static_cast<uint8_t>(i + 1) : 0;
            EXPECT_EQ(received[i], expected) << "byte " << i;
        }
        record().data_out = buffer();
        record().cylinder = atapi::DEFAULT_BYTE_COUNT_LIMIT;
        expect_drive_idle();
    }
}

// ------------------------------------------------------------------ waits

// Each wait hands back the Status that ended it, the one a caller would
// otherwise read again: the register values forced here stay until the
// next command.
struct wait_case {
    const char* what;
    uint8_t status;
    uint8_t reason;
    atapi::status_wait drq;
    atapi::status_wait not_busy;
    atapi::phase_wait phase;
};

TEST_F(EngineTest, WaitsHandBackTheStatusThatEndedThem) {
    using atapi::phase_wait_of;
    using atapi::status_in_time;
    using atapi::status_timed_out;
    const wait_case cases[] = {
        {"data in", 0x58, atapi::REASON_IO, status_in_time(0x58), status_in_time(0x58),
         phase_wait_of(atapi::PHASE_DATA_IN, 0x58)},
        // ERR ends every wait at once; the Status tells the DRQ wait's
        // caller that DRQ did not come.
        {"ended with ERR", 0x51, atapi::REASON_IO | atapi::REASON_COD, status_in_time(0x51),
         status_in_time(0x51), phase_wait_of(atapi::PHASE_COMPLETE, 0x51)},
        {"busy for ever", 0xD0, 0, status_timed_out(0xD0), status_timed_out(0xD0),
         phase_wait_of(atapi::PHASE_TIMED_OUT, 0xD0)},
    };
    atapi::set_time_limit(TIMEOUT_MS);
    for (const wait_case& c : cases) {
        SCOPED_TRACE(c.what);
        pc_host::force_cdrom_registers(
            {c.status, c.status, 0x20, c.reason, 0x00, 0x00, 0x00, 0x00});
        EXPECT_EQ(atapi::wait_drq(), c.drq);
        EXPECT_EQ(atapi::wait_not_busy(), c.not_busy);
        EXPECT_EQ(atapi::wait_phase(), c.phase);
    }
}

}  // namespace
}  // namespace atapi_test
