// Device operations on the bound channel: INQUIRY, TEST UNIT READY, the
// device reset and the ATAPI signature check.
#pragma once

#include <cstdint>

namespace atapi {

constexpr uint8_t SCSI_TEST_UNIT_READY = 0x00;
constexpr uint8_t SCSI_REQUEST_SENSE = 0x03;
constexpr uint8_t SCSI_INQUIRY = 0x12;

constexpr uint8_t INQUIRY_STANDARD_LENGTH = 36;
// The raw bytes the INQUIRY decode reads from the data area: 0 to 55.
constexpr unsigned INQUIRY_DECODED_BYTES = 56;
constexpr uint8_t DEVICE_TYPE_CDROM = 0x05;
constexpr uint32_t RESET_TIMEOUT_MS = 1000;

constexpr int16_t SIGNATURE_PRESENT = 0;
constexpr int16_t SIGNATURE_ABSENT = -1;

constexpr unsigned VENDOR_ID_SIZE = 9;         // 8 bytes and a zero
constexpr unsigned PRODUCT_ID_SIZE = 17;       // 16 bytes and a zero
constexpr unsigned PRODUCT_REVISION_SIZE = 5;  // 4 bytes and a zero
constexpr unsigned VENDOR_SPECIFIC_SIZE = 21;  // 20 bytes and a zero

// The request (first three fields) and the decoded standard INQUIRY data.
struct inquiry_data {
    uint8_t evpd;  // only bit 0 counts
    uint8_t page_code;
    uint8_t allocation_length;
    uint8_t device_type;                           // byte 0 bits 4-0
    uint8_t removable;                             // byte 1 bit 7
    uint8_t iso_version;                           // byte 2 bits 7-6
    uint8_t ecma_version;                          // byte 2 bits 5-3
    uint8_t ansi_version;                          // byte 2 bits 2-0
    uint8_t response_format;                       // byte 3 bits 3-0
    uint8_t additional_length;                     // byte 4
    char vendor_id[VENDOR_ID_SIZE];                // bytes 8-15
    char product_id[PRODUCT_ID_SIZE];              // bytes 16-31
    char product_revision[PRODUCT_REVISION_SIZE];  // bytes 32-35
    char vendor_specific[VENDOR_SPECIFIC_SIZE];    // bytes 36-55
    uint8_t* raw_data;                             // the record's data_in
    uint32_t bytes_received;                       // the record's bytes_in
};

// Each returns the result of issue_command unchanged.
uint16_t inquiry(inquiry_data& data, uint32_t timeout_ms);
uint16_t test_unit_ready(uint32_t timeout_ms);
uint16_t soft_reset(uint32_t timeout_ms);  // DEVICE RESET
uint16_t reset_device();                   // soft_reset with RESET_TIMEOUT_MS

// SIGNATURE_PRESENT when the registers show the ATAPI reset signature,
// SIGNATURE_ABSENT otherwise.
int16_t check_atapi_signature();

}  // namespace atapi
