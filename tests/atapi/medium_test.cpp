// The emulated drive's medium: an image file as the disc, READ (10) and
// READ (12), READ CAPACITY, the tray with START STOP UNIT, PREVENT ALLOW
// MEDIUM REMOVAL, and UNIT ATTENTION after a change of disc.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "drive_fixture.h"

namespace atapi_test {
namespace {

// An image of three sectors and a half, every byte telling its place.
class MediumTest : public drive_test {
  protected:
    void SetUp() override {
        drive_test::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "medium-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        image_ = folder_ / "disc.iso";
        std::ofstream file(image_, std::ios::binary);
        for (size_t i = 0; i < IMAGE_BYTES; ++i) {
            file.put(static_cast<char>(image_byte(i)));
        }
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        drive_test::TearDown();
    }

    static constexpr size_t IMAGE_BYTES = 3 * 2048 + 1024;
    static uint8_t image_byte(size_t at) { return static_cast<uint8_t>(at / 2048 * 17 + at * 3); }

    std::filesystem::path folder_;
    std::filesystem::path image_;
};

TEST_F(MediumTest, ReadsOfTheImageByReadTenAndReadTwelve) {
    std::string error;
    ASSERT_TRUE(pc_host::set_cdrom_image(image_.string(), &error)) << error;
    EXPECT_EQ(pc_host::cdrom_sector_count(), 4u);
    run({0x00});  // the change of disc is reported first

    struct read_case {
        std::vector<uint8_t> packet;
        uint32_t lba;
        uint32_t sectors;
    };
    const read_case cases[] = {
        {{0x28, 0, 0, 0, 0, 1, 0, 0, 2}, 1, 2},     // READ (10), sectors 1-2
        {{0xA8, 0, 0, 0, 0, 0, 0, 0, 0, 4}, 0, 4},  // READ (12), the whole disc
        {{0xA8, 0, 0, 0, 0, 3, 0, 0, 0, 1}, 3, 1},  // the last, padded sector
    };
    for (const read_case& c : cases) {
        fill_buffer(SENTINEL);
        ASSERT_EQ(run(c.packet), atapi::RESULT_OK);
        ASSERT_EQ(record().bytes_in, c.sectors * 2048);
        for (size_t i = 0; i < c.sectors * 2048; ++i) {
            const size_t at = c.lba * 2048 + i;
            ASSERT_EQ(buffer()[i], at < IMAGE_BYTES ? image_byte(at) : 0) << "byte " << at;
        }
    }
    EXPECT_NE(run({0xA8, 0, 0, 0, 0, 3, 0, 0, 0, 2}), atapi::RESULT_OK);  // past the end
    EXPECT_EQ(sense(), std::make_pair(0x5, 0x21));
}

TEST_F(MediumTest, ReadCapacityGivesTheLastBlockAndTheBlockLength) {
    std::string error;
    ASSERT_TRUE(pc_host::set_cdrom_image(image_.string(), &error));
    run({0x00});
    ASSERT_EQ(run({0x25}), atapi::RESULT_OK);
    const uint8_t expected[8] = {0, 0, 0, 3, 0, 0, 0x08, 0};
    EXPECT_EQ(std::memcmp(buffer(), expected, 8), 0);
    pc_host::clear_cdrom_image();
    ASSERT_EQ(run({0x25}), atapi::RESULT_OK);
    EXPECT_EQ(buffer()[2] << 8 | buffer()[3], 999);  // the pattern medium's 1000 sectors
}

TEST_F(MediumTest, AChangeOfDiscIsReportedOnceToTheNextCommand) {
    pc_host::set_cdrom_medium(false);
    EXPECT_EQ(run({0x00}), 0x2051);  // NOT READY
    EXPECT_EQ(sense(), std::make_pair(0x2, 0x3A));
    pc_host::set_cdrom_medium(true);
    // INQUIRY passes the report by, TEST UNIT READY meets it, then all is well.
    EXPECT_EQ(run({0x12, 0, 0, 0, 36}), atapi::RESULT_OK);
    EXPECT_EQ(run({0x00}), 0x6051);  // UNIT ATTENTION
    EXPECT_EQ(sense(), std::make_pair(0x6, 0x28));
    EXPECT_EQ(run({0x00}), atapi::RESULT_OK);
    pc_host::change_cdrom_medium();
    EXPECT_EQ(run({0x28, 0, 0, 0, 0, 0, 0, 0, 1}), 0x6051);
    EXPECT_EQ(run({0x28, 0, 0, 0, 0, 0, 0, 0, 1}), atapi::RESULT_OK);
}

TEST_F(MediumTest, TheTrayOpensUnlessLockedAndClosesWithTheDiscChanged) {
    EXPECT_EQ(run({0x1E, 0, 0, 0, 1}), atapi::RESULT_OK);  // prevent removal
    EXPECT_TRUE(pc_host::cdrom_removal_prevented());
    EXPECT_EQ(run({0x1B, 0, 0, 0, 0x02}), 0x5451);  // eject refused: ILLEGAL REQUEST, ABRT
    EXPECT_EQ(sense(), std::make_pair(0x5, 0x53));
    EXPECT_FALSE(pc_host::cdrom_tray_open());

    EXPECT_EQ(run({0x1E, 0, 0, 0, 0}), atapi::RESULT_OK);  // allow it again
    EXPECT_EQ(run({0x1B, 0, 0, 0, 0x02}), atapi::RESULT_OK);
    EXPECT_TRUE(pc_host::cdrom_tray_open());
    EXPECT_EQ(run({0x28, 0, 0, 0, 0, 0, 0, 0, 1}), 0x2051);   // no readable disc
    EXPECT_EQ(run({0x1B, 0, 0, 0, 0x01}), atapi::RESULT_OK);  // spin up: the tray stays open
    EXPECT_TRUE(pc_host::cdrom_tray_open());
    EXPECT_EQ(run({0x1B, 0, 0, 0, 0x03}), atapi::RESULT_OK);  // load
    EXPECT_FALSE(pc_host::cdrom_tray_open());
    EXPECT_EQ(run({0x00}), 0x6051);
    EXPECT_EQ(run({0x00}), atapi::RESULT_OK);
}

TEST_F(MediumTest, TheImageSettingNamesAFileThatMustHoldBytes) {
    std::string error;
    EXPECT_FALSE(pc_host::set_cdrom_image((folder_ / "missing.iso").string(), &error));
    EXPECT_NE(error.find("PC_CDROM_IMAGE"), std::string::npos);
    std::ofstream(folder_ / "empty.iso");
    EXPECT_FALSE(pc_host::set_cdrom_image((folder_ / "empty.iso").string(), &error));
    EXPECT_EQ(pc_host::cdrom_sector_count(), 1000u);  // the pattern medium stays
}

}  // namespace
}  // namespace atapi_test
