// The MSCDEX services of the installed extension on the virtual PC, with
// drivers the test plays over xorriso-made discs: every service for our
// letter and for another, absolute reads, the drive device list, several
// drivers and units, and /U.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dosabi/device_request.h"
#include "extension/cd_drive.h"
#include "extension/cdrom_services.h"
#include "extension/install.h"
#include "extension/iso_layout.h"
#include "tests/extension/disc_image.h"
#include "tests/extension/dos_tables.h"

namespace extension_test {
namespace {

using namespace dos_tables;

// A second driver with two units, placed before TORV_ZK0 in the chain.
constexpr pc::far_address TWIN_DEVICE = pc::make_far_address(0x0C00, 0);
constexpr uint16_t TWIN_STRATEGY = 0x0456;
constexpr pc::far_address BUFFER = pc::make_far_address(0x2000, 0);
constexpr pc::far_address PATH = pc::make_far_address(0x2F00, 0);
constexpr uint8_t FILL = 0xEE;
constexpr uint16_t DRIVE_D = 3;
constexpr uint16_t DRIVE_C = 2;  // a hard disk, not ours
constexpr size_t BIG_SIZE = 90000;
constexpr uint16_t NOT_READY = 0x15;  // every driver error of a read

std::vector<uint8_t> disc(const std::string& label, const std::string& marker) {
    temp_folder tree;
    tree.write("README.TXT", "hello from " + label + "\r\n");
    tree.write(marker, marker);
    tree.write("BIG.BIN", pattern_bytes(BIG_SIZE, uint8_t(label.size())));
    tree.write("SUB/NOTE.TXT", "a note");
    tree.write("COPYRITE", "(c) " + label);
    return make_image(tree.path(), label, {"-copyright", "COPYRITE"});
}

class CdromServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lay_out();
        discs_[{pc::far_segment(CD_DEVICE), 0}] = disc("FIRST_DISC", "ONLY1.TXT");
        pc_host::set_device_driver([this](pc::far_address strategy, pc::far_address request) {
            answer(strategy, request);
        });
    }

    // The second driver, with two units and a disc in each.
    void add_twin() {
        write_device(TWIN_DEVICE, CD_DEVICE, CD_ATTRIBUTES, "TORV_ZK1");
        dosabi::far_write16(pc::far_advance(TWIN_DEVICE, offsetof(dosabi::device_header, strategy)),
                            TWIN_STRATEGY);
        dosabi::far_write8(pc::far_advance(TWIN_DEVICE, offsetof(dosabi::device_header, units)), 2);
        write_device(CON_DEVICE, TWIN_DEVICE, 0x8013, "CON     ");
        discs_[{pc::far_segment(TWIN_DEVICE), 0}] = disc("TWIN_UNIT0", "ONLY2.TXT");
        discs_[{pc::far_segment(TWIN_DEVICE), 1}] = disc("TWIN_UNIT1", "ONLY3.TXT");
    }

    void install(const std::string& options) {
        pc_host::set_program_options(options);
        pc_host::run_result result = pc_host::run_guarded(cdx_setup::main);
        ASSERT_EQ(result.exit_code, cdx_setup::EXIT_INSTALLED) << pc_host::redirected_output();
    }

    // The played drivers: READ LONG from the unit's disc, "not changed"
    // to the medium question, done to everything else (counted).
    void answer(pc::far_address strategy, pc::far_address request) {
        dosabi::request_header header;
        pc::far_copy_in(request, &header, sizeof header);
        ++commands_[header.command];
        auto found = discs_.find({pc::far_segment(strategy), header.subunit});
        header.status = dosabi::STATUS_DONE;
        if (not_ready_) {
            header.status = dosabi::error_status(dosabi::ERROR_NOT_READY);
        } else if (found == discs_.end()) {
            header.status = dosabi::error_status(dosabi::ERROR_UNKNOWN_UNIT);
        } else if (header.command == dosabi::COMMAND_READ_LONG) {
            header.status = read(found->second, request);
        } else if (header.command == dosabi::COMMAND_IOCTL_INPUT) {
            dosabi::ioctl_request ioctl;
            pc::far_copy_in(request, &ioctl, sizeof ioctl);
            dosabi::far_write8(pc::far_advance(ioctl.transfer_address, 1),
                               dosabi::MEDIA_NOT_CHANGED);
        }
        pc::far_copy_out(request, &header, sizeof header);
    }

