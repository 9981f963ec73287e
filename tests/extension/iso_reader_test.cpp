// The ISO 9660 reader against discs xorriso makes: the volume descriptor,
// names, folders, sizes, dates, and damaged or foreign discs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "extension/iso9660.h"
#include "extension/iso_layout.h"
#include "tests/extension/disc_image.h"

namespace extension_test {
namespace {

constexpr size_t OVER_64K = 70000;
constexpr size_t OVER_1M = 1536 * 1024 + 7;
constexpr time_t MARCH_5_1996_14_30_22 = 826036222;

std::string text_name(const cdx::dir_entry& entry) {
    char text[dosabi::TEXT_NAME_SIZE];
    dosabi::fcb_to_text(entry.name, text);
    return text;
}

class IsoReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        tree_.write("readme.txt", "hello, disc\r\n");
        tree_.write("ABCDEFGH.XYZ", "eight and three");
        tree_.write("NOEXT", "no extension");
        tree_.write("empty.dat", "");
        tree_.write("Mixed.Txt", "mixed case");
        tree_.write("big.bin", pattern_bytes(OVER_64K, 1));
        tree_.write("huge.bin", pattern_bytes(OVER_1M, 2));
        tree_.write("a/b/c/deep.txt", "deep in folders");
        utimbuf stamp = {MARCH_5_1996_14_30_22, MARCH_5_1996_14_30_22};
        ::utime((tree_.path() / "readme.txt").c_str(), &stamp);
        mount(make_image(tree_.path(), "ZK_TEST_DISC"));
    }

    void mount(std::vector<uint8_t> image) {
        init_test_cache(cache_, load_drive(std::move(image)), 4);
        volume_result_ = cdx::read_volume(cache_, &volume_);
    }

    std::map<std::string, cdx::dir_entry> list(uint32_t block) {
        std::map<std::string, cdx::dir_entry> entries;
        cdx::dir_cursor cursor;
        EXPECT_EQ(cdx::open_folder(cache_, volume_, block, &cursor), dosabi::DOS_OK);
        cdx::dir_entry entry;
        uint16_t result;
        while ((result = cdx::next_entry(cache_, volume_, &cursor, &entry)) == 0) {
            entries[text_name(entry)] = entry;
        }
        EXPECT_EQ(result, dosabi::DOS_ERROR_NO_MORE_FILES);
        return entries;
    }

    std::string contents(const cdx::dir_entry& entry) {
        const std::vector<uint8_t>& image = drive().image;
        size_t from = size_t(entry.layout.block) * cdx::SECTOR_SIZE;
        return std::string(image.begin() + from, image.begin() + from + entry.size);
    }

    temp_folder tree_;
    cdx::sector_cache cache_;
    cdx::iso_volume volume_;
    uint16_t volume_result_ = 0xFFFF;
};

TEST_F(IsoReaderTest, PrimaryDescriptorGivesRootLabelAndSize) {
    ASSERT_EQ(volume_result_, dosabi::DOS_OK);
    EXPECT_STREQ(volume_.label, "ZK_TEST_DIS");
    EXPECT_EQ(size_t(volume_.sectors) * cdx::SECTOR_SIZE, drive().image.size());
    EXPECT_LT(volume_.root_block, volume_.blocks);
}

TEST_F(IsoReaderTest, RootListsEightThreeNamesInUpperCaseWithoutVersions) {
    ASSERT_EQ(volume_result_, dosabi::DOS_OK);
    auto root = list(volume_.root_block);
    std::vector<std::string> names;
    for (const auto& [name, entry] : root) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "ABCDEFGH.XYZ", "BIG.BIN", "EMPTY.DAT",
                                               "HUGE.BIN", "MIXED.TXT", "NOEXT", "README.TXT"}));
    EXPECT_EQ(root["A"].attributes, dosabi::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(root["README.TXT"].attributes, dosabi::FILE_ATTRIBUTE_READ_ONLY);
    EXPECT_EQ(contents(root["NOEXT"]), "no extension");
}

