// DOS's file requests on the CD-ROM letter, against the structures DOS
// would hand over (swappable data area, SFT, CDS, search block), laid out
// by the test in the host's conventional memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dosabi/dos_structures.h"
#include "dosabi/far_fields.h"
#include "extension/file_requests.h"
#include "pc/host/resident_machine.h"
#include "tests/extension/disc_image.h"
#include "tests/extension/iso_builder.h"
#include "tests/extension/request_frame.h"

namespace extension_test {
namespace {

constexpr pc::far_address BIOS_TICK_COUNT = pc::make_far_address(0x0040, 0x006C);
constexpr size_t OVER_64K = 70000;
constexpr size_t OVER_1M = 1200 * 1024 + 3;

class FileRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc_host::reset_resident();
        tree_.write("README.TXT", "hello, disc\r\n");
        tree_.write("EMPTY.DAT", "");
        tree_.write("BIG.BIN", pattern_bytes(OVER_64K, 3));
        tree_.write("HUGE.BIN", pattern_bytes(OVER_1M, 4));
        tree_.write("A/B/C/DEEP.TXT", "deep in folders");
        tree_.write("A/NOTE.TXT", "a note");
        insert(make_image(tree_.path(), "ZK_TEST_DISC"));
        dosabi::far_write32(pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, dta)),
                            DTA);
        dosabi::far_write32(
            pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, current_cds)), CDS);
        pc::far_copy_out(CDS, "D:\\", 4);
    }

    void insert(std::vector<uint8_t> image) {
        cd_.drive = DRIVE_D;
        cdx::dos_sda = SDA;
        cd_.mounted = false;
        init_test_cache(cd_.cache, load_drive(std::move(image)), 4);
    }

    void set_path(const std::string& path) {
        pc::far_copy_out(
            pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, first_name)),
            path.c_str(), uint16_t(path.size() + 1));
    }

    answer request(uint8_t subfunction, pc::far_address es_di = SFT, uint16_t cx = 0,
                   uint16_t dx = 0) {
        return send_request(cd_, subfunction, es_di, cx, dx);
    }

    // Opens the file with INT 21h 3Dh's mode on the stack.
    answer open(const std::string& path, uint16_t mode = 0) {
        set_path(path);
        dosabi::far_write16(pc::far_advance(STACK, dosabi::STACK_PARAMETER), mode);
        dosabi::far_write16(pc::far_advance(SFT, offsetof(dosabi::sft::file_entry, handle_count)),
                            1);
        return request(cdx::REQUEST_OPEN);
    }

    // Reads count bytes at the SFT's position into BUFFER; the bytes read.
    std::string read(uint16_t count) {
        dosabi::far_write32(pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, dta)),
                            BUFFER);
        answer a = request(cdx::REQUEST_READ, SFT, count);
        dosabi::far_write32(pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, dta)),
                            DTA);
        EXPECT_TRUE(a.handled);
        EXPECT_FALSE(a.carry) << "error " << a.frame.ax;
        if (a.carry) {
            return {};
        }
        std::string bytes(a.frame.cx, '\0');
        pc::far_copy_in(BUFFER, bytes.data(), a.frame.cx);
        return bytes;
    }

    std::string read_all() {
        std::string bytes;
        std::string piece;
        while (!(piece = read(60000)).empty()) {
            bytes += piece;
        }
        return bytes;
    }

    // The BIOS's timer moves on (a change of disc takes many of its ticks).
    static void next_tick() {
        dosabi::far_write32(BIOS_TICK_COUNT, dosabi::far_read32(BIOS_TICK_COUNT) + 1);
    }

    uint32_t sft32(uint16_t field) { return dosabi::far_read32(pc::far_advance(SFT, field)); }
    uint16_t sft16(uint16_t field) { return dosabi::far_read16(pc::far_advance(SFT, field)); }

    std::string found_name(pc::far_address block = DTA) {
        char name[dosabi::TEXT_NAME_SIZE] = {};
        pc::far_copy_in(pc::far_advance(block, offsetof(dosabi::search::search_block, found_name)),
                        name, sizeof name - 1);
        return name;
    }

    // Every name find first and find next give for the path and attributes.
    std::vector<std::string> find_all(const std::string& path, uint8_t attributes,
                                      uint16_t* first_error = nullptr) {
        set_path(path);
        dosabi::far_write8(
            pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, search_attributes)),
            attributes);
        std::vector<std::string> names;
        answer a = request(cdx::REQUEST_FIND_FIRST);
        if (first_error != nullptr) {
            *first_error = a.carry ? a.frame.ax : 0;
        }
        while (a.handled && !a.carry) {
            names.push_back(found_name());
            a = request(cdx::REQUEST_FIND_NEXT, DTA);
        }
        EXPECT_TRUE(a.handled);
        if (first_error == nullptr || !names.empty()) {
            EXPECT_EQ(a.frame.ax, dosabi::DOS_ERROR_NO_MORE_FILES);
        }
        return names;
    }

    temp_folder tree_;
    cdx::cd_drive cd_{};
};