    static uint16_t read(const std::vector<uint8_t>& image, pc::far_address request) {
        dosabi::read_request read;
        pc::far_copy_in(request, &read, sizeof read);
        size_t end = (size_t(read.start_sector) + read.sector_count) * cdx::SECTOR_SIZE;
        if (end > image.size()) {
            return dosabi::error_status(dosabi::ERROR_NOT_READY);
        }
        // A driver writes through its segment:offset, which must not wrap.
        EXPECT_LE(pc::far_offset(read.transfer_address) + size_t(read.sector_count) * 2048,
                  0x10000u);
        for (uint16_t at = 0; at < read.sector_count; ++at) {
            pc::far_copy_out(pc::far_advance(read.transfer_address, uint32_t(at) * 2048),
                             image.data() + (read.start_sector + at) * cdx::SECTOR_SIZE,
                             cdx::SECTOR_SIZE);
        }
        return dosabi::STATUS_DONE;
    }

    // The service with the caller's carry set as given and registers set.
    pc::interrupt_frame service(uint8_t function, pc::interrupt_frame in = {}, bool carry = false) {
        in.ax = uint16_t(cdx::CDROM_FUNCTION << 8 | function);
        in.flags = carry ? pc::FLAG_CARRY : 0;
        EXPECT_TRUE(pc_host::call_multiplex(in)) << int(function);
        return in;
    }

    static pc::interrupt_frame with(uint16_t cx, pc::far_address es_bx = BUFFER, uint16_t dx = 0) {
        pc::interrupt_frame frame{};
        frame.cx = cx;
        frame.dx = dx;
        frame.es = pc::far_segment(es_bx);
        frame.bx = pc::far_offset(es_bx);
        return frame;
    }

    static void fill(size_t bytes) {
        std::vector<uint8_t> filler(bytes, FILL);
        for (size_t done = 0; done < bytes; done += 0x8000) {
            pc::far_copy_out(pc::far_advance(BUFFER, uint32_t(done)), filler.data() + done,
                             uint16_t(std::min<size_t>(0x8000, bytes - done)));
        }
    }

    static std::vector<uint8_t> memory(pc::far_address at, size_t bytes) {
        std::vector<uint8_t> out(bytes);
        for (size_t done = 0; done < bytes; done += 0x8000) {
            pc::far_copy_in(pc::far_advance(at, uint32_t(done)), out.data() + done,
                            uint16_t(std::min<size_t>(0x8000, bytes - done)));
        }
        return out;
    }

    std::vector<uint8_t> sectors(uint16_t segment, uint8_t unit, uint32_t first, size_t count) {
        const std::vector<uint8_t>& image = discs_.at({segment, unit});
        return {image.begin() + first * 2048, image.begin() + (first + count) * 2048};
    }

    // 150Fh's direct copy of the path's record on the drive: carry, and
    // the record when found.
    std::pair<bool, std::vector<uint8_t>> record(uint16_t drive, const std::string& path,
                                                 bool canonical = false) {
        pc::far_copy_out(PATH, path.c_str(), uint16_t(path.size() + 1));
        fill(300);
        pc::interrupt_frame in = with(uint16_t(drive | (canonical ? 0x100 : 0)), PATH);
        in.si = pc::far_segment(BUFFER);
        in.di = pc::far_offset(BUFFER);
        pc::interrupt_frame out = service(cdx::SERVICE_DIRECTORY_ENTRY, in, true);
        bool carry = (out.flags & pc::FLAG_CARRY) != 0;
        if (!carry) {
            EXPECT_EQ(out.ax, cdx::FORMAT_ISO9660);
        }
        return {carry, memory(BUFFER, 300)};
    }