TEST_F(IsoReaderTest, SizesOfEmptyAndLargeFilesAndTheirBytes) {
    ASSERT_EQ(volume_result_, dosabi::DOS_OK);
    auto root = list(volume_.root_block);
    EXPECT_EQ(root["EMPTY.DAT"].size, 0u);
    EXPECT_EQ(root["BIG.BIN"].size, OVER_64K);
    EXPECT_EQ(root["HUGE.BIN"].size, OVER_1M);
    EXPECT_EQ(contents(root["BIG.BIN"]), pattern_bytes(OVER_64K, 1));
    EXPECT_EQ(contents(root["HUGE.BIN"]), pattern_bytes(OVER_1M, 2));
}

TEST_F(IsoReaderTest, RecordingDateBecomesDosDateAndTime) {
    ASSERT_EQ(volume_result_, dosabi::DOS_OK);
    cdx::dir_entry entry;
    ASSERT_EQ(cdx::find_path(cache_, volume_, "\\README.TXT", &entry), dosabi::DOS_OK);
    EXPECT_EQ(entry.dos_date, (1996 - 1980) << 9 | 3 << 5 | 5);
    EXPECT_EQ(entry.dos_time, 14 << 11 | 30 << 5 | 22 / 2);
}

TEST_F(IsoReaderTest, SubfoldersShowTheirLinksAndTheRootDoesNot) {
    ASSERT_EQ(volume_result_, dosabi::DOS_OK);
    cdx::dir_entry folder;
    ASSERT_EQ(cdx::find_path(cache_, volume_, "\\A\\B", &folder), dosabi::DOS_OK);
    auto entries = list(folder.layout.block);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries["."].attributes & dosabi::FILE_ATTRIBUTE_DIRECTORY,
              dosabi::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(entries[".."].attributes & dosabi::FILE_ATTRIBUTE_DIRECTORY,
              dosabi::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(entries.count("C"), 1u);
    EXPECT_EQ(list(volume_.root_block).count("."), 0u);
}

TEST_F(IsoReaderTest, PathWalkFindsDeepFilesAndTellsMissingPathsFromMissingFiles) {
    ASSERT_EQ(volume_result_, dosabi::DOS_OK);
    struct walk {
        const char* path;
        uint16_t result;
    };
    const walk walks[] = {
        {"\\a\\b\\c\\deep.txt", dosabi::DOS_OK},
        {"\\A\\B\\C\\DEEP.TXT", dosabi::DOS_OK},
        {"\\", dosabi::DOS_OK},
        {"\\A\\B\\C\\", dosabi::DOS_OK},
        {"\\A\\B\\C\\GONE.TXT", dosabi::DOS_ERROR_FILE_NOT_FOUND},
        {"\\A\\X\\C\\DEEP.TXT", dosabi::DOS_ERROR_PATH_NOT_FOUND},
        {"\\README.TXT\\DEEP.TXT", dosabi::DOS_ERROR_PATH_NOT_FOUND},
        {"\\README.TXT;1", dosabi::DOS_ERROR_FILE_NOT_FOUND},
        {"\\TOOLONGNAME.TXT", dosabi::DOS_ERROR_FILE_NOT_FOUND},
        {"\\*.TXT", dosabi::DOS_ERROR_FILE_NOT_FOUND},
    };
    for (const walk& w : walks) {
        cdx::dir_entry entry;
        EXPECT_EQ(cdx::find_path(cache_, volume_, w.path, &entry), w.result) << w.path;
    }
    cdx::dir_entry deep;
    ASSERT_EQ(cdx::find_path(cache_, volume_, "\\A\\B\\C\\DEEP.TXT", &deep), dosabi::DOS_OK);
    EXPECT_EQ(contents(deep), "deep in folders");
}

TEST(IsoNames, LongNamesWithoutAnEightThreeFormArePassedOver) {
    temp_folder tree;
    tree.write("long name here.text", "long");
    tree.write("SHORT.TXT", "short");
    tree.write("TWO.DOTS.TXT", "dots");
    cdx::sector_cache cache;
    init_test_cache(cache, load_drive(make_image(tree.path(), "LEVEL2", {"-iso-level", "2"})), 2);
    cdx::iso_volume volume;
    ASSERT_EQ(cdx::read_volume(cache, &volume), dosabi::DOS_OK);
    cdx::dir_cursor cursor;
    ASSERT_EQ(cdx::open_folder(cache, volume, volume.root_block, &cursor), dosabi::DOS_OK);
    cdx::dir_entry entry;
    std::vector<std::string> names;
    while (cdx::next_entry(cache, volume, &cursor, &entry) == dosabi::DOS_OK) {
        names.push_back(text_name(entry));
    }
    // xorriso itself turns the second dot into '_'.
    EXPECT_EQ(names, (std::vector<std::string>{"SHORT.TXT", "TWO_DOTS.TXT"}));
}

// Records whose identifiers differ on the disc but give one DOS name: a
// folder "R" with a file "r;1" after it, and "B.TXT;1" with "b.txt;1". A
// lookup by the name finds the first record, so the listing shows that one
// alone: every name listed opens as what it was listed as.
TEST(IsoNames, ANameTwoRecordsGiveIsListedOnceAsTheFirst) {
    temp_folder tree;
    tree.write("R/INNER.TXT", "inner");
    tree.write("B.TXT", "first");
    tree.write("C.TXT", "second b");
    tree.write("S.TXT", "a file");
    std::vector<uint8_t> image = make_image(tree.path(), "TWINS");
    cdx::sector_cache cache;
    init_test_cache(cache, load_drive(image), 2);
    cdx::iso_volume volume;
    ASSERT_EQ(cdx::read_volume(cache, &volume), dosabi::DOS_OK);
    size_t root = size_t(volume.root_block) * cdx::SECTOR_SIZE;
    struct rename {
        const char* from;
        const char* to;  // as long as `from`, or shorter (the rest is left as system use)
    };
    for (const rename& r : {rename{"S.TXT;1", "r;1"}, rename{"C.TXT;1", "b.txt;1"}}) {
        auto at =
            std::search(image.begin() + long(root), image.begin() + long(root + cdx::SECTOR_SIZE),
                        r.from, r.from + std::strlen(r.from));
        ASSERT_NE(at, image.begin() + long(root + cdx::SECTOR_SIZE)) << r.from;
        at[-1] = uint8_t(std::strlen(r.to));  // the identifier's length precedes it
        std::memcpy(&*at, r.to, std::strlen(r.to));
    }
    init_test_cache(cache, load_drive(image), 2);
    ASSERT_EQ(cdx::read_volume(cache, &volume), dosabi::DOS_OK);

    cdx::dir_cursor cursor;
    ASSERT_EQ(cdx::open_folder(cache, volume, volume.root_block, &cursor), dosabi::DOS_OK);
    std::vector<std::string> names;
    cdx::dir_entry listed;
    while (cdx::next_entry(cache, volume, &cursor, &listed) == dosabi::DOS_OK) {
        names.push_back(text_name(listed));
        cdx::dir_entry found;
        ASSERT_EQ(cdx::find_path(cache, volume, ("\\" + names.back()).c_str(), &found),
                  dosabi::DOS_OK)
            << names.back();
        EXPECT_EQ(found.attributes, listed.attributes) << names.back();
        EXPECT_EQ(found.size, listed.size) << names.back();
        EXPECT_EQ(found.layout.block, listed.layout.block) << names.back();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"B.TXT", "R"}));

    // The same listing taken up again after each entry, with another
    // folder listed in between, as DIR /S does.
    cdx::dir_entry folder_r;
    ASSERT_EQ(cdx::find_path(cache, volume, "\\R", &folder_r), dosabi::DOS_OK);
    std::vector<std::string> again;
    ASSERT_EQ(cdx::open_folder(cache, volume, volume.root_block, &cursor), dosabi::DOS_OK);
    while (cdx::next_entry(cache, volume, &cursor, &listed) == dosabi::DOS_OK) {
        again.push_back(text_name(listed));
        cdx::dir_cursor inner;
        cdx::dir_entry link;
        ASSERT_EQ(cdx::open_folder(cache, volume, folder_r.layout.block, &inner), dosabi::DOS_OK);
        while (cdx::next_entry(cache, volume, &inner, &link) == dosabi::DOS_OK) {
        }
    }
    EXPECT_EQ(again, names);
    cdx::dir_entry b;
    ASSERT_EQ(cdx::find_path(cache, volume, "\\b.txt", &b), dosabi::DOS_OK);
    EXPECT_EQ(b.size, 5u);  // "first"
}