TEST_F(FileRequestTest, InstallationCheckAndOtherDrivesRequestsArePassedOn) {
    answer check = request(cdx::REQUEST_INSTALLATION_CHECK);
    EXPECT_TRUE(check.handled);
    EXPECT_EQ(check.frame.ax & 0xFF, cdx::INSTALLED);

    set_path("E:\\README.TXT");
    EXPECT_FALSE(request(cdx::REQUEST_OPEN).handled);
    EXPECT_FALSE(request(cdx::REQUEST_FIND_FIRST).handled);
    dosabi::far_write16(pc::far_advance(SFT, offsetof(dosabi::sft::file_entry, device_info)),
                        DRIVE_D);  // a local file
    EXPECT_FALSE(request(cdx::REQUEST_READ, SFT, 10).handled);
    dosabi::far_write16(pc::far_advance(SFT, offsetof(dosabi::sft::file_entry, device_info)),
                        dosabi::sft::INFO_REMOTE | 4);
    EXPECT_FALSE(request(cdx::REQUEST_CLOSE).handled);
    pc::far_copy_out(CDS, "C:\\", 4);
    EXPECT_FALSE(request(cdx::REQUEST_DISK_SPACE, CDS).handled);
    dosabi::far_write8(DTA, 2);  // a local search block
    EXPECT_FALSE(request(cdx::REQUEST_FIND_NEXT, DTA).handled);
    EXPECT_FALSE(request(0x23).handled);  // qualify a path: DOS's own business
}

TEST_F(FileRequestTest, OpenFillsTheSftAndReadGivesTheFileBytes) {
    answer opened = open("D:\\README.TXT");
    ASSERT_TRUE(opened.handled);
    ASSERT_FALSE(opened.carry);
    EXPECT_EQ(sft32(offsetof(dosabi::sft::file_entry, size)), 13u);
    EXPECT_EQ(sft32(offsetof(dosabi::sft::file_entry, position)), 0u);
    EXPECT_EQ(sft16(offsetof(dosabi::sft::file_entry, device_info)) &
                  (dosabi::sft::INFO_REMOTE | dosabi::sft::INFO_DRIVE),
              dosabi::sft::INFO_REMOTE | DRIVE_D);
    char name[dosabi::FCB_NAME_SIZE];
    pc::far_copy_in(pc::far_advance(SFT, offsetof(dosabi::sft::file_entry, name)), name,
                    sizeof name);
    EXPECT_EQ(std::string(name, sizeof name), "README  TXT");
    EXPECT_EQ(read(5), "hello");
    EXPECT_EQ(read(100), ", disc\r\n");
    EXPECT_EQ(read(100), "");
    EXPECT_EQ(sft32(offsetof(dosabi::sft::file_entry, position)), 13u);
    answer closed = request(cdx::REQUEST_CLOSE);
    EXPECT_FALSE(closed.carry);
    EXPECT_EQ(sft16(offsetof(dosabi::sft::file_entry, handle_count)), 0);
}

TEST_F(FileRequestTest, LargeFilesReadWholeInPiecesOfEverySize) {
    ASSERT_FALSE(open("D:\\HUGE.BIN").carry);
    EXPECT_EQ(read_all(), pattern_bytes(OVER_1M, 4));

    ASSERT_FALSE(open("D:\\BIG.BIN").carry);
    std::string bytes;
    // Pieces that start and end inside sectors, and span several.
    for (uint16_t piece : {1, 2047, 2, 4096, 5000, 20000, 65535}) {
        bytes += read(piece);
    }
    bytes += read_all();
    EXPECT_EQ(bytes, pattern_bytes(OVER_64K, 3));

    ASSERT_FALSE(open("D:\\A\\B\\C\\DEEP.TXT").carry);
    EXPECT_EQ(read_all(), "deep in folders");
    ASSERT_FALSE(open("D:\\EMPTY.DAT").carry);
    EXPECT_EQ(read(10), "");
}

TEST_F(FileRequestTest, SeekFromTheEndSetsThePosition) {
    ASSERT_FALSE(open("D:\\BIG.BIN").carry);
    answer seek = request(cdx::REQUEST_SEEK_FROM_END, SFT, 0xFFFF, uint16_t(-10));
    ASSERT_FALSE(seek.carry);
    EXPECT_EQ(read(100), pattern_bytes(OVER_64K, 3).substr(OVER_64K - 10));

    constexpr uint32_t TO_START = uint32_t(0) - uint32_t(OVER_64K);
    struct seek_case {
        uint16_t cx, dx;  // the signed distance from the end
        uint32_t position;
    };
    const seek_case cases[] = {
        {0xFFFF, uint16_t(-10), OVER_64K - 10},
        {0, 0, OVER_64K},
        {0, 5, OVER_64K + 5},                               // past the end, as DOS allows
        {uint16_t(TO_START >> 16), uint16_t(TO_START), 0},  // to the start exactly
        {0xFFFE, 0, 0},                                     // before the start
        {0x8000, 0, 0},                                     // the farthest back there is
        {0x7FFF, 0xFFFF, OVER_64K + 0x7FFFFFFFu},           // the farthest on
    };
    for (const seek_case& c : cases) {
        seek = request(cdx::REQUEST_SEEK_FROM_END, SFT, c.cx, c.dx);
        EXPECT_FALSE(seek.carry);
        uint32_t position = uint32_t(seek.frame.dx) << 16 | seek.frame.ax;
        EXPECT_EQ(position, c.position) << std::hex << c.cx << ":" << c.dx;
        EXPECT_EQ(sft32(offsetof(dosabi::sft::file_entry, position)), c.position)
            << std::hex << c.cx << ":" << c.dx;
    }
}

TEST_F(FileRequestTest, OpenErrors) {
    struct open_case {
        const char* path;
        uint16_t mode;
        uint16_t error;
    };
    const open_case cases[] = {
        {"D:\\README.TXT", 1, dosabi::DOS_ERROR_ACCESS_DENIED},  // for writing
        {"D:\\README.TXT", 2, dosabi::DOS_ERROR_ACCESS_DENIED},  // for reading and writing
        {"D:\\A", 0, dosabi::DOS_ERROR_ACCESS_DENIED},           // a folder
        {"D:\\GONE.TXT", 0, dosabi::DOS_ERROR_FILE_NOT_FOUND},
        {"D:\\GONE\\README.TXT", 0, dosabi::DOS_ERROR_PATH_NOT_FOUND},
    };
    for (const open_case& c : cases) {
        answer a = open(c.path, c.mode);
        EXPECT_TRUE(a.handled) << c.path;
        EXPECT_TRUE(a.carry) << c.path;
        EXPECT_EQ(a.frame.ax, c.error) << c.path << " mode " << c.mode;
    }
}