    std::map<std::pair<uint16_t, uint8_t>, std::vector<uint8_t>> discs_;
    std::map<uint8_t, int> commands_;
    bool not_ready_ = false;  // every request fails with "not ready"
};

bool carry_of(const pc::interrupt_frame& frame) {
    return (frame.flags & pc::FLAG_CARRY) != 0;
}

TEST_F(CdromServiceTest, EveryServiceAnswersForOurLetterAndRefusesAnother) {
    install("/D:TORV_ZK0 /Q");
    struct service_case {
        uint8_t function;
        bool takes_drive;     // CX (CL for 150Fh) names the drive
        uint16_t ours_ax;     // AX for our drive; 0xFFFF: left as it was
        bool ours_carry;      // carry for our drive
        size_t bytes_filled;  // bytes of the buffer the answer writes
    };
    const service_case cases[] = {
        {0x00, false, 0xFFFF, false, 0},
        {0x01, false, 0xFFFF, false, 5},
        {0x02, true, 0xFFFF, false, 9},  // "COPYRITE" and its NUL
        {0x03, true, 0xFFFF, false, 1},  // none: the NUL alone
        {0x04, true, 0xFFFF, false, 1},
        {0x05, true, cdx::DESCRIPTOR_STANDARD, false, 2048},
        {0x06, false, 0xFFFF, false, 0},
        {0x07, false, 0xFFFF, false, 0},
        {0x08, true, 0xFFFF, false, 2048},
        {0x09, true, dosabi::DOS_ERROR_WRITE_PROTECTED, true, 0},
        {0x0A, false, dosabi::DOS_ERROR_INVALID_FUNCTION, true, 0},
        {0x0B, false, 1, false, 0},
        {0x0C, false, 0xFFFF, false, 0},
        {0x0D, false, 0xFFFF, false, 1},
        {0x0E, true, 0xFFFF, false, 0},
        {0x0F, true, cdx::FORMAT_ISO9660, false, 0},
        {0x10, true, 0xFFFF, false, 0},
        {0x11, false, dosabi::DOS_ERROR_INVALID_FUNCTION, true, 0},
        {0xFF, false, dosabi::DOS_ERROR_INVALID_FUNCTION, true, 0},
    };
    pc::far_copy_out(PATH, "\\README.TXT", 12);
    for (const service_case& c : cases) {
        for (uint16_t drive : {DRIVE_D, DRIVE_C}) {
            bool ours = drive == DRIVE_D;
            fill(4096);
            if (c.function == cdx::SERVICE_DEVICE_REQUEST) {
                dosabi::request_header request{};
                request.length = sizeof request;
                request.command = dosabi::COMMAND_OUTPUT_FLUSH;
                pc::far_copy_out(BUFFER, &request, sizeof request);
            }
            pc::interrupt_frame in = with(drive, c.function == 0x0F ? PATH : BUFFER, 16);
            in.si = c.function == 0x08 ? 0 : pc::far_segment(BUFFER);
            in.di = c.function == 0x08 ? 16 : pc::far_offset(BUFFER);
            in.dx = c.function == 0x08 ? 1 : 0;
            bool caller_carry = !(ours ? c.ours_carry : c.takes_drive);
            pc::interrupt_frame out = service(c.function, in, caller_carry);
            std::string label = std::to_string(c.function) + (ours ? " ours" : " other");
            if (c.takes_drive && !ours) {
                EXPECT_TRUE(carry_of(out)) << label;
                EXPECT_EQ(out.ax, dosabi::DOS_ERROR_INVALID_DRIVE) << label;
                if (c.function != 0x10) {
                    EXPECT_EQ(memory(BUFFER, 4096)[100], FILL) << label;
                }
                continue;
            }
            EXPECT_EQ(carry_of(out), c.ours_carry) << label;
            uint16_t expected_ax = c.ours_ax == 0xFFFF ? in.ax : c.ours_ax;
            if (c.function == 0x0B) {
                expected_ax = ours ? 1 : 0;
            }
            if (c.ours_ax != 0xFFFF || c.function == 0x0B) {
                EXPECT_EQ(out.ax, expected_ax) << label;
            }
            std::vector<uint8_t> bytes = memory(BUFFER, 4096);
            if (c.bytes_filled > 0) {
                EXPECT_NE(bytes[c.bytes_filled - 1], FILL) << label;
                EXPECT_EQ(bytes[c.bytes_filled], FILL) << label;
            }
        }
    }
    // The answers themselves, for our drive.
    pc::interrupt_frame check = service(0x00);
    EXPECT_EQ(check.bx, 1);
    EXPECT_EQ(check.cx, DRIVE_D);
    EXPECT_EQ(service(0x0C).bx, 0x0217);  // 2.23
    EXPECT_EQ(service(0x0B, with(DRIVE_D)).bx, cdx::DRIVE_CHECK_SIGNATURE);
    pc::interrupt_frame get = service(0x0E, with(DRIVE_D));
    EXPECT_EQ(get.dx, cdx::PREFERENCE_PRIMARY);
    pc::interrupt_frame set = with(DRIVE_D);
    set.bx = cdx::PREFERENCE_SET;
    set.dx = 0x0200;  // a supplementary descriptor: not read here
    EXPECT_TRUE(carry_of(service(0x0E, set)));
    EXPECT_EQ(service(0x0E, set).ax, dosabi::DOS_ERROR_INVALID_FUNCTION);
}

