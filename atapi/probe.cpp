// The probe of one IDE position, from the device operations of the library.
#include "atapi/probe.h"

#include "atapi/channel.h"
#include "atapi/engine.h"

namespace atapi {

namespace {

// So that no byte of an earlier position's reply shows in this one.
void clear_reply_area() {
    uint8_t* reply = command_record().data_in;
    for (unsigned i = 0; i < INQUIRY_DECODED_BYTES; ++i) {
        reply[i] = 0;
    }
}

// An ATA disk aborts IDENTIFY PACKET DEVICE at once, where an INQUIRY would
// be the packet it cannot take. Any other outcome (the block, a device not
// ready yet, a time-out) leaves the question to the rest of the probe.
bool identify_is_aborted() {
    ata_command& record = command_record();
    record.command = ATA_IDENTIFY_PACKET_DEVICE;
    record.timeout = PROBE_TIMEOUT_MS;
    const uint16_t result = issue_command(record);
    record.command = ATA_PACKET;
    return result != RESULT_OK && !is_library_failure(result);
}

// The device selected: FLOATING_STATUS when nothing drives the bus.
bool is_floating(position_probe& probe) {
    probe.floating_status = select_device();
    probe.floating = probe.floating_status == FLOATING_STATUS;
    return probe.floating;
}

}  // namespace

position_probe probe_position(uint8_t selector, probe_start start) {
    position_probe probe{};
    probe.selector = selector;
    open_channel(selector);
    probe.ports = channel_registers();
    if (is_floating(probe)) {
        return probe;
    }
    if (start == probe_start::identify) {
        probe.identify_aborted = identify_is_aborted();
        // IDENTIFY left its own Drive/Head value: selecting the device again
        // shows the registers as the signature check expects them.
        if (probe.identify_aborted || is_floating(probe)) {
            return probe;
        }
    }
    probe.signature = check_atapi_signature() == SIGNATURE_PRESENT;
    if (!probe.signature) {
        reset_device();
        probe.signature = check_atapi_signature() == SIGNATURE_PRESENT;
    }
    clear_reply_area();
    probe.inquiry.allocation_length = INQUIRY_STANDARD_LENGTH;
    probe.inquiry_result = inquiry(probe.inquiry, PROBE_TIMEOUT_MS);
    if (device_answers(probe)) {
        probe.unit_tested = true;
        probe.unit_result = test_unit_ready(PROBE_TIMEOUT_MS);
    }
    return probe;
}

bool device_answers(const position_probe& probe) {
    return probe.signature ||
           (probe.inquiry_result == RESULT_OK && !probe.floating && !probe.identify_aborted);
}

bool holds_cdrom(const position_probe& probe) {
    if (probe.floating || probe.identify_aborted) {
        return false;
    }
    if (probe.inquiry_result == RESULT_OK) {
        return probe.inquiry.device_type == DEVICE_TYPE_CDROM;
    }
    return probe.signature;
}

}  // namespace atapi
