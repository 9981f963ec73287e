// INQUIRY, TEST UNIT READY and the device reset: each sets a few fields of
// the command record and runs it through the engine.
#include "atapi/device.h"

#include "atapi/channel.h"
#include "atapi/engine.h"
#include "atapi/engine_parts.h"

namespace atapi {

namespace {

// Packet bytes of INQUIRY.
constexpr size_t PACKET_OPERATION = 0;
constexpr size_t PACKET_EVPD = 1;
constexpr size_t PACKET_PAGE_CODE = 2;
constexpr size_t PACKET_ALLOCATION_LENGTH = 4;
constexpr uint8_t EVPD_BIT = 0x01;

// Where the fields lie in the standard INQUIRY data.
constexpr size_t RAW_DEVICE_TYPE = 0;
constexpr size_t RAW_REMOVABLE = 1;
constexpr size_t RAW_VERSIONS = 2;
constexpr size_t RAW_RESPONSE_FORMAT = 3;
constexpr size_t RAW_ADDITIONAL_LENGTH = 4;
constexpr size_t RAW_VENDOR_ID = 8;
constexpr size_t RAW_PRODUCT_ID = 16;
constexpr size_t RAW_PRODUCT_REVISION = 32;
constexpr size_t RAW_VENDOR_SPECIFIC = 36;
constexpr size_t RAW_DECODED_BYTES = INQUIRY_DECODED_BYTES;

constexpr uint8_t DEVICE_TYPE_BITS = 0x1F;
constexpr unsigned REMOVABLE_SHIFT = 7;
constexpr unsigned ISO_VERSION_SHIFT = 6;
constexpr uint8_t ECMA_VERSION_BITS = 0x38;
constexpr unsigned ECMA_VERSION_SHIFT = 3;
constexpr uint8_t ANSI_VERSION_BITS = 0x07;
constexpr uint8_t RESPONSE_FORMAT_BITS = 0x0F;

void clear_packet(ata_command& record) {
    for (uint8_t& byte : record.packet) {
        byte = 0;
    }
}

// Copies size - 1 raw bytes and ends the text with a zero byte.
void copy_text(char* text, unsigned size, const uint8_t* raw) {
    for (unsigned i = 0; i + 1 < size; ++i) {
        text[i] = static_cast<char>(raw[i]);
    }
    text[size - 1] = '\0';
}

// The bytes the decode reads, taken from the data area as far as it goes
// (a data_in placed near the end of the data buffer has fewer); the rest
// reads as zero.
void take_raw_bytes(uint8_t* raw, const ata_command& record) {
    const data_area area = data_area_from(record.data_in, record.data_in_length);
    const size_t room = static_cast<size_t>(area.limit - area.start);
    for (size_t i = 0; i < RAW_DECODED_BYTES; ++i) {
        raw[i] = i < room ? area.start[i] : 0;
    }
}

void decode_inquiry(inquiry_data& data, const uint8_t* raw) {
    data.device_type = raw[RAW_DEVICE_TYPE] & DEVICE_TYPE_BITS;
    data.removable = raw[RAW_REMOVABLE] >> REMOVABLE_SHIFT;
    data.iso_version = raw[RAW_VERSIONS] >> ISO_VERSION_SHIFT;
    data.ecma_version = (raw[RAW_VERSIONS] & ECMA_VERSION_BITS) >> ECMA_VERSION_SHIFT;
    data.ansi_version = raw[RAW_VERSIONS] & ANSI_VERSION_BITS;
    data.response_format = raw[RAW_RESPONSE_FORMAT] & RESPONSE_FORMAT_BITS;
    data.additional_length = raw[RAW_ADDITIONAL_LENGTH];
    copy_text(data.vendor_id, VENDOR_ID_SIZE, raw + RAW_VENDOR_ID);
    copy_text(data.product_id, PRODUCT_ID_SIZE, raw + RAW_PRODUCT_ID);
    copy_text(data.product_revision, PRODUCT_REVISION_SIZE, raw + RAW_PRODUCT_REVISION);
    copy_text(data.vendor_specific, VENDOR_SPECIFIC_SIZE, raw + RAW_VENDOR_SPECIFIC);
}

// Status and Drive/Head after a reset: no bit set, or only seek complete
// (Status) and the device bit (Drive/Head).
constexpr uint8_t NO_BITS = 0x00;

bool is_idle_status(uint8_t value) {
    return value == NO_BITS || value == STATUS_DSC;
}

bool is_reset_drive_head(uint8_t value) {
    return value == NO_BITS || value == DRIVE_HEAD_DEVICE_BIT;
}

}  // namespace

uint16_t inquiry(inquiry_data& data, uint32_t timeout_ms) {
    ata_command& record = command_record();
    clear_packet(record);
    record.packet[PACKET_OPERATION] = SCSI_INQUIRY;
    record.packet[PACKET_EVPD] = data.evpd & EVPD_BIT;
    record.packet[PACKET_PAGE_CODE] = data.page_code;
    record.packet[PACKET_ALLOCATION_LENGTH] = data.allocation_length;
    record.timeout = timeout_ms;

    const uint16_t result = issue_command(record);

    // Decoded whatever the result: bytes the device did not send are what
    // the data area held before.
    uint8_t raw[RAW_DECODED_BYTES];
    take_raw_bytes(raw, record);
    decode_inquiry(data, raw);
    data.raw_data = record.data_in;
    data.bytes_received = record.bytes_in;
    return result;
}

uint16_t test_unit_ready(uint32_t timeout_ms) {
    ata_command& record = command_record();
    clear_packet(record);
    record.packet[PACKET_OPERATION] = SCSI_TEST_UNIT_READY;
    record.timeout = timeout_ms;
    return issue_command(record);
}

uint16_t soft_reset(uint32_t timeout_ms) {
    ata_command& record = command_record();
    record.command = ATA_DEVICE_RESET;
    record.timeout = timeout_ms;
    record.flags = WAIT_DRDY;
    record.sector_count = 0;
    const uint16_t result = issue_command(record);
    record.flags = 0;
    record.command = ATA_PACKET;
    return result;
}

uint16_t reset_device() {
    return soft_reset(RESET_TIMEOUT_MS);
}

int16_t check_atapi_signature() {
    task_file_snapshot registers;
    read_task_file(registers);
    const bool present =
        is_idle_status(registers.status) && registers.alternate_status == registers.status &&
        is_reset_drive_head(registers.drive_head) &&
        registers.cylinder_high == SIGNATURE_CYLINDER_HIGH &&
        registers.cylinder_low == SIGNATURE_CYLINDER_LOW &&
        registers.sector_number == SIGNATURE_SECTOR_NUMBER &&
        registers.sector_count == SIGNATURE_SECTOR_COUNT && registers.error == SIGNATURE_ERROR;
    return present ? SIGNATURE_PRESENT : SIGNATURE_ABSENT;
}

}  // namespace atapi