TEST_F(FileRequestTest, EveryWritingRequestIsRefused) {
    set_path("D:\\README.TXT");
    ASSERT_FALSE(open("D:\\README.TXT").carry);
    for (uint8_t subfunction : {cdx::REQUEST_REMOVE_DIRECTORY, cdx::REQUEST_MAKE_DIRECTORY,
                                cdx::REQUEST_WRITE, cdx::REQUEST_SET_ATTRIBUTES,
                                cdx::REQUEST_RENAME, cdx::REQUEST_DELETE, cdx::REQUEST_CREATE}) {
        answer a = request(subfunction);
        EXPECT_TRUE(a.handled) << int(subfunction);
        EXPECT_TRUE(a.carry) << int(subfunction);
        EXPECT_EQ(a.frame.ax, dosabi::DOS_ERROR_ACCESS_DENIED) << int(subfunction);
    }
}

TEST_F(FileRequestTest, ExtendedOpenOpensExistingFilesOnly) {
    struct extended_case {
        const char* path;
        uint16_t action;
        uint16_t error;  // 0: opened
    };
    const extended_case cases[] = {
        {"D:\\README.TXT", 0x01, 0},
        {"D:\\README.TXT", 0x11, 0},                                // open, else create: it exists
        {"D:\\README.TXT", 0x12, dosabi::DOS_ERROR_ACCESS_DENIED},  // replace
        {"D:\\README.TXT", 0x10, dosabi::DOS_ERROR_FILE_EXISTS},    // create new only
        {"D:\\NEW.TXT", 0x10, dosabi::DOS_ERROR_ACCESS_DENIED},
        {"D:\\NEW.TXT", 0x01, dosabi::DOS_ERROR_FILE_NOT_FOUND},
    };
    for (const extended_case& c : cases) {
        set_path(c.path);
        dosabi::far_write16(
            pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, extended_action)),
            c.action);
        dosabi::far_write16(
            pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, extended_mode)), 0);
        answer a = request(cdx::REQUEST_EXTENDED_OPEN);
        EXPECT_EQ(a.carry ? a.frame.ax : 0, c.error) << c.path << " action " << c.action;
        if (!a.carry) {
            EXPECT_EQ(a.frame.cx, 1);
            EXPECT_EQ(read(5), "hello");
        }
    }
}

TEST_F(FileRequestTest, AttributesOfFilesAndFolders) {
    set_path("D:\\BIG.BIN");
    answer file = request(cdx::REQUEST_GET_ATTRIBUTES);
    ASSERT_FALSE(file.carry);
    EXPECT_EQ(file.frame.ax, dosabi::FILE_ATTRIBUTE_READ_ONLY);
    EXPECT_EQ(uint32_t(file.frame.bx) << 16 | file.frame.di, OVER_64K);
    set_path("D:\\A\\B");
    answer folder = request(cdx::REQUEST_GET_ATTRIBUTES);
    ASSERT_FALSE(folder.carry);
    EXPECT_EQ(folder.frame.ax,
              dosabi::FILE_ATTRIBUTE_DIRECTORY);  // 10h, as MSCDEX and SHSUCDX give
    set_path("D:\\A\\GONE");
    EXPECT_EQ(request(cdx::REQUEST_GET_ATTRIBUTES).frame.ax, dosabi::DOS_ERROR_FILE_NOT_FOUND);
}

TEST_F(FileRequestTest, FindFirstAndNextWithPatternsAndAttributes) {
    const uint8_t files_only = 0;
    const uint8_t with_folders = dosabi::FILE_ATTRIBUTE_DIRECTORY;
    EXPECT_EQ(find_all("D:\\????????.???", files_only),
              (std::vector<std::string>{"BIG.BIN", "EMPTY.DAT", "HUGE.BIN", "README.TXT"}));
    EXPECT_EQ(find_all("D:\\????????.???", with_folders),
              (std::vector<std::string>{"A", "BIG.BIN", "EMPTY.DAT", "HUGE.BIN", "README.TXT"}));
    EXPECT_EQ(find_all("D:\\*.TXT", with_folders), (std::vector<std::string>{"README.TXT"}));
    EXPECT_EQ(find_all("D:\\?I*.*", with_folders), (std::vector<std::string>{"BIG.BIN"}));
    EXPECT_EQ(find_all("D:\\A\\*.*", with_folders),
              (std::vector<std::string>{".", "..", "B", "NOTE.TXT"}));
    EXPECT_EQ(find_all("D:\\A\\B\\C\\DEEP.TXT", files_only),
              (std::vector<std::string>{"DEEP.TXT"}));

    uint16_t error = 0;
    EXPECT_TRUE(find_all("D:\\*.XYZ", with_folders, &error).empty());
    EXPECT_EQ(error, dosabi::DOS_ERROR_NO_MORE_FILES);
    EXPECT_TRUE(find_all("D:\\GONE\\*.*", with_folders, &error).empty());
    EXPECT_EQ(error, dosabi::DOS_ERROR_PATH_NOT_FOUND);
}