// The look back for a repeated name costs nothing on a folder sorted as
// the standard sorts it: listing one that spans many sectors through two
// buffers reads each of its sectors once.
TEST(IsoNames, ListingASortedFolderReadsEachSectorOnce) {
    constexpr int FILES = 600;
    temp_folder tree;
    for (int at = 0; at < FILES; ++at) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.TXT", at);
        tree.write(name, "x");
    }
    cdx::sector_cache cache;
    init_test_cache(cache, load_drive(make_image(tree.path(), "MANY")), 2);
    cdx::iso_volume volume;
    ASSERT_EQ(cdx::read_volume(cache, &volume), dosabi::DOS_OK);
    cdx::dir_cursor cursor;
    ASSERT_EQ(cdx::open_folder(cache, volume, volume.root_block, &cursor), dosabi::DOS_OK);
    int before = drive().sectors_read;
    uint32_t folder_sectors = (cursor.size + cdx::SECTOR_SIZE - 1) / cdx::SECTOR_SIZE;
    ASSERT_GT(folder_sectors, 8u);
    int listed = 0;
    cdx::dir_entry entry;
    while (cdx::next_entry(cache, volume, &cursor, &entry) == dosabi::DOS_OK) {
        ++listed;
    }
    EXPECT_EQ(listed, FILES);
    // The first sector is still in the cache from open_folder.
    EXPECT_EQ(drive().sectors_read - before, int(folder_sectors) - 1);
}