TEST_F(CdromServiceTest, DescriptorNamesAndDescriptorsComeFromTheDisc) {
    install("/D:TORV_ZK0 /Q");
    fill(64);
    service(cdx::SERVICE_COPYRIGHT_NAME, with(DRIVE_D));
    std::vector<uint8_t> name = memory(BUFFER, 38);
    // Without its padding blanks, the rest of the buffer left alone.
    EXPECT_EQ(std::string(name.begin(), name.begin() + 8), "COPYRITE");
    EXPECT_EQ(name[8], 0);
    EXPECT_EQ(name[9], FILL);
    struct descriptor_case {
        uint16_t index;
        uint16_t kind;
    };
    // xorriso writes the primary descriptor, then the terminator.
    for (descriptor_case c : {descriptor_case{0, 1}, descriptor_case{1, 0xFF}}) {
        pc::interrupt_frame out =
            service(cdx::SERVICE_READ_DESCRIPTOR, with(DRIVE_D, BUFFER, c.index));
        EXPECT_FALSE(carry_of(out));
        EXPECT_EQ(out.ax, c.kind);
        EXPECT_EQ(memory(BUFFER, 2048), sectors(pc::far_segment(CD_DEVICE), 0, 16 + c.index, 1));
    }
    pc::interrupt_frame past = service(cdx::SERVICE_READ_DESCRIPTOR, with(DRIVE_D, BUFFER, 60000));
    EXPECT_TRUE(carry_of(past));
    EXPECT_EQ(past.ax, NOT_READY);
}

TEST_F(CdromServiceTest, AbsoluteReadAcrossA64KBoundaryGivesTheFileBytesAndStopsAtTheEnd) {
    install("/D:TORV_ZK0 /Q");
    auto [carry, found] = record(DRIVE_D, "D:\\BIG.BIN");
    ASSERT_FALSE(carry);
    uint32_t extent = pc::load_le32(found.data() + cdx::iso::RECORD_EXTENT);
    EXPECT_EQ(pc::load_le32(found.data() + cdx::iso::RECORD_DATA_LENGTH), BIG_SIZE);
    // 44 sectors from an address 2 KB below a 64 KB boundary: more than one
    // segment holds, so the read goes in pieces.
    constexpr pc::far_address AT = pc::make_far_address(0x7F80, 0);
    uint16_t count = (BIG_SIZE + 2047) / 2048;
    pc::interrupt_frame in = with(DRIVE_D, AT, count);
    in.si = uint16_t(extent >> 16);
    in.di = uint16_t(extent);
    pc::interrupt_frame out = service(cdx::SERVICE_ABSOLUTE_READ, in, true);
    EXPECT_FALSE(carry_of(out));
    std::vector<uint8_t> bytes = memory(AT, BIG_SIZE);
    std::string expected = pattern_bytes(BIG_SIZE, uint8_t(std::string("FIRST_DISC").size()));
    EXPECT_TRUE(bytes == std::vector<uint8_t>(expected.begin(), expected.end()));

    uint32_t last = uint32_t(discs_.begin()->second.size() / 2048 - 1);
    in = with(DRIVE_D, BUFFER, 2);
    in.si = uint16_t(last >> 16);
    in.di = uint16_t(last);
    out = service(cdx::SERVICE_ABSOLUTE_READ, in);
    EXPECT_TRUE(carry_of(out));
    EXPECT_EQ(out.ax, NOT_READY);
    in.dx = 0;  // nothing to read
    EXPECT_FALSE(carry_of(service(cdx::SERVICE_ABSOLUTE_READ, in, true)));
}