TEST_F(FileRequestTest, FoundEntryCarriesSizeAndAttribute) {
    set_path("D:\\BIG.BIN");
    dosabi::far_write8(
        pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, search_attributes)), 0);
    ASSERT_FALSE(request(cdx::REQUEST_FIND_FIRST).carry);
    EXPECT_EQ(dosabi::far_read32(
                  pc::far_advance(DTA, offsetof(dosabi::search::search_block, found_size))),
              OVER_64K);
    EXPECT_EQ(dosabi::far_read8(
                  pc::far_advance(DTA, offsetof(dosabi::search::search_block, found_attribute))),
              dosabi::FILE_ATTRIBUTE_READ_ONLY);
    EXPECT_EQ(
        dosabi::far_read8(pc::far_advance(DTA, offsetof(dosabi::search::search_block, drive))),
        dosabi::search::REMOTE_DRIVE | DRIVE_D);
}

// FreeDOS points the transfer address at the search block inside the
// swappable data area for the call, and builds the program's copy from the
// directory entry that follows it there.
TEST_F(FileRequestTest, FoundDirectoryEntryInTheSdaSurvivesATransferAddressInsideIt) {
    pc::far_address search_block = pc::far_advance(SDA, 0x19E);
    pc::far_address found =
        pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, found_entry));
    dosabi::far_write32(pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, dta)),
                        search_block);
    std::vector<std::string> names;
    set_path("D:\\A\\*.*");
    dosabi::far_write8(
        pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, search_attributes)),
        dosabi::FILE_ATTRIBUTE_DIRECTORY);
    for (answer a = request(cdx::REQUEST_FIND_FIRST); !a.carry;
         a = request(cdx::REQUEST_FIND_NEXT, search_block)) {
        char name[dosabi::FCB_NAME_SIZE];
        pc::far_copy_in(pc::far_advance(found, offsetof(dosabi::entry::directory_entry, name)),
                        name, sizeof name);
        names.push_back(std::string(name, sizeof name));
        uint8_t attribute = dosabi::far_read8(
            pc::far_advance(found, offsetof(dosabi::entry::directory_entry, attribute)));
        if (names.back() == "NOTE    TXT") {
            EXPECT_EQ(dosabi::far_read32(
                          pc::far_advance(found, offsetof(dosabi::entry::directory_entry, size))),
                      6u);
            EXPECT_EQ(attribute, dosabi::FILE_ATTRIBUTE_READ_ONLY);
        } else {
            EXPECT_EQ(attribute, dosabi::FILE_ATTRIBUTE_DIRECTORY) << names.back();
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{".          ", "..         ", "B          ",
                                               "NOTE    TXT"}));
}

TEST_F(FileRequestTest, VolumeLabelIsFoundAloneWithItsAttribute) {
    EXPECT_EQ(find_all("D:\\????????.???", dosabi::FILE_ATTRIBUTE_VOLUME_LABEL),
              (std::vector<std::string>{"ZK_TEST_.DIS"}));
    EXPECT_EQ(dosabi::far_read8(
                  pc::far_advance(DTA, offsetof(dosabi::search::search_block, found_attribute))),
              dosabi::FILE_ATTRIBUTE_VOLUME_LABEL);
    char name[dosabi::FCB_NAME_SIZE];
    pc::far_copy_in(pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, found_entry)),
                    name, sizeof name);
    EXPECT_EQ(std::string(name, sizeof name), "ZK_TEST_DIS");
}

TEST_F(FileRequestTest, ChangeDirectoryWritesThePathIntoTheDrivesCds) {
    set_path("D:\\A\\B");
    ASSERT_FALSE(request(cdx::REQUEST_CHANGE_DIRECTORY).carry);
    char path[dosabi::cds::PATH_SIZE] = {};
    pc::far_copy_in(CDS, path, sizeof path);
    EXPECT_STREQ(path, "D:\\A\\B");
    set_path("D:\\README.TXT");
    answer to_file = request(cdx::REQUEST_CHANGE_DIRECTORY);
    EXPECT_TRUE(to_file.carry);
    EXPECT_EQ(to_file.frame.ax, dosabi::DOS_ERROR_PATH_NOT_FOUND);
    set_path("D:\\GONE");
    EXPECT_EQ(request(cdx::REQUEST_CHANGE_DIRECTORY).frame.ax, dosabi::DOS_ERROR_PATH_NOT_FOUND);
    pc::far_copy_in(CDS, path, sizeof path);
    EXPECT_STREQ(path, "D:\\A\\B");
}

TEST_F(FileRequestTest, DiskSpaceIsTheWholeDiscWithNothingFree) {
    pc::far_copy_out(CDS, "D:\\", 4);
    answer a = request(cdx::REQUEST_DISK_SPACE, CDS);
    ASSERT_TRUE(a.handled);
    ASSERT_FALSE(a.carry);
    size_t image_bytes = drive().image.size();
    EXPECT_EQ(size_t(a.frame.ax & 0xFF) * a.frame.bx * a.frame.cx, image_bytes);
    EXPECT_EQ(a.frame.cx, cdx::SECTOR_SIZE);
    EXPECT_EQ(a.frame.dx, 0);
}

TEST_F(FileRequestTest, NewMediumDropsTheCacheAndReadsTheDescriptorAgain) {
    ASSERT_FALSE(open("D:\\README.TXT").carry);
    temp_folder other;
    other.write("OTHER.TXT", "another disc");
    std::vector<uint8_t> image = make_image(other.path(), "OTHER");
    drive().image = image;                     // the same drive, a new disc
    EXPECT_TRUE(open("D:\\OTHER.TXT").carry);  // not told yet: the old directory
    drive().changed = true;
    ASSERT_FALSE(open("D:\\OTHER.TXT").carry);
    EXPECT_EQ(read(100), "another disc");
    EXPECT_TRUE(open("D:\\README.TXT").carry);
}

