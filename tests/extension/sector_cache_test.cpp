// The sector cache: hits, least-recently-used eviction, dropping, errors.
#include <gtest/gtest.h>

#include <vector>

#include "extension/iso9660.h"
#include "extension/sector_cache.h"
#include "tests/extension/disc_image.h"

namespace extension_test {
namespace {

// Sectors whose first byte is their number.
std::vector<uint8_t> numbered_sectors(int count) {
    std::vector<uint8_t> image(size_t(count) * cdx::SECTOR_SIZE, 0);
    for (int at = 0; at < count; ++at) {
        image[size_t(at) * cdx::SECTOR_SIZE] = uint8_t(at);
    }
    return image;
}

class SectorCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { init_test_cache(cache_, load_drive(numbered_sectors(8)), 2); }

    // The first byte of the sector through the cache, -1 on an error.
    int first_byte(uint32_t sector) {
        uint16_t error;
        const uint8_t* bytes = cdx::cache_sector(cache_, sector, &error);
        return bytes == nullptr ? -1 : bytes[0];
    }

    cdx::sector_cache cache_;
};

TEST_F(SectorCacheTest, LeastRecentlyUsedBufferIsReusedFirst) {
    EXPECT_EQ(first_byte(1), 1);
    EXPECT_EQ(first_byte(2), 2);
    EXPECT_EQ(first_byte(1), 1);  // a hit, and 1 is now the newest
    EXPECT_EQ(drive().reads, 2);
    EXPECT_EQ(first_byte(3), 3);  // takes 2's buffer
    EXPECT_EQ(first_byte(1), 1);
    EXPECT_EQ(drive().reads, 3);
    EXPECT_EQ(first_byte(2), 2);
    EXPECT_EQ(drive().reads, 4);
}

TEST_F(SectorCacheTest, DropForgetsEverySector) {
    first_byte(4);
    cdx::cache_drop(cache_);
    drive().image[4 * cdx::SECTOR_SIZE] = 44;  // a new disc
    EXPECT_EQ(first_byte(4), 44);
    EXPECT_EQ(drive().reads, 2);
}

TEST_F(SectorCacheTest, FailedReadLeavesNoStaleBuffer) {
    first_byte(5);
    drive().fail_with = dosabi::DOS_ERROR_NOT_READY;
    uint16_t error = 0;
    EXPECT_EQ(cdx::cache_sector(cache_, 6, &error), nullptr);
    EXPECT_EQ(error, dosabi::DOS_ERROR_NOT_READY);
    EXPECT_EQ(first_byte(6), -1);  // not served from the buffer the failure used
    drive().fail_with = 0;
    EXPECT_EQ(first_byte(6), 6);
    EXPECT_EQ(first_byte(5), 5);
}

}  // namespace
}  // namespace extension_test
