// Packet commands to positions with nothing attached end with one of the
// library's failure codes or the abort of the device that answers for
// them, within the command's time-out.
#include "atapi/atapi.h"
#include "console/output.h"
#include "pc/bare/hardware.h"
#include "pc/bare/kernel.h"
#include "tests/bare/checks.h"
#include "tests/bare/library_setup.h"
#include "tests/bare/raw_ide.h"
#include "tests/bare/report.h"

namespace bare_tests {

namespace {

constexpr uint32_t TIMEOUT_MS = 400;

// What an empty position is on QEMU's pc machine, and how a packet command
// there ends.
struct empty_position {
    const char* kind;
    uint16_t result;
    bool waits;  // the result comes only when the time-out has passed
};

// Nothing on the channel, or the absent slave beside a master: every
// register reads 00h, no DRDY and no signature byte.
constexpr empty_position ABSENT = {"absent device (reads 00h)", atapi::ERR_NOT_READY, false};
// An absent master beside a slave answers with DRDY and aborts every
// command (Error 04h, Status 41h): DRQ for the packet never comes, and its
// ERR ends the library's wait at once with that answer.
constexpr uint16_t ABORTED = 0x0441;
constexpr empty_position PHANTOM = {"phantom master beside the slave", ABORTED, false};
// No controller at the third channel's ports: they float at FFh, which shows
// DRQ and DRDY but never one of the three phases.
constexpr empty_position FLOATING = {"no controller (reads FFh)", atapi::ERR_PHASE_TIMEOUT, true};

const empty_position& position_kind(unsigned selector, const machine_setup& setup) {
    if (!has_irq_line(channel_of(selector))) {
        return FLOATING;
    }
    const bool drive_on_channel =
        setup.drive_selector != NO_DRIVE && (drive_selector(setup) >> 1) == (selector >> 1);
    if (drive_on_channel && device_of(selector) == 0) {
        return PHANTOM;
    }
    return ABSENT;
}

}  // namespace

void check_timeouts(const machine_setup& setup) {
    console::print_format("\n== time-outs: test_unit_ready(%u ms) on the empty positions\n",
                          TIMEOUT_MS);
    for (unsigned selector = 0; selector < POSITION_COUNT; ++selector) {
        if (static_cast<int>(selector) == setup.drive_selector) {
            continue;
        }
        const empty_position& kind = position_kind(selector, setup);
        console::print_format("selector %u, %s:\n", selector, kind.kind);
        // The library's first look at Status comes before it selects the
        // device, so the position is selected by hand first.
        select_device(channel_of(selector), device_of(selector));
        atapi::open_channel(static_cast<uint8_t>(selector));
        const uint32_t start = pc_bare::uptime_ms();
        expect_equal(atapi::test_unit_ready(TIMEOUT_MS), kind.result, "result");
        const uint32_t took = pc_bare::uptime_ms() - start;
        console::print_format("     after %u ms\n", took);
        expect(took <= TIMEOUT_MS + 2 * TICK_MS, "ends by the time-out (the clock moves in ticks)");
        if (kind.waits) {
            expect(took + TICK_MS >= TIMEOUT_MS, "not before the time-out");
        }
    }
}

}  // namespace bare_tests