// A file opened and a search begun on one disc give nothing of the disc
// put in after it, however often they are asked; what is opened and found
// afresh is of the new disc.
TEST_F(FileRequestTest, ReadAndFindNextAfterADiscChangeFailWithInvalidDiskChange) {
    set_path("D:\\*.TXT");
    dosabi::far_write8(
        pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, search_attributes)), 0);
    ASSERT_FALSE(request(cdx::REQUEST_FIND_FIRST).carry);
    ASSERT_FALSE(open("D:\\README.TXT").carry);
    EXPECT_EQ(read(5), "hello");
    temp_folder other;
    other.write("README.TXT", "bytes of the other disc");
    other.write("ZZZ.TXT", "after README.TXT");
    drive().image = make_image(other.path(), "OTHER");
    drive().changed = true;
    next_tick();

    dosabi::far_write32(pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, dta)),
                        BUFFER);
    for (int ask = 0; ask < 2; ++ask) {
        answer read_answer = request(cdx::REQUEST_READ, SFT, 100);
        EXPECT_TRUE(read_answer.carry) << "ask " << ask;
        EXPECT_EQ(read_answer.frame.ax, dosabi::DOS_ERROR_INVALID_DISK_CHANGE) << "ask " << ask;
        answer next = request(cdx::REQUEST_FIND_NEXT, DTA);
        EXPECT_TRUE(next.carry) << "ask " << ask;
        EXPECT_EQ(next.frame.ax, dosabi::DOS_ERROR_INVALID_DISK_CHANGE) << "ask " << ask;
    }
    dosabi::far_write32(pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, dta)), DTA);
    EXPECT_EQ(sft32(offsetof(dosabi::sft::file_entry, position)), 5u);

    EXPECT_EQ(find_all("D:\\*.TXT", 0), (std::vector<std::string>{"README.TXT", "ZZZ.TXT"}));
    ASSERT_FALSE(open("D:\\README.TXT").carry);
    EXPECT_EQ(read(100), "bytes of the other disc");
}

// The drive answers the medium-changed question with a command of its own:
// reads of an open file and find next ask at most once per timer tick, a
// request that names a path asks every time, and a read that fails asks at
// once, so a change of disc still gives "invalid disk change".
TEST_F(FileRequestTest, ReadsAskAboutAChangeOfDiscAtMostOncePerTick) {
    set_path("D:\\*.*");
    dosabi::far_write8(
        pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, search_attributes)), 0);
    ASSERT_FALSE(request(cdx::REQUEST_FIND_FIRST).carry);
    ASSERT_FALSE(open("D:\\HUGE.BIN").carry);
    const int after_open = drive().questions;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(read(cdx::SECTOR_SIZE).size(), cdx::SECTOR_SIZE);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(request(cdx::REQUEST_FIND_NEXT, DTA).carry);
    }
    EXPECT_EQ(drive().questions, after_open) << "reads and finds in the tick of the open";

    next_tick();
    EXPECT_EQ(read(cdx::SECTOR_SIZE).size(), cdx::SECTOR_SIZE);
    EXPECT_EQ(read(cdx::SECTOR_SIZE).size(), cdx::SECTOR_SIZE);
    EXPECT_EQ(drive().questions, after_open + 1) << "once in the next tick";
    set_path("D:\\README.TXT");
    EXPECT_FALSE(request(cdx::REQUEST_GET_ATTRIBUTES).carry);
    EXPECT_FALSE(request(cdx::REQUEST_GET_ATTRIBUTES).carry);
    EXPECT_EQ(drive().questions, after_open + 3) << "every request that names a path";

    dosabi::far_write32(pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, dta)),
                        BUFFER);
    drive().fail_with = dosabi::DOS_ERROR_NOT_READY;
    answer failed = request(cdx::REQUEST_READ, SFT, cdx::SECTOR_SIZE);
    EXPECT_EQ(failed.frame.ax, dosabi::DOS_ERROR_NOT_READY) << "the same disc: the drive's error";
    EXPECT_EQ(drive().questions, after_open + 4);
    drive().changed = true;
    failed = request(cdx::REQUEST_READ, SFT, cdx::SECTOR_SIZE);
    EXPECT_TRUE(failed.carry);
    EXPECT_EQ(failed.frame.ax, dosabi::DOS_ERROR_INVALID_DISK_CHANGE) << "in the same tick";
    dosabi::far_write32(pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, dta)), DTA);
    EXPECT_EQ(sft32(offsetof(dosabi::sft::file_entry, position)), 10u * cdx::SECTOR_SIZE);
}

// The search block lies in the caller's memory: a folder sector it names
// past the volume is refused, even where the drive has a readable sector
// there that looks like a folder.
TEST_F(FileRequestTest, FindNextRefusesAFolderPastTheVolume) {
    set_path("D:\\A\\*.*");
    dosabi::far_write8(
        pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, search_attributes)), 0);
    ASSERT_FALSE(request(cdx::REQUEST_FIND_FIRST).carry);
    pc::far_address folder_field =
        pc::far_advance(DTA, offsetof(dosabi::search::search_block, directory));
    uint32_t folder = dosabi::far_read32(folder_field);
    uint32_t folder_sector = folder & (cdx::VOLUME_BLOCKS_LIMIT - 1);
    uint32_t past_volume = cd_.volume.sectors;
    std::vector<uint8_t>& image = drive().image;
    image.resize(size_t(past_volume) * cdx::SECTOR_SIZE);
    image.insert(image.end(), image.begin() + long(folder_sector) * cdx::SECTOR_SIZE,
                 image.begin() + long(folder_sector + 1) * cdx::SECTOR_SIZE);
    dosabi::far_write32(folder_field, folder - folder_sector + past_volume);
    dosabi::far_write32(pc::far_advance(DTA, offsetof(dosabi::search::search_block, offset)), 0);
    answer next = request(cdx::REQUEST_FIND_NEXT, DTA);
    EXPECT_TRUE(next.carry);
    EXPECT_EQ(next.frame.ax, dosabi::DOS_ERROR_UNKNOWN_MEDIA);
}

