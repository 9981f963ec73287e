// Looking at one of the six IDE positions for an ATAPI device: what answers
// there, whether it is a CD-ROM drive and whether its medium is ready. The
// driver's search for its drives and zkprobe's report both run it.
#pragma once

#include <cstdint>

#include "atapi/channel.h"  // the selectors of the six positions
#include "atapi/device.h"
#include "atapi/registers.h"

namespace atapi {

// The time limit of every command of a probe but the reset (which keeps
// RESET_TIMEOUT_MS): long enough for a drive that is still starting up.
constexpr uint32_t PROBE_TIMEOUT_MS = 2000;

// How a probe begins once a device drives the bus.
enum class probe_start : uint8_t {
    // Straight to the signature, the reset and INQUIRY: every position gets
    // the whole look (zkprobe reports each so).
    signature,
    // IDENTIFY PACKET DEVICE first: a device that aborts it (an ATA disk
    // does at once) is no packet device, and nothing more is sent to it.
    identify,
};

// What one position showed.
struct position_probe {
    uint8_t selector;
    register_map ports;  // of the channel probed, for a report
    bool floating;       // Status read 0xFF: nothing on the position; nothing more was tried
    uint8_t floating_status;
    bool identify_aborted;  // probe_start::identify only: no packet device; nothing more was tried
    bool signature;         // before or after the device reset
    uint16_t inquiry_result;  // RESULT_OK also where nothing was tried: ask device_answers
    inquiry_data inquiry;
    bool unit_tested;
    uint16_t unit_result;
};

// Binds the library to the position (the only open_channel of the probe),
// selects its device and, unless nothing drives the bus, checks the
// signature, resets the device when the signature is absent and checks
// again, reads INQUIRY (36 bytes) and, when a device answered, runs TEST
// UNIT READY. The library stays bound to the position.
position_probe probe_position(uint8_t selector, probe_start start);

// An ATAPI device answers: the signature shows or INQUIRY succeeded.
bool device_answers(const position_probe& probe);
// A CD-ROM drive: INQUIRY says so, or (INQUIRY failing) the signature shows.
bool holds_cdrom(const position_probe& probe);

}  // namespace atapi
