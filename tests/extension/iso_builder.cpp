// Discs laid out by hand.
#include "tests/extension/iso_builder.h"

#include <algorithm>
#include <cstring>

namespace extension_test {

namespace {

constexpr size_t SECTOR = 2048;
constexpr size_t RECORD_FIXED = 33;  // the record up to its identifier

void both_orders32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = uint8_t(value >> (8 * i));
        at[7 - i] = uint8_t(value >> (8 * i));
    }
}

void both_orders16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

}  // namespace

std::vector<uint8_t> record_bytes(const iso_record& record) {
    size_t length = RECORD_FIXED + record.id.size();
    length += length % 2;  // a padding byte after an even-length identifier
    std::vector<uint8_t> bytes(length, 0);
    bytes[0] = uint8_t(length);
    bytes[1] = record.ear;
    both_orders32(&bytes[2], record.extent);
    both_orders32(&bytes[10], record.size);
    bytes[18] = 96;  // 1996-03-05 10:00:00
    bytes[19] = 3;
    bytes[20] = 5;
    bytes[21] = 10;
    bytes[25] = record.flags;
    bytes[26] = record.unit;
    bytes[27] = record.gap;
    both_orders16(&bytes[28], 1);
    bytes[32] = uint8_t(record.id.size());
    std::memcpy(&bytes[33], record.id.data(), record.id.size());
    return bytes;
}

void iso_builder::put(size_t at, const uint8_t* bytes, size_t count) {
    if (image_.size() < at + count) {
        image_.resize(at + count, 0);
    }
    std::memcpy(image_.data() + at, bytes, count);
}

void iso_builder::descriptor(uint32_t sector, uint8_t type) {
    uint8_t bytes[SECTOR] = {};
    bytes[0] = type;
    std::memcpy(bytes + 1, "CD001", 5);
    bytes[6] = 1;
    put(size_t(sector) * SECTOR, bytes, SECTOR);
}

void iso_builder::primary(uint32_t sector, uint32_t volume_blocks, const iso_record& root) {
    descriptor(sector, 1);
    uint8_t fields[SECTOR];
    std::memcpy(fields, image_.data() + size_t(sector) * SECTOR, SECTOR);
    std::memset(fields + 40, ' ', 32);
    std::memcpy(fields + 40, "HAND_MADE", 9);
    both_orders32(fields + 80, volume_blocks);
    both_orders16(fields + 128, block_size_);
    std::vector<uint8_t> root_bytes = record_bytes(root);
    std::memcpy(fields + 156, root_bytes.data(), 34);
    put(size_t(sector) * SECTOR, fields, SECTOR);
}

void iso_builder::folder(uint32_t block, uint32_t size, uint32_t parent_block,
                         const std::vector<iso_record>& entries, uint8_t ear) {
    std::vector<iso_record> records = {
        {std::string(1, '\0'), block - ear, size, RECORD_FOLDER, ear},
        {std::string(1, '\1'), parent_block, SECTOR, RECORD_FOLDER}};
    records.insert(records.end(), entries.begin(), entries.end());
    size_t at = size_t(block) * block_size_;
    for (const iso_record& record : records) {
        std::vector<uint8_t> bytes = record_bytes(record);
        // A record that would cross a sector starts the next one.
        if (at % SECTOR + bytes.size() > SECTOR) {
            at += SECTOR - at % SECTOR;
        }
        put(at, bytes.data(), bytes.size());
        at += bytes.size();
    }
}

void iso_builder::data(uint32_t block, const std::string& bytes) {
    put(size_t(block) * block_size_, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<uint8_t> iso_builder::image(uint32_t sectors) const {
    std::vector<uint8_t> bytes = image_;
    size_t whole = (bytes.size() + SECTOR - 1) / SECTOR;
    bytes.resize(std::max(whole, size_t(sectors)) * SECTOR, 0);
    return bytes;
}

}  // namespace extension_test