TEST_F(FileRequestTest, ForeignDiscOrNoDiscGivesTheErrorNotGarbage) {
    insert(std::vector<uint8_t>(40 * cdx::SECTOR_SIZE, 0xE5));
    set_path("D:\\*.*");
    answer a = request(cdx::REQUEST_FIND_FIRST);
    EXPECT_TRUE(a.carry);
    EXPECT_EQ(a.frame.ax, dosabi::DOS_ERROR_UNKNOWN_MEDIA);
    EXPECT_EQ(open("D:\\README.TXT").frame.ax, dosabi::DOS_ERROR_UNKNOWN_MEDIA);
    drive().fail_with = dosabi::DOS_ERROR_NOT_READY;
    drive().changed = true;
    EXPECT_EQ(open("D:\\README.TXT").frame.ax, dosabi::DOS_ERROR_NOT_READY);
}

// A drive without a disc asks DOS's critical error handler, as DOS does for
// a disk: "Not ready reading drive D", Abort, Retry, Fail. Retry tries the
// request again (the user has put a disc in); Fail and Abort leave it
// failing with "not ready".
TEST_F(FileRequestTest, NotReadyAsksTheCriticalErrorHandlerAndRetryGoesOn) {
    constexpr uint16_t NOT_READY_CODE = 0x02;  // the driver's, in DI
    constexpr uint8_t IN_DOS_DEPTH = 1;
    cd_.driver_header = pc::make_far_address(0x0070, 0x0000);
    dosabi::far_write8(pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, in_dos)),
                       IN_DOS_DEPTH);
    drive().fail_with = dosabi::DOS_ERROR_NOT_READY;
    drive().changed = true;
    std::vector<uint8_t> answers = {pc::CRITICAL_FAIL};
    std::vector<std::pair<int, int>> dos_state;  // error mode and InDOS during each call
    pc_host::set_critical_error_handler([&](const pc_host::critical_error_call&) {
        dos_state.emplace_back(dosabi::far_read8(pc::far_advance(
                                   SDA, offsetof(dosabi::sda::swappable_data_area, error_mode))),
                               dosabi::far_read8(pc::far_advance(
                                   SDA, offsetof(dosabi::sda::swappable_data_area, in_dos))));
        const uint8_t answer = answers.front();
        answers.erase(answers.begin());
        if (answer == pc::CRITICAL_RETRY && answers.empty()) {
            drive().fail_with = 0;  // the disc is in before the last Retry
            drive().changed = true;
        }
        return answer;
    });

    // Fail: the search fails with "not ready", after one question.
    uint16_t first_error = 0;
    EXPECT_TRUE(find_all("D:\\*.*", 0, &first_error).empty());
    EXPECT_EQ(first_error, dosabi::DOS_ERROR_NOT_READY);
    ASSERT_EQ(pc_host::critical_error_calls().size(), 1u);
    const pc_host::critical_error_call call = pc_host::critical_error_calls()[0];
    // AH: a read in the directory area, Retry and Fail allowed, not Ignore;
    // AL: drive D:; DI: "drive not ready"; BP:SI: the driver's header.
    EXPECT_EQ(call.ax, 0x1C00 | DRIVE_D);
    EXPECT_EQ(call.di, NOT_READY_CODE);
    EXPECT_EQ(call.device, cd_.driver_header);
    EXPECT_EQ(dos_state[0], std::make_pair(1, IN_DOS_DEPTH - 1)) << "as DOS calls the handler";
    EXPECT_EQ(dosabi::far_read8(
                  pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, error_mode))),
              0);
    EXPECT_EQ(
        dosabi::far_read8(pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, in_dos))),
        IN_DOS_DEPTH);

    // Abort cannot be carried out inside DOS's call: it fails as Fail does.
    answers = {pc::CRITICAL_ABORT};
    EXPECT_EQ(open("D:\\README.TXT").frame.ax, dosabi::DOS_ERROR_NOT_READY);
    EXPECT_EQ(pc_host::critical_error_calls().size(), 2u);

    // Retry twice, the disc put in before the second: the search finds the
    // disc's names.
    answers = {pc::CRITICAL_RETRY, pc::CRITICAL_RETRY};
    EXPECT_EQ(find_all("D:\\*.*", 0),
              (std::vector<std::string>{"BIG.BIN", "EMPTY.DAT", "HUGE.BIN", "README.TXT"}));
    EXPECT_EQ(pc_host::critical_error_calls().size(), 4u);

    // A read of an open file asks about the data area, and reads after Retry.
    ASSERT_FALSE(open("D:\\README.TXT").carry);
    drive().fail_with = dosabi::DOS_ERROR_NOT_READY;
    const size_t calls_before = pc_host::critical_error_calls().size();
    pc_host::set_critical_error_handler([&](const pc_host::critical_error_call&) {
        drive().fail_with = 0;
        return pc::CRITICAL_RETRY;
    });
    EXPECT_EQ(read(100), "hello, disc\r\n");
    ASSERT_EQ(pc_host::critical_error_calls().size(), calls_before + 1);
    EXPECT_EQ(pc_host::critical_error_calls().back().ax, 0x1E00 | DRIVE_D);
}

// Only "not ready" asks: another error of the driver, and a request that
// writes, fail at once as before.
TEST_F(FileRequestTest, OtherErrorsAskNoCriticalErrorHandler) {
    constexpr uint16_t READ_FAULT = 0x13 + 0x0B;
    drive().fail_with = READ_FAULT;
    drive().changed = true;
    EXPECT_EQ(open("D:\\README.TXT").frame.ax, READ_FAULT);
    drive().fail_with = dosabi::DOS_ERROR_NOT_READY;
    set_path("D:\\NEW.TXT");
    EXPECT_EQ(request(cdx::REQUEST_CREATE).frame.ax, dosabi::DOS_ERROR_ACCESS_DENIED);
    EXPECT_TRUE(pc_host::critical_error_calls().empty());
}

