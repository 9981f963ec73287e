// Probing one IDE position with the atapi library.
#include "zkprobe/probe.h"

#include "atapi/atapi.h"

namespace zkprobe {

namespace {

// So that no byte of an earlier position's reply shows in this one.
void clear_reply_area() {
    uint8_t* reply = atapi::command_record().data_in;
    for (unsigned i = 0; i < atapi::INQUIRY_DECODED_BYTES; ++i) {
        reply[i] = 0;
    }
}

}  // namespace

position_report probe_position(uint8_t selector) {
    position_report report{};
    report.selector = selector;
    atapi::open_channel(selector);
    report.ports = atapi::channel_registers();
    report.floating_status = atapi::select_device();
    if (report.floating_status == atapi::FLOATING_STATUS) {
        report.floating = true;
        return report;
    }
    report.signature = atapi::check_atapi_signature() == atapi::SIGNATURE_PRESENT;
    if (!report.signature) {
        atapi::reset_device();
        report.signature = atapi::check_atapi_signature() == atapi::SIGNATURE_PRESENT;
    }
    clear_reply_area();
    report.inquiry.allocation_length = atapi::INQUIRY_STANDARD_LENGTH;
    report.inquiry_result = atapi::inquiry(report.inquiry, PROBE_TIMEOUT_MS);
    if (device_answers(report)) {
        report.unit_tested = true;
        report.unit_result = atapi::test_unit_ready(PROBE_TIMEOUT_MS);
    }
    return report;
}

bool device_answers(const position_report& report) {
    return report.signature || report.inquiry_result == atapi::RESULT_OK;
}

bool holds_cdrom(const position_report& report) {
    if (report.inquiry_result == atapi::RESULT_OK) {
        return report.inquiry.device_type == atapi::DEVICE_TYPE_CDROM;
    }
    return report.signature;
}

}  // namespace zkprobe
