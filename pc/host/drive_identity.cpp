// What the emulated CD-ROM drive says of itself: its vendor, product and
// revision (set by ide.cpp), as INQUIRY's standard data and as the model
// name in IDENTIFY PACKET DEVICE's block.
#include <cstddef>
#include <string>

#include "pc/host/ide.h"
#include "pc/host/ide_model.h"
#include "pc/host/packet_model.h"

namespace pc_host::detail {

namespace {

// Standard INQUIRY data.
constexpr uint8_t DEVICE_TYPE_CDROM = 0x05;
constexpr uint8_t REMOVABLE_BIT = 0x80;
constexpr uint8_t ANSI_VERSION = 0x00;
constexpr uint8_t RESPONSE_FORMAT = 0x21;  // ATAPI version 2, format 1
struct [[gnu::packed]] standard_inquiry {
    uint8_t device_type = DEVICE_TYPE_CDROM;
    uint8_t removable = REMOVABLE_BIT;
    uint8_t versions = ANSI_VERSION;
    uint8_t response_format = RESPONSE_FORMAT;
    uint8_t additional_length = 0;  // the bytes after this one
    uint8_t reserved[3] = {};
    char vendor[8] = {};
    char product[16] = {};
    char revision[4] = {};
};
static_assert(offsetof(standard_inquiry, additional_length) == 4);
static_assert(offsetof(standard_inquiry, vendor) == 8);
static_assert(offsetof(standard_inquiry, product) == 16);
static_assert(offsetof(standard_inquiry, revision) == 32);
static_assert(sizeof(standard_inquiry) == 36);
// The odd byte count fault's reply: one vendor-specific byte more.
constexpr uint8_t VENDOR_SPECIFIC_BYTE = 'Z';

// IDENTIFY PACKET DEVICE words.
constexpr size_t IDENTIFY_WORDS = 256;
constexpr uint16_t IDENTIFY_CONFIGURATION = 0x85C0;  // ATAPI, CD-ROM, removable, 12-byte packets
constexpr size_t IDENTIFY_MODEL_WORD = 27;
constexpr size_t IDENTIFY_MODEL_WORDS = 20;
constexpr unsigned BYTE_BITS = 8;
constexpr uint16_t LOW_BYTE = 0x00FF;

std::string vendor = DEFAULT_CDROM_VENDOR;
std::string product = DEFAULT_CDROM_PRODUCT;
std::string revision = DEFAULT_CDROM_REVISION;

// A text field padded with blanks.
template <size_t size>
void put_text(char (&field)[size], const std::string& text) {
    for (size_t i = 0; i < size; ++i) {
        field[i] = i < text.size() ? text[i] : ' ';
    }
}

}  // namespace

void set_drive_identity(const std::string& new_vendor, const std::string& new_product,
                        const std::string& new_revision) {
    vendor = new_vendor;
    product = new_product;
    revision = new_revision;
}

std::vector<uint8_t> inquiry_data(bool odd) {
    standard_inquiry inquiry;
    put_text(inquiry.vendor, vendor);
    put_text(inquiry.product, product);
    put_text(inquiry.revision, revision);
    const size_t length = sizeof inquiry + (odd ? 1 : 0);
    inquiry.additional_length =
        static_cast<uint8_t>(length - (offsetof(standard_inquiry, additional_length) + 1));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&inquiry);
    std::vector<uint8_t> reply(bytes, bytes + sizeof inquiry);
    if (odd) {
        reply.push_back(VENDOR_SPECIFIC_BYTE);
    }
    return reply;
}

std::vector<uint8_t> identify_block() {
    std::vector<uint8_t> block(2 * IDENTIFY_WORDS, 0);
    block[0] = IDENTIFY_CONFIGURATION & LOW_BYTE;
    block[1] = IDENTIFY_CONFIGURATION >> BYTE_BITS;
    // The model name: ATA strings hold two characters per word, the first
    // in the high byte.
    std::string model = vendor + " " + product;
    model.resize(2 * IDENTIFY_MODEL_WORDS, ' ');
    for (size_t i = 0; i < model.size(); i += 2) {
        const size_t at = 2 * IDENTIFY_MODEL_WORD + i;
        block[at] = static_cast<uint8_t>(model[i + 1]);
        block[at + 1] = static_cast<uint8_t>(model[i]);
    }
    return block;
}

}  // namespace pc_host::detail