// ---------------------------------------------------- discs laid out by hand

constexpr uint32_t ROOT_BLOCK = 20;
constexpr uint32_t SMALL_VOLUME = 100;

iso_record root_record(uint32_t block = ROOT_BLOCK, uint32_t size = 2048) {
    return {std::string(1, '\0'), block, size, RECORD_FOLDER};
}

iso_record file_record(const std::string& id, uint32_t extent, uint32_t size) {
    return {id, extent, size};
}

iso_record folder_record(const std::string& id, uint32_t extent, uint32_t size = 2048) {
    return {id, extent, size, RECORD_FOLDER};
}

// A disc with the primary descriptor at 16, the terminator after it and
// the root's records at ROOT_BLOCK.
iso_builder disc_with_root(const std::vector<iso_record>& entries, uint16_t block_size = 2048,
                           uint32_t root_block = ROOT_BLOCK, uint32_t volume = SMALL_VOLUME) {
    iso_builder disc(block_size);
    disc.primary(16, volume, root_record(root_block));
    disc.descriptor(17, 255);
    disc.folder(root_block, 2048, root_block, entries);
    return disc;
}

using HandMadeDiscTest = FileRequestTest;

TEST_F(HandMadeDiscTest, FileDataSkipTheExtendedAttributeRecordAndFollowInterleaving) {
    const std::string ear_data = pattern_bytes(3000, 7);
    const std::string woven = pattern_bytes(5 * 2048 + 100, 8);  // six blocks, the last one short
    std::vector<iso_record> entries = {file_record("EAR.TXT;1", 30, uint32_t(ear_data.size())),
                                       file_record("WOVEN.BIN;1", 40, uint32_t(woven.size())),
                                       file_record("BOTH.BIN;1", 60, uint32_t(woven.size()))};
    entries[0].ear = 1;
    entries[1].unit = 2;  // two blocks, then a gap of three
    entries[1].gap = 3;
    entries[2].ear = 2;
    entries[2].unit = 1;
    entries[2].gap = 1;
    iso_builder disc = disc_with_root(entries);
    disc.data(30, std::string(2048, 'A'));  // the attribute record's block
    disc.data(31, ear_data);
    for (uint32_t block = 0; block < 6; ++block) {
        const std::string piece = woven.substr(block * 2048, 2048);
        disc.data(40 + block / 2 * 5 + block % 2, piece);
        disc.data(60 + 2 + block * 2, piece);
    }
    for (uint32_t gap = 42; gap < 55; ++gap) {  // the gaps hold other bytes
        if ((gap - 40) % 5 >= 2) {
            disc.data(gap, std::string(2048, 'G'));
        }
    }
    insert(disc.image());
    struct file_case {
        const char* path;
        const std::string& bytes;
    };
    for (const file_case& c :
         {file_case{"D:\\EAR.TXT", ear_data}, file_case{"D:\\WOVEN.BIN", woven},
          file_case{"D:\\BOTH.BIN", woven}}) {
        ASSERT_FALSE(open(c.path).carry) << c.path;
        // Compared whole: a difference names the file, not 12 KB of bytes.
        EXPECT_TRUE(read_all() == c.bytes) << c.path;
        // Pieces that start inside a unit and cross a gap.
        dosabi::far_write32(pc::far_advance(SFT, offsetof(dosabi::sft::file_entry, position)),
                            2000);
        EXPECT_TRUE(read(4200) == c.bytes.substr(2000, 4200)) << c.path;
    }
}

TEST_F(HandMadeDiscTest, DiscsThePeerReadsAreReadHere) {
    struct disc_case {
        const char* what;
        std::vector<uint8_t> image;
    };
    std::vector<iso_record> entries = {file_record("FILE.TXT;1", 30, 11)};
    // 33 supplementary descriptors first; the root and file lie past them.
    std::vector<iso_record> far_entries = {file_record("FILE.TXT;1", 70, 11)};
    iso_builder many = disc_with_root(far_entries, 2048, 60);
    for (uint32_t sector = 16; sector < 49; ++sector) {
        many.descriptor(sector, 2);
    }
    many.primary(49, SMALL_VOLUME, root_record(60));
    many.descriptor(50, 255);
    many.data(70, "on the disc");
    iso_builder no_size = disc_with_root(entries, 2048, ROOT_BLOCK, 0);
    no_size.data(30, "on the disc");
    iso_builder short_size = disc_with_root(entries, 2048, ROOT_BLOCK, 10);
    short_size.data(30, "on the disc");
    // Blocks of 512 bytes: the root and the file begin inside sectors.
    std::vector<iso_record> small_entries = {file_record("FILE.TXT;1", 4 * 30 + 1, 11)};
    iso_builder small = disc_with_root(small_entries, 512, 4 * 20 + 3, 4 * SMALL_VOLUME);
    small.data(4 * 30 + 1, "on the disc");
    const disc_case cases[] = {
        {"a primary descriptor behind 33 others", many.image(SMALL_VOLUME)},
        {"a volume space size of 0", no_size.image(SMALL_VOLUME)},
        {"a volume space size short of the root", short_size.image(SMALL_VOLUME)},
        {"logical blocks of 512 bytes", small.image(SMALL_VOLUME)},
    };
    for (const disc_case& c : cases) {
        insert(c.image);
        uint16_t error = 0;
        EXPECT_EQ(find_all("D:\\*.*", 0, &error), std::vector<std::string>{"FILE.TXT"})
            << c.what << ": error " << error;
        ASSERT_FALSE(open("D:\\FILE.TXT").carry) << c.what;
        EXPECT_EQ(read_all(), "on the disc") << c.what;
    }
}