TEST_F(CdromServiceTest, DirectoryEntryInBothFormsAndItsErrors) {
    install("/D:TORV_ZK0 /Q");
    auto [carry, direct] = record(DRIVE_D, "\\sub\\note.txt");
    ASSERT_FALSE(carry);
    uint8_t length = direct[0];
    EXPECT_GE(length, 34 + 10);
    EXPECT_EQ(std::string(direct.begin() + 33, direct.begin() + 33 + direct[32]), "NOTE.TXT;1");
    EXPECT_EQ(direct[length], FILL);  // just the record
    auto [canonical_carry, canonical] = record(DRIVE_D, "\\SUB\\NOTE.TXT", true);
    ASSERT_FALSE(canonical_carry);
    EXPECT_EQ(pc::load_le32(canonical.data() + 1), pc::load_le32(direct.data() + 2));
    EXPECT_EQ(pc::load_le32(canonical.data() + 7), 6u);
    EXPECT_EQ(canonical[0x17], 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(canonical.data() + 0x18)), "NOTE.TXT");
    EXPECT_EQ(pc::load_le16(canonical.data() + 0x3E), 1);
    EXPECT_EQ(canonical[285], FILL);
    auto [root_carry, root] = record(DRIVE_D, "\\");
    EXPECT_FALSE(root_carry);
    EXPECT_EQ(root[0], 34);
    EXPECT_EQ(root[25] & cdx::iso::FLAG_DIRECTORY, cdx::iso::FLAG_DIRECTORY);

    struct missing_case {
        const char* path;
        uint16_t error;
    };
    for (missing_case c : {missing_case{"\\NOPE.TXT", dosabi::DOS_ERROR_FILE_NOT_FOUND},
                           missing_case{"\\NOPE\\NOTE.TXT", dosabi::DOS_ERROR_PATH_NOT_FOUND}}) {
        pc::far_copy_out(PATH, c.path, uint16_t(std::string(c.path).size() + 1));
        pc::interrupt_frame in = with(DRIVE_D, PATH);
        in.si = pc::far_segment(BUFFER);
        pc::interrupt_frame out = service(cdx::SERVICE_DIRECTORY_ENTRY, in);
        EXPECT_TRUE(carry_of(out)) << c.path;
        EXPECT_EQ(out.ax, c.error) << c.path;
    }
}

TEST_F(CdromServiceTest, ADriveWithoutADiscIsNotReadyForEveryServiceThatReadsIt) {
    install("/D:TORV_ZK0 /Q");
    not_ready_ = true;
    pc::far_copy_out(PATH, "\\README.TXT", 12);
    pc::interrupt_frame entry = with(DRIVE_D, PATH);
    entry.si = pc::far_segment(BUFFER);
    pc::interrupt_frame read = with(DRIVE_D, BUFFER, 1);
    read.di = 16;
    const std::pair<uint8_t, pc::interrupt_frame> calls[] = {
        {cdx::SERVICE_COPYRIGHT_NAME, with(DRIVE_D)},
        {cdx::SERVICE_READ_DESCRIPTOR, with(DRIVE_D)},
        {cdx::SERVICE_ABSOLUTE_READ, read},
        {cdx::SERVICE_DIRECTORY_ENTRY, entry},
    };
    for (const auto& [function, in] : calls) {
        fill(64);
        pc::interrupt_frame out = service(function, in);
        EXPECT_TRUE(carry_of(out)) << int(function);
        EXPECT_EQ(out.ax, NOT_READY) << int(function);
        EXPECT_EQ(memory(BUFFER, 1)[0], FILL) << int(function);
    }
}

