// Discs laid out by hand, byte by byte, for what xorriso never writes:
// logical blocks of 512 bytes, extended attribute records, interleaved
// files, descriptors in odd numbers, folders that loop or run to 4 GB.
// Only the fields the extension reads are filled in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace extension_test {

// A directory record as the builder writes it.
struct iso_record {
    std::string id;  // "\0" for ".", "\1" for "..", else "NAME.EXT;1"
    uint32_t extent;
    uint32_t size;
    uint8_t flags = 0;  // 2: a folder
    uint8_t ear = 0;    // blocks of extended attributes before the data
    uint8_t unit = 0;   // file unit size, 0: contiguous
    uint8_t gap = 0;    // interleave gap
};

constexpr uint8_t RECORD_FOLDER = 0x02;

class iso_builder {
  public:
    explicit iso_builder(uint16_t block_size = 2048) : block_size_(block_size) {}

    // A primary volume descriptor at the sector (normally 16).
    void primary(uint32_t sector, uint32_t volume_blocks, const iso_record& root);
    // Another descriptor of that type (2 supplementary, 255 terminator).
    void descriptor(uint32_t sector, uint8_t type);
    // A folder's records from logical block `block` on: ".", ".." and the
    // entries, packed into sectors as the standard packs them.
    void folder(uint32_t block, uint32_t size, uint32_t parent_block,
                const std::vector<iso_record>& entries, uint8_t ear = 0);
    // Bytes from logical block `block` on.
    void data(uint32_t block, const std::string& bytes);

    // The disc, at least `sectors` long.
    std::vector<uint8_t> image(uint32_t sectors = 0) const;

  private:
    void put(size_t at, const uint8_t* bytes, size_t count);

    uint16_t block_size_;
    std::vector<uint8_t> image_;
};

// The bytes of one directory record.
std::vector<uint8_t> record_bytes(const iso_record& record);

}  // namespace extension_test