// A walk as DIR /S makes it: each find next opens the folder anew and
// goes on from the saved offset, after the walks of the subfolders found
// before it (or, not descending, the same find nexts through one folder).
struct nested_walk {
    cdx::sector_cache& cache;
    const cdx::iso_volume& volume;
    bool descend;
    int folders = 0;

    void walk(uint32_t block) {
        ++folders;
        cdx::dir_cursor cursor;
        ASSERT_EQ(cdx::open_folder(cache, volume, block, &cursor), dosabi::DOS_OK);
        uint32_t offset = cursor.offset;
        cdx::dir_entry entry;
        for (;;) {
            ASSERT_EQ(cdx::open_folder(cache, volume, block, &cursor), dosabi::DOS_OK);
            cursor.offset = offset;
            if (cdx::next_entry(cache, volume, &cursor, &entry) != dosabi::DOS_OK) {
                return;
            }
            offset = cursor.offset;
            if (descend && (entry.attributes & dosabi::FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                entry.name[0] != '.') {
                walk(entry.layout.block);
            }
        }
    }
};

// A folder of many sectors with subfolders among its files, walked through
// two buffers: around each subfolder's walk the folder costs its first
// sector (the find next opens it) and the one it goes on in, never the
// sectors before again. Two levels deep, so that taking up the outer
// listing follows that of the inner one.
TEST(IsoNames, NestedWalkReadsAFoldersEarlierSectorsOnce) {
    constexpr int FILES = 400;
    constexpr int SUBFOLDERS = 8;
    temp_folder tree;
    for (int at = 0; at < FILES; ++at) {
        char name[32];
        std::snprintf(name, sizeof name, "TOP/F%04d.TXT", at);
        tree.write(name, "x");
        if (at % (FILES / SUBFOLDERS) == FILES / SUBFOLDERS / 2) {
            std::snprintf(name, sizeof name, "TOP/F%04dD/INNER/LAST.TXT", at);
            tree.write(name, "y");
        }
    }
    cdx::sector_cache cache;
    init_test_cache(cache, load_drive(make_image(tree.path(), "NESTED")), 2);
    cdx::iso_volume volume;
    ASSERT_EQ(cdx::read_volume(cache, &volume), dosabi::DOS_OK);
    cdx::dir_entry top;
    ASSERT_EQ(cdx::find_path(cache, volume, "\\TOP", &top), dosabi::DOS_OK);
    int before = drive().sectors_read;
    nested_walk flat = {cache, volume, false};
    flat.walk(top.layout.block);
    const int flat_sectors = drive().sectors_read - before;
    ASSERT_GT(flat_sectors, 6);

    before = drive().sectors_read;
    nested_walk walk = {cache, volume, true};
    walk.walk(top.layout.block);
    ASSERT_EQ(walk.folders, 1 + 2 * SUBFOLDERS);
    // TOP's find nexts as when listed alone; each subfolder and its inner
    // folder one sector each, and TOP's first and current sectors again
    // on the way back up.
    const int needed = flat_sectors + SUBFOLDERS * (2 + 2);
    EXPECT_LE(drive().sectors_read - before, needed);
}

TEST(IsoNames, DiscIdentifiersToDosNames) {
    struct name_case {
        const char* identifier;
        const char* dos;  // nullptr: no DOS form
    };
    const name_case cases[] = {
        {"README.TXT;1", "README  TXT"},   {"NOEXT.;1", "NOEXT      "},
        {"ABCDEFGH.XYZ;1", "ABCDEFGHXYZ"}, {"a.b", "A       B  "},
        {"ABCDEFGHI.TXT;1", nullptr},      {"NAME.TEXT;1", nullptr},
        {"TWO.DOTS.TXT;1", nullptr},       {".HIDDEN;1", nullptr},
        {"SP ACE.TXT;1", nullptr},         {"PLUS+.TXT", nullptr},
        {"_-~!.$$$;1", "_-~!    $$$"},
    };
    for (const name_case& c : cases) {
        char fcb[dosabi::FCB_NAME_SIZE];
        bool converted = cdx::disc_name_to_fcb(reinterpret_cast<const uint8_t*>(c.identifier),
                                               uint8_t(std::strlen(c.identifier)), fcb);
        ASSERT_EQ(converted, c.dos != nullptr) << c.identifier;
        if (converted) {
            EXPECT_EQ(std::string(fcb, dosabi::FCB_NAME_SIZE), c.dos) << c.identifier;
        }
    }
}

// Each damage is one change to a good image; the reader must say "unknown
// media" and never hand out what it read.
class DamagedDiscTest : public ::testing::Test {
  protected:
    void SetUp() override {
        temp_folder tree;
        tree.write("FILE.TXT", "a file");
        tree.write("DIR/INNER.TXT", "inner");
        good_ = make_image(tree.path(), "GOOD");
    }

