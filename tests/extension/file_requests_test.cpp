// DOS's file requests on the CD-ROM letter, against the structures DOS
// would hand over (swappable data area, SFT, CDS, search block), laid out
// by the test in the host's conventional memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "extension/dos_structures.h"
#include "extension/far_fields.h"
#include "extension/file_requests.h"
#include "pc/host/resident_machine.h"
#include "tests/extension/disc_image.h"

namespace extension_test {
namespace {

namespace dos = cdx::dos;

constexpr uint8_t DRIVE_D = 3;
constexpr pc::far_address SDA = pc::make_far_address(0x1000, 0);
constexpr pc::far_address CDS = pc::make_far_address(0x1100, 0);
constexpr pc::far_address SFT = pc::make_far_address(0x1200, 0);
constexpr pc::far_address DTA = pc::make_far_address(0x1300, 0);
constexpr pc::far_address STACK = pc::make_far_address(0x1400, 0x100);
constexpr pc::far_address BUFFER = pc::make_far_address(0x2000, 0);
constexpr size_t OVER_64K = 70000;
constexpr size_t OVER_1M = 1200 * 1024 + 3;

struct answer {
    bool handled;
    bool carry;
    pc::interrupt_frame frame;
};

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
        cdx::far_write32(pc::far_advance(SDA, dos::sda::DTA), DTA);
        cdx::far_write32(pc::far_advance(SDA, dos::sda::CURRENT_CDS), CDS);
        pc::far_copy_out(CDS, "D:\\", 4);
    }

    void insert(std::vector<uint8_t> image) {
        cd_.drive = DRIVE_D;
        cdx::dos_sda = SDA;
        cd_.mounted = false;
        init_test_cache(cd_.cache, load_drive(std::move(image)), 4);
    }

    void set_path(const std::string& path) {
        pc::far_copy_out(pc::far_advance(SDA, dos::sda::FIRST_NAME), path.c_str(),
                         uint16_t(path.size() + 1));
    }

    answer request(uint8_t subfunction, pc::far_address es_di = SFT, uint16_t cx = 0,
                   uint16_t dx = 0) {
        answer a{};
        a.frame.ax = uint16_t(cdx::REDIRECTOR_FUNCTION << 8 | subfunction);
        a.frame.cx = cx;
        a.frame.dx = dx;
        a.frame.es = pc::far_segment(es_di);
        a.frame.di = pc::far_offset(es_di);
        a.frame.stack = STACK;
        a.handled = cdx::handle_file_request(cd_, a.frame);
        a.carry = (a.frame.flags & pc::FLAG_CARRY) != 0;
        return a;
    }

    // Opens the file with INT 21h 3Dh's mode on the stack.
    answer open(const std::string& path, uint16_t mode = 0) {
        set_path(path);
        cdx::far_write16(pc::far_advance(STACK, dos::STACK_PARAMETER), mode);
        cdx::far_write16(pc::far_advance(SFT, dos::sft::HANDLE_COUNT), 1);
        return request(cdx::REQUEST_OPEN);
    }