// A folder's length is its "." record's, for the listing and the lookup
// alike: what DIR shows opens, and nothing opens that DIR does not show.
TEST_F(HandMadeDiscTest, ListingAndLookupTakeAFoldersLengthFromTheSameRecord) {
    for (uint32_t parent_says : {2048u, 4096u}) {
        uint32_t self_says = 6144 - parent_says;
        iso_builder disc = disc_with_root({folder_record("SUB", 30, parent_says)});
        disc.folder(30, self_says, ROOT_BLOCK, {file_record("SEEN.TXT;1", 40, 4)});
        disc.folder(31, 0, 0, {});  // the second sector: one more record...
        std::vector<uint8_t> image = disc.image(SMALL_VOLUME);
        std::vector<uint8_t> ghost = record_bytes(file_record("GHOST.TXT;1", 41, 5));
        std::copy(ghost.begin(), ghost.end(), image.begin() + 31 * 2048);  // ...and only it
        insert(image);
        std::vector<std::string> listed = find_all("D:\\SUB\\*.*", 0);
        for (const char* name : {"SEEN.TXT", "GHOST.TXT"}) {
            bool shown = std::find(listed.begin(), listed.end(), name) != listed.end();
            bool opens = !open(std::string("D:\\SUB\\") + name).carry;
            EXPECT_EQ(shown, opens) << name << ", parent's record " << parent_says;
        }
        EXPECT_EQ(listed.size(), self_says == 4096 ? 2u : 1u) << parent_says;
    }
}

// DIR /S walks every folder the listing shows: folders nested past DOS's
// 66 characters and a folder that is its own ancestor end the walk with
// "path not found" instead of leading it on for ever.
TEST_F(HandMadeDiscTest, DeepAndLoopingFoldersAreNotServed) {
    std::vector<uint8_t> image;
    {
        iso_builder disc = disc_with_root(
            {folder_record("D01", 30), folder_record("LOOP", ROOT_BLOCK), folder_record("A", 80)});
        for (uint32_t level = 1; level <= 40; ++level) {
            char name[4];
            std::snprintf(name, sizeof name, "D%02u", unsigned(level + 1));
            std::vector<iso_record> inner;
            if (level < 40) {
                inner.push_back(folder_record(name, 30 + level));
            }
            disc.folder(30 + level - 1, 2048, level == 1 ? ROOT_BLOCK : 30 + level - 2, inner);
        }
        disc.folder(80, 2048, ROOT_BLOCK, {folder_record("BACK", 80)});
        image = disc.image(SMALL_VOLUME);
    }
    insert(image);
    std::string path = "D:";
    for (unsigned level = 1; level <= 40; ++level) {
        char name[8];
        std::snprintf(name, sizeof name, "\\D%02u", level);
        path += name;
        uint16_t error = 0;
        std::vector<std::string> found = find_all(path + "\\*.*", 0x10, &error);
        // "D:\D01\...\D16" is 66 characters long.
        if (path.size() <= 66) {
            EXPECT_EQ(error, 0) << path;
            set_path(path);
            EXPECT_FALSE(request(cdx::REQUEST_CHANGE_DIRECTORY).carry) << path;
        } else {
            EXPECT_EQ(error, dosabi::DOS_ERROR_PATH_NOT_FOUND) << path;
            set_path(path);
            answer cd = request(cdx::REQUEST_CHANGE_DIRECTORY);
            EXPECT_TRUE(cd.carry) << path;
            break;
        }
    }
    for (const char* loop : {"D:\\LOOP\\*.*", "D:\\A\\BACK\\*.*", "D:\\LOOP\\LOOP\\A\\*.*"}) {
        uint16_t error = 0;
        find_all(loop, 0x10, &error);
        EXPECT_EQ(error, dosabi::DOS_ERROR_PATH_NOT_FOUND) << loop;
    }
    EXPECT_TRUE(open("D:\\A\\BACK\\BACK\\X.TXT").carry);
}

// A DVD-sized volume with a folder of nearly 4 GB: its last sector is
// padding, and the walk ends there instead of wrapping to the folder's
// first record and listing it all again.
TEST_F(HandMadeDiscTest, AFolderOfNearlyFourGigabytesEndsAtItsLastSector) {
    constexpr uint32_t DVD_VOLUME = (uint32_t(1) << 21) + 64;
    iso_builder disc =
        disc_with_root({folder_record("BIG", 30, 0xFFFFFFFF)}, 2048, ROOT_BLOCK, DVD_VOLUME);
    disc.folder(30, 0xFFFFFFFF, ROOT_BLOCK, {file_record("FILE.TXT;1", 40, 4)});
    insert(disc.image(SMALL_VOLUME));
    drive().zeros_past_image = true;
    set_path("D:\\BIG\\*.*");
    dosabi::far_write8(
        pc::far_advance(SDA, offsetof(dosabi::sda::swappable_data_area, search_attributes)), 0x10);
    ASSERT_FALSE(request(cdx::REQUEST_FIND_FIRST).carry);
    EXPECT_EQ(found_name(), ".");
    // As a find next leaves the block when the walk reaches the last sector.
    dosabi::far_write32(pc::far_advance(DTA, offsetof(dosabi::search::search_block, offset)),
                        0xFFFFF800);
    answer next = request(cdx::REQUEST_FIND_NEXT, DTA);
    EXPECT_TRUE(next.carry) << found_name();
    EXPECT_EQ(next.frame.ax, dosabi::DOS_ERROR_NO_MORE_FILES);
}

}  // namespace
}  // namespace extension_test