TEST_F(CdromServiceTest, TheDeviceListPointsAtTheDriverThatAnswers) {
    install("/D:TORV_ZK0 /Q");
    fill(16);
    service(cdx::SERVICE_DRIVE_DEVICE_LIST, with(0));
    std::vector<uint8_t> entry = memory(BUFFER, 6);
    EXPECT_EQ(entry[0], 0);  // subunit
    pc::far_address header = pc::load_le32(entry.data() + 1);
    EXPECT_EQ(header, CD_DEVICE);
    EXPECT_EQ(entry[5], FILL);
    // Called as a program calls it, through the header's entries.
    uint16_t strategy =
        dosabi::far_read16(pc::far_advance(header, offsetof(dosabi::device_header, strategy)));
    dosabi::request_header request{};
    request.length = sizeof request;
    request.command = dosabi::COMMAND_INPUT_FLUSH;
    pc::far_copy_out(BUFFER, &request, sizeof request);
    pc::call_device_driver(pc::make_far_address(pc::far_segment(header), strategy), 0, BUFFER);
    EXPECT_EQ(commands_[dosabi::COMMAND_INPUT_FLUSH], 1);
    pc::far_copy_in(BUFFER, &request, sizeof request);
    EXPECT_EQ(request.status, dosabi::STATUS_DONE);
}