    // Reads count bytes at the SFT's position into BUFFER; the bytes read.
    std::string read(uint16_t count) {
        cdx::far_write32(pc::far_advance(SDA, dos::sda::DTA), BUFFER);
        answer a = request(cdx::REQUEST_READ, SFT, count);
        cdx::far_write32(pc::far_advance(SDA, dos::sda::DTA), DTA);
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

    uint32_t sft32(uint16_t field) { return cdx::far_read32(pc::far_advance(SFT, field)); }
    uint16_t sft16(uint16_t field) { return cdx::far_read16(pc::far_advance(SFT, field)); }

    std::string found_name(pc::far_address block = DTA) {
        char name[cdx::TEXT_NAME_SIZE] = {};
        pc::far_copy_in(pc::far_advance(block, dos::search::FOUND_NAME), name, sizeof name - 1);
        return name;
    }

    // Every name find first and find next give for the path and attributes.
    std::vector<std::string> find_all(const std::string& path, uint8_t attributes,
                                      uint16_t* first_error = nullptr) {
        set_path(path);
        cdx::far_write8(pc::far_advance(SDA, dos::sda::SEARCH_ATTRIBUTES), attributes);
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
            EXPECT_EQ(a.frame.ax, cdx::DOS_NO_MORE_FILES);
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
    cdx::far_write16(pc::far_advance(SFT, dos::sft::DEVICE_INFO), DRIVE_D);  // a local file
    EXPECT_FALSE(request(cdx::REQUEST_READ, SFT, 10).handled);
    cdx::far_write16(pc::far_advance(SFT, dos::sft::DEVICE_INFO), dos::sft::INFO_REMOTE | 4);
    EXPECT_FALSE(request(cdx::REQUEST_CLOSE).handled);
    pc::far_copy_out(CDS, "C:\\", 4);
    EXPECT_FALSE(request(cdx::REQUEST_DISK_SPACE, CDS).handled);
    cdx::far_write8(DTA, 2);  // a local search block
    EXPECT_FALSE(request(cdx::REQUEST_FIND_NEXT, DTA).handled);
    EXPECT_FALSE(request(0x23).handled);  // qualify a path: DOS's own business
}

TEST_F(FileRequestTest, OpenFillsTheSftAndReadGivesTheFileBytes) {
    answer opened = open("D:\\README.TXT");
    ASSERT_TRUE(opened.handled);
    ASSERT_FALSE(opened.carry);
    EXPECT_EQ(sft32(dos::sft::SIZE), 13u);
    EXPECT_EQ(sft32(dos::sft::POSITION), 0u);
    EXPECT_EQ(sft16(dos::sft::DEVICE_INFO) & (dos::sft::INFO_REMOTE | dos::sft::INFO_DRIVE),
              dos::sft::INFO_REMOTE | DRIVE_D);
    char name[cdx::FCB_NAME_SIZE];
    pc::far_copy_in(pc::far_advance(SFT, dos::sft::NAME), name, sizeof name);
    EXPECT_EQ(std::string(name, sizeof name), "README  TXT");
    EXPECT_EQ(read(5), "hello");
    EXPECT_EQ(read(100), ", disc\r\n");
    EXPECT_EQ(read(100), "");
    EXPECT_EQ(sft32(dos::sft::POSITION), 13u);
    answer closed = request(cdx::REQUEST_CLOSE);
    EXPECT_FALSE(closed.carry);
    EXPECT_EQ(sft16(dos::sft::HANDLE_COUNT), 0);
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
        EXPECT_EQ(sft32(dos::sft::POSITION), c.position) << std::hex << c.cx << ":" << c.dx;
    }
}

TEST_F(FileRequestTest, OpenErrors) {
    struct open_case {
        const char* path;
        uint16_t mode;
        uint16_t error;
    };
    const open_case cases[] = {
        {"D:\\README.TXT", 1, pc::DOS_ERROR_ACCESS_DENIED},  // for writing
        {"D:\\README.TXT", 2, pc::DOS_ERROR_ACCESS_DENIED},  // for reading and writing
        {"D:\\A", 0, pc::DOS_ERROR_ACCESS_DENIED},           // a folder
        {"D:\\GONE.TXT", 0, pc::DOS_ERROR_FILE_NOT_FOUND},
        {"D:\\GONE\\README.TXT", 0, pc::DOS_ERROR_PATH_NOT_FOUND},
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
        EXPECT_EQ(a.frame.ax, pc::DOS_ERROR_ACCESS_DENIED) << int(subfunction);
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
        {"D:\\README.TXT", 0x11, 0},                            // open, else create: it exists
        {"D:\\README.TXT", 0x12, pc::DOS_ERROR_ACCESS_DENIED},  // replace
        {"D:\\README.TXT", 0x10, pc::DOS_ERROR_FILE_EXISTS},    // create new only
        {"D:\\NEW.TXT", 0x10, pc::DOS_ERROR_ACCESS_DENIED},
        {"D:\\NEW.TXT", 0x01, pc::DOS_ERROR_FILE_NOT_FOUND},
    };
    for (const extended_case& c : cases) {
        set_path(c.path);
        cdx::far_write16(pc::far_advance(SDA, dos::sda::EXTENDED_ACTION), c.action);
        cdx::far_write16(pc::far_advance(SDA, dos::sda::EXTENDED_MODE), 0);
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
    EXPECT_EQ(file.frame.ax, cdx::ATTRIBUTE_READ_ONLY);
    EXPECT_EQ(uint32_t(file.frame.bx) << 16 | file.frame.di, OVER_64K);
    set_path("D:\\A\\B");
    answer folder = request(cdx::REQUEST_GET_ATTRIBUTES);
    ASSERT_FALSE(folder.carry);
    EXPECT_EQ(folder.frame.ax, cdx::ATTRIBUTE_DIRECTORY);  // 10h, as MSCDEX and SHSUCDX give
    set_path("D:\\A\\GONE");
    EXPECT_EQ(request(cdx::REQUEST_GET_ATTRIBUTES).frame.ax, pc::DOS_ERROR_FILE_NOT_FOUND);
}

TEST_F(FileRequestTest, FindFirstAndNextWithPatternsAndAttributes) {
    const uint8_t files_only = 0;
    const uint8_t with_folders = cdx::ATTRIBUTE_DIRECTORY;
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
    EXPECT_EQ(error, cdx::DOS_NO_MORE_FILES);
    EXPECT_TRUE(find_all("D:\\GONE\\*.*", with_folders, &error).empty());
    EXPECT_EQ(error, pc::DOS_ERROR_PATH_NOT_FOUND);
}

TEST_F(FileRequestTest, FoundEntryCarriesSizeAndAttribute) {
    set_path("D:\\BIG.BIN");
    cdx::far_write8(pc::far_advance(SDA, dos::sda::SEARCH_ATTRIBUTES), 0);
    ASSERT_FALSE(request(cdx::REQUEST_FIND_FIRST).carry);
    EXPECT_EQ(cdx::far_read32(pc::far_advance(DTA, dos::search::FOUND_SIZE)), OVER_64K);
    EXPECT_EQ(cdx::far_read8(pc::far_advance(DTA, dos::search::FOUND_ATTRIBUTE)),
              cdx::ATTRIBUTE_READ_ONLY);
    EXPECT_EQ(cdx::far_read8(pc::far_advance(DTA, dos::search::DRIVE)),
              dos::search::REMOTE_DRIVE | DRIVE_D);
}

// FreeDOS points the transfer address at the search block inside the
// swappable data area for the call, and builds the program's copy from the
// directory entry that follows it there.
TEST_F(FileRequestTest, FoundDirectoryEntryInTheSdaSurvivesATransferAddressInsideIt) {
    pc::far_address search_block = pc::far_advance(SDA, 0x19E);
    pc::far_address found = pc::far_advance(SDA, dos::sda::FOUND_ENTRY);
    cdx::far_write32(pc::far_advance(SDA, dos::sda::DTA), search_block);
    std::vector<std::string> names;
    set_path("D:\\A\\*.*");
    cdx::far_write8(pc::far_advance(SDA, dos::sda::SEARCH_ATTRIBUTES), cdx::ATTRIBUTE_DIRECTORY);
    for (answer a = request(cdx::REQUEST_FIND_FIRST); !a.carry;
         a = request(cdx::REQUEST_FIND_NEXT, search_block)) {
        char name[cdx::FCB_NAME_SIZE];
        pc::far_copy_in(pc::far_advance(found, dos::entry::NAME), name, sizeof name);
        names.push_back(std::string(name, sizeof name));
        uint8_t attribute = cdx::far_read8(pc::far_advance(found, dos::entry::ATTRIBUTE));
        if (names.back() == "NOTE    TXT") {
            EXPECT_EQ(cdx::far_read32(pc::far_advance(found, dos::entry::SIZE)), 6u);
            EXPECT_EQ(attribute, cdx::ATTRIBUTE_READ_ONLY);
        } else {
            EXPECT_EQ(attribute, cdx::ATTRIBUTE_DIRECTORY) << names.back();
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{".          ", "..         ", "B          ",
                                               "NOTE    TXT"}));
}

TEST_F(FileRequestTest, VolumeLabelIsFoundAloneWithItsAttribute) {
    EXPECT_EQ(find_all("D:\\????????.???", cdx::ATTRIBUTE_VOLUME_LABEL),
              (std::vector<std::string>{"ZK_TEST_.DIS"}));
    EXPECT_EQ(cdx::far_read8(pc::far_advance(DTA, dos::search::FOUND_ATTRIBUTE)),
              cdx::ATTRIBUTE_VOLUME_LABEL);
    char name[cdx::FCB_NAME_SIZE];
    pc::far_copy_in(pc::far_advance(SDA, dos::sda::FOUND_ENTRY), name, sizeof name);
    EXPECT_EQ(std::string(name, sizeof name), "ZK_TEST_DIS");
}

TEST_F(FileRequestTest, ChangeDirectoryWritesThePathIntoTheDrivesCds) {
    set_path("D:\\A\\B");
    ASSERT_FALSE(request(cdx::REQUEST_CHANGE_DIRECTORY).carry);
    char path[dos::cds::PATH_SIZE] = {};
    pc::far_copy_in(CDS, path, sizeof path);
    EXPECT_STREQ(path, "D:\\A\\B");
    set_path("D:\\README.TXT");
    answer to_file = request(cdx::REQUEST_CHANGE_DIRECTORY);
    EXPECT_TRUE(to_file.carry);
    EXPECT_EQ(to_file.frame.ax, pc::DOS_ERROR_PATH_NOT_FOUND);
    set_path("D:\\GONE");
    EXPECT_EQ(request(cdx::REQUEST_CHANGE_DIRECTORY).frame.ax, pc::DOS_ERROR_PATH_NOT_FOUND);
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
    cdx::far_write8(pc::far_advance(SDA, dos::sda::SEARCH_ATTRIBUTES), 0);
    ASSERT_FALSE(request(cdx::REQUEST_FIND_FIRST).carry);
    ASSERT_FALSE(open("D:\\README.TXT").carry);
    EXPECT_EQ(read(5), "hello");
    temp_folder other;
    other.write("README.TXT", "bytes of the other disc");
    other.write("ZZZ.TXT", "after README.TXT");
    drive().image = make_image(other.path(), "OTHER");
    drive().changed = true;

    cdx::far_write32(pc::far_advance(SDA, dos::sda::DTA), BUFFER);
    for (int ask = 0; ask < 2; ++ask) {
        answer read_answer = request(cdx::REQUEST_READ, SFT, 100);
        EXPECT_TRUE(read_answer.carry) << "ask " << ask;
        EXPECT_EQ(read_answer.frame.ax, cdx::DOS_INVALID_DISK_CHANGE) << "ask " << ask;
        answer next = request(cdx::REQUEST_FIND_NEXT, DTA);
        EXPECT_TRUE(next.carry) << "ask " << ask;
        EXPECT_EQ(next.frame.ax, cdx::DOS_INVALID_DISK_CHANGE) << "ask " << ask;
    }
    cdx::far_write32(pc::far_advance(SDA, dos::sda::DTA), DTA);
    EXPECT_EQ(sft32(dos::sft::POSITION), 5u);

    EXPECT_EQ(find_all("D:\\*.TXT", 0), (std::vector<std::string>{"README.TXT", "ZZZ.TXT"}));
    ASSERT_FALSE(open("D:\\README.TXT").carry);
    EXPECT_EQ(read(100), "bytes of the other disc");
}

// The search block lies in the caller's memory: a folder sector it names
// past the volume is refused, even where the drive has a readable sector
// there that looks like a folder.
TEST_F(FileRequestTest, FindNextRefusesAFolderPastTheVolume) {
    set_path("D:\\A\\*.*");
    cdx::far_write8(pc::far_advance(SDA, dos::sda::SEARCH_ATTRIBUTES), 0);
    ASSERT_FALSE(request(cdx::REQUEST_FIND_FIRST).carry);
    pc::far_address folder_field = pc::far_advance(DTA, dos::search::DIRECTORY);
    uint32_t folder = cdx::far_read32(folder_field);
    uint32_t folder_sector = folder & (cdx::VOLUME_SECTORS_LIMIT - 1);
    uint32_t past_volume = cd_.volume.sectors;
    std::vector<uint8_t>& image = drive().image;
    image.resize(size_t(past_volume) * cdx::SECTOR_SIZE);
    image.insert(image.end(), image.begin() + long(folder_sector) * cdx::SECTOR_SIZE,
                 image.begin() + long(folder_sector + 1) * cdx::SECTOR_SIZE);
    cdx::far_write32(folder_field, folder - folder_sector + past_volume);
    cdx::far_write32(pc::far_advance(DTA, dos::search::OFFSET), 0);
    answer next = request(cdx::REQUEST_FIND_NEXT, DTA);
    EXPECT_TRUE(next.carry);
    EXPECT_EQ(next.frame.ax, cdx::DOS_UNKNOWN_MEDIA);
}

TEST_F(FileRequestTest, ForeignDiscOrNoDiscGivesTheErrorNotGarbage) {
    insert(std::vector<uint8_t>(40 * cdx::SECTOR_SIZE, 0xE5));
    set_path("D:\\*.*");
    answer a = request(cdx::REQUEST_FIND_FIRST);
    EXPECT_TRUE(a.carry);
    EXPECT_EQ(a.frame.ax, cdx::DOS_UNKNOWN_MEDIA);
    EXPECT_EQ(open("D:\\README.TXT").frame.ax, cdx::DOS_UNKNOWN_MEDIA);
    drive().fail_with = cdx::DOS_NOT_READY;
    drive().changed = true;
    EXPECT_EQ(open("D:\\README.TXT").frame.ax, cdx::DOS_NOT_READY);
}

}  // namespace
}  // namespace extension_test