    uint16_t mount(const std::vector<uint8_t>& image) {
        init_test_cache(cache_, load_drive(image), 2);
        return cdx::read_volume(cache_, &volume_);
    }

    size_t descriptor(uint16_t field) const {
        return size_t(cdx::FIRST_DESCRIPTOR_SECTOR) * cdx::SECTOR_SIZE + field;
    }

    std::vector<uint8_t> good_;
    cdx::sector_cache cache_;
    cdx::iso_volume volume_;
};

TEST_F(DamagedDiscTest, DescriptorDamageIsUnknownMedia) {
    ASSERT_EQ(mount(good_), dosabi::DOS_OK);
    struct damage {
        const char* what;
        size_t at;
        uint8_t value;
    };
    const damage damages[] = {
        {"standard identifier", descriptor(cdx::iso::DESCRIPTOR_ID), 'X'},
        {"descriptor version", descriptor(cdx::iso::DESCRIPTOR_VERSION), 2},
        {"volume size copies differ", descriptor(cdx::iso::VOLUME_SPACE_SIZE), 0x77},
        {"block size", descriptor(cdx::iso::LOGICAL_BLOCK_SIZE + 1), 0x10},
        {"root extent copies differ", descriptor(cdx::iso::ROOT_RECORD + cdx::iso::RECORD_EXTENT),
         0x99},
        {"root is no folder", descriptor(cdx::iso::ROOT_RECORD + cdx::iso::RECORD_FLAGS), 0},
    };
    for (const damage& d : damages) {
        std::vector<uint8_t> image = good_;
        image[d.at] = d.value;
        EXPECT_EQ(mount(image), dosabi::DOS_ERROR_UNKNOWN_MEDIA) << d.what;
    }
    // Both copies agree on a volume of 2^24 sectors and more: more than a
    // search block can name.
    std::vector<uint8_t> huge = good_;
    huge[descriptor(cdx::iso::VOLUME_SPACE_SIZE + 3)] = 1;  // little-endian, top byte
    huge[descriptor(cdx::iso::VOLUME_SPACE_SIZE + 4)] = 1;  // big-endian, top byte
    EXPECT_EQ(mount(huge), dosabi::DOS_ERROR_UNKNOWN_MEDIA);
}

TEST_F(DamagedDiscTest, ForeignAndShortDiscs) {
    std::vector<uint8_t> blank(good_.size(), 0);
    EXPECT_EQ(mount(blank), dosabi::DOS_ERROR_UNKNOWN_MEDIA);
    std::vector<uint8_t> too_short(good_.begin(), good_.begin() + 17 * cdx::SECTOR_SIZE);
    too_short[descriptor(cdx::iso::DESCRIPTOR_TYPE)] = 2;  // no primary descriptor follows
    EXPECT_EQ(mount(too_short), 0x08);                     // the drive's "sector not found"
}

TEST_F(DamagedDiscTest, DamagedDirectoryRecordStopsTheWalk) {
    ASSERT_EQ(mount(good_), dosabi::DOS_OK);
    size_t root = size_t(volume_.root_block) * cdx::SECTOR_SIZE;
    std::vector<uint8_t> image = good_;
    image[root + cdx::iso::RECORD_LENGTH] = 20;  // shorter than any record: no "." record
    ASSERT_EQ(mount(image), dosabi::DOS_OK);
    cdx::dir_entry entry;
    EXPECT_EQ(cdx::find_path(cache_, volume_, "\\FILE.TXT", &entry),
              dosabi::DOS_ERROR_UNKNOWN_MEDIA);

    image = good_;
    uint32_t past_end = volume_.sectors + 5;
    // The first record after the links, with an extent past the volume in
    // both copies.
    size_t record = root;
    for (int skip = 0; skip < 2; ++skip) {
        record += image[record];
    }
    for (int at = 0; at < 4; ++at) {
        image[record + cdx::iso::RECORD_EXTENT + at] = uint8_t(past_end >> (8 * at));
        image[record + cdx::iso::RECORD_EXTENT + 7 - at] = uint8_t(past_end >> (8 * at));
    }
    ASSERT_EQ(mount(image), dosabi::DOS_OK);
    EXPECT_EQ(cdx::find_path(cache_, volume_, "\\FILE.TXT", &entry),
              dosabi::DOS_ERROR_UNKNOWN_MEDIA);
}

TEST_F(DamagedDiscTest, DriveErrorsArePassedOn) {
    load_drive(good_);
    init_test_cache(cache_, load_drive(good_), 2);
    drive().fail_with = dosabi::DOS_ERROR_NOT_READY;
    EXPECT_EQ(cdx::read_volume(cache_, &volume_), dosabi::DOS_ERROR_NOT_READY);
}

}  // namespace
}  // namespace extension_test