TEST_F(CdromServiceTest, TwoDriversAndTheirUnitsEachGetALetterAndServeTheirOwnDisc) {
    add_twin();
    pc_host::set_program_options("/D:TORV_ZK1 /D:NOPE /D:TORV_ZK0 /M:4 /V");
    ASSERT_EQ(pc_host::run_guarded(cdx_setup::main).exit_code, cdx_setup::EXIT_INSTALLED);
    std::string output = pc_host::redirected_output();
    EXPECT_NE(output.find("CORELCDX: device driver NOPE not found\r\n"), std::string::npos);
    EXPECT_NE(output.find("Drive D: = Driver TORV_ZK1 unit 0\r\n"
                          "Drive E: = Driver TORV_ZK1 unit 1\r\n"
                          "Drive F: = Driver TORV_ZK0 unit 0\r\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find(", 6 buffers of 2048 bytes)"), std::string::npos) << output;
    pc::interrupt_frame check = service(0x00);
    EXPECT_EQ(check.bx, 3);
    EXPECT_EQ(check.cx, 3);
    fill(16);
    service(cdx::SERVICE_DRIVE_LETTERS, with(0));
    EXPECT_EQ(memory(BUFFER, 4), (std::vector<uint8_t>{3, 4, 5, FILL}));
    fill(16);
    service(cdx::SERVICE_DRIVE_DEVICE_LIST, with(0));
    std::vector<uint8_t> list = memory(BUFFER, 16);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(pc::load_le32(list.data() + 1), TWIN_DEVICE);
    EXPECT_EQ(list[5], 1);
    EXPECT_EQ(pc::load_le32(list.data() + 6), TWIN_DEVICE);
    EXPECT_EQ(list[10], 0);
    EXPECT_EQ(pc::load_le32(list.data() + 11), CD_DEVICE);
    EXPECT_EQ(list[15], FILL);
    for (int index = 3; index <= 5; ++index) {
        EXPECT_EQ(cds_flags(index), dosabi::cds::FLAGS_IN_USE) << index;
    }

    struct drive_case {
        uint16_t drive;
        const char* own_file;
        uint16_t segment;
        uint8_t unit;
    };
    const drive_case drives[] = {
        {3, "\\ONLY2.TXT", pc::far_segment(TWIN_DEVICE), 0},
        {4, "\\ONLY3.TXT", pc::far_segment(TWIN_DEVICE), 1},
        {5, "\\ONLY1.TXT", pc::far_segment(CD_DEVICE), 0},
    };
    for (const drive_case& d : drives) {
        for (const drive_case& other : drives) {
            EXPECT_EQ(record(d.drive, other.own_file).first, &d != &other)
                << d.drive << " " << other.own_file;
        }
        pc::interrupt_frame in = with(d.drive, BUFFER, 1);
        in.di = 16;
        EXPECT_FALSE(carry_of(service(cdx::SERVICE_ABSOLUTE_READ, in)));
        EXPECT_EQ(memory(BUFFER, 2048), sectors(d.segment, d.unit, 16, 1)) << d.drive;
    }
    // A device request for E: reaches the twin's unit 1.
    dosabi::request_header request{};
    request.length = sizeof request;
    request.command = dosabi::COMMAND_OUTPUT_FLUSH;
    pc::far_copy_out(BUFFER, &request, sizeof request);
    EXPECT_FALSE(carry_of(service(cdx::SERVICE_DEVICE_REQUEST, with(4))));
    pc::far_copy_in(BUFFER, &request, sizeof request);
    EXPECT_EQ(request.subunit, 1);
    EXPECT_EQ(request.status, dosabi::STATUS_DONE);
}

TEST_F(CdromServiceTest, LettersFollowTheFirstOverTakenOnesUntilLastdrive) {
    add_twin();
    struct letters_case {
        const char* options;
        int taken;  // a letter in use before, -1 for none
        std::vector<uint8_t> letters;
        const char* refused;  // the line of a unit without a letter
    };
    const letters_case cases[] = {
        {"/D:TORV_ZK1 /D:TORV_ZK0 /L:E", 5, {4, 6, 7}, nullptr},
        {"/D:TORV_ZK1 /D:TORV_ZK0 /L:G",
         -1,
         {6, 7},
         "CORELCDX: no free drive letter for driver TORV_ZK0 unit 0\r\n"},
    };
    for (const letters_case& c : cases) {
        SetUp();
        add_twin();
        if (c.taken >= 0) {
            dosabi::far_write16(
                pc::far_advance(cds_of(c.taken), offsetof(dosabi::cds::current_directory, flags)),
                dosabi::cds::FLAG_PHYSICAL);
        }
        pc_host::set_program_options(std::string(c.options) + " /M:2 /V");
        ASSERT_EQ(pc_host::run_guarded(cdx_setup::main).exit_code, cdx_setup::EXIT_INSTALLED);
        std::string output = pc_host::redirected_output();
        pc::interrupt_frame check = service(0x00);
        EXPECT_EQ(check.bx, c.letters.size()) << c.options;
        fill(16);
        service(cdx::SERVICE_DRIVE_LETTERS, with(0));
        std::vector<uint8_t> letters = memory(BUFFER, c.letters.size() + 1);
        EXPECT_EQ(letters.back(), FILL) << c.options;
        letters.pop_back();
        EXPECT_EQ(letters, c.letters) << c.options;
        EXPECT_EQ(c.refused != nullptr && output.find(c.refused) != std::string::npos,
                  c.refused != nullptr)
            << output;
        // Only the served drives' buffers stay resident: two for the first,
        // one for each other.
        std::string buffers = ", " + std::to_string(1 + c.letters.size()) + " buffers of";
        EXPECT_NE(output.find(buffers), std::string::npos) << output;
        unsigned total = 0;
        unsigned code_and_data = 0;
        size_t at = output.find("Resident size: ");
        ASSERT_NE(at, std::string::npos) << output;
        std::sscanf(output.c_str() + at, "Resident size: %u bytes (code and data %u", &total,
                    &code_and_data);
        EXPECT_EQ(total, pc_host::resident_bytes());
        EXPECT_EQ(total, code_and_data + (1 + c.letters.size()) * 2048) << output;
    }
}

TEST_F(CdromServiceTest, NoMoreDrivesThanBuffersFitTheSegment) {
    // LASTDRIVE=Z with A: alone in use: 25 free letters for a driver of 30
    // units.
    add_twin();
    dosabi::far_write8(pc::far_advance(TWIN_DEVICE, offsetof(dosabi::device_header, units)), 30);
    dosabi::far_write8(
        pc::far_advance(LIST_OF_LISTS, offsetof(dosabi::lol::list_of_lists, last_drive)), 26);
    dosabi::far_write8(
        pc::far_advance(LIST_OF_LISTS, offsetof(dosabi::lol::list_of_lists, block_devices)), 1);
    for (int index = 1; index < 26; ++index) {
        dosabi::far_write16(
            pc::far_advance(cds_of(index), offsetof(dosabi::cds::current_directory, flags)), 0);
    }
    pc_host::set_program_options("/D:TORV_ZK1 /M:24 /V");
    ASSERT_EQ(pc_host::run_guarded(cdx_setup::main).exit_code, cdx_setup::EXIT_INSTALLED);
    std::string output = pc_host::redirected_output();
    EXPECT_EQ(service(0x00).bx, cdx::MAX_DRIVES);
    EXPECT_NE(output.find("Drive Y: = Driver TORV_ZK1 unit 23\r\n"), std::string::npos) << output;
    EXPECT_NE(output.find("CORELCDX: no more than 24 drives; driver TORV_ZK1 unit 24 is not "
                          "served\r\n"),
              std::string::npos)
        << output;
    // One buffer each: the first gives up the ones it asked for.
    EXPECT_NE(output.find(", 24 buffers of 2048 bytes)"), std::string::npos) << output;
    EXPECT_EQ(cds_flags(25), 0);
}

TEST_F(CdromServiceTest, UnloadGivesTheLettersBackOnlyWhenNothingSitsAbove) {
    add_twin();
    pc::interrupt_vector before = pc::get_interrupt_vector(0x2F);
    install("/D:TORV_ZK0 /D:TORV_ZK1 /Q");
    EXPECT_EQ(cds_flags(3), dosabi::cds::FLAGS_IN_USE);

    // Another program hooked INT 2Fh after us: one line, nothing changes.
    pc::interrupt_vector ours = pc::get_interrupt_vector(0x2F);
    pc::set_interrupt_vector(0x2F, pc::make_far_address(0x1234, 0x0100));
    pc_host::set_mscdex_drives(3);
    pc_host::set_program_options("/U");
    EXPECT_EQ(pc_host::run_guarded(cdx_setup::main).exit_code, cdx_setup::EXIT_FAILED);
    EXPECT_EQ(pc_host::redirected_output(),
              dos_lines("CORELCDX: INT 2Fh goes first to 1234:0100, not to CorelCDX; "
                        "nothing unloaded\n"));
    EXPECT_FALSE(pc_host::resident_unloaded());
    EXPECT_EQ(cds_flags(5), dosabi::cds::FLAGS_IN_USE);
    EXPECT_EQ(service(0x00).bx, 3);

    // That program is gone again: the letters, the vector and the memory go
    // back.
    pc::set_interrupt_vector(0x2F, ours);
    pc_host::set_program_options("/U");
    size_t before_run = pc_host::redirected_output().size();
    EXPECT_EQ(pc_host::run_guarded(cdx_setup::main).exit_code, cdx_setup::EXIT_INSTALLED);
    EXPECT_EQ(pc_host::redirected_output().substr(before_run),
              dos_lines("Drive D: released\nDrive E: released\nDrive F: released\n"
                        "CorelCDX removed from memory\n"));
    EXPECT_TRUE(pc_host::resident_unloaded());
    EXPECT_FALSE(pc_host::multiplex_hooked());
    EXPECT_EQ(pc::get_interrupt_vector(0x2F), before);
    for (int index = 3; index <= 5; ++index) {
        EXPECT_EQ(cds_flags(index), 0) << index;
    }
    EXPECT_EQ(dosabi::far_read8(
                  pc::far_advance(CD_DEVICE, offsetof(dosabi::device_header, drive_letter))),
              0);
}

}  // namespace
}  // namespace extension_test
