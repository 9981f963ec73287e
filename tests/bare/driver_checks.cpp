// The driver core on QEMU's drive: INIT finds the drive at the set-up's
// position, READ LONG brings the primary volume descriptor (sector 16) and
// the bytes of a file of the xorriso-made disc into conventional memory;
// with a second drive, each unit reads its own disc.
#include "console/output.h"
#include "dosabi/device_request.h"
#include "driver/driver.h"
#include "pc/pc.h"
#include "tests/bare/checks.h"
#include "tests/bare/driver_requests.h"
#include "tests/bare/report.h"

namespace bare_tests {

namespace {

constexpr uint32_t VOLUME_DESCRIPTOR_SECTOR = 16;
constexpr uint8_t PRIMARY_VOLUME_DESCRIPTOR = 1;
constexpr char STANDARD_IDENTIFIER[] = "CD001";
// In the volume descriptor: the root directory's record; in a directory
// record: its length, extent, data length, name length and name.
constexpr size_t ROOT_RECORD = 156;
constexpr size_t RECORD_LENGTH = 0;
constexpr size_t RECORD_EXTENT = 2;
constexpr size_t RECORD_DATA_LENGTH = 10;
constexpr size_t RECORD_NAME_LENGTH = 32;
constexpr size_t RECORD_NAME = 33;

// The file tests/bare/CMakeLists.txt puts on the disc.
constexpr char FOLDER_NAME[] = "TORV_ZK";
constexpr char FILE_NAME[] = "README.TXT;1";
constexpr char FILE_TEXT[] = "Medium of the QEMU tests of the atapi library.\n";
// The second drive's disc (volume ZK_TEST2) holds another text there.
constexpr char SECOND_FILE_TEXT[] = "Second medium of the QEMU tests: the driver's unit 1.\n";
constexpr size_t VOLUME_IDENTIFIER = 40;
constexpr char VOLUME_NAME[] = "ZK_TEST ";
constexpr char SECOND_VOLUME_NAME[] = "ZK_TEST2";

uint32_t dword_at(const uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool same_text(const uint8_t* bytes, const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (bytes[i] != static_cast<uint8_t>(text[i])) {
            return false;
        }
    }
    return true;
}

// The record of that name in the directory sector at DRIVER_DATA, or nullptr.
const uint8_t* find_record(const char* name, size_t name_length) {
    const uint8_t* sector = bytes_at(DRIVER_DATA);
    for (size_t at = 0; at < dosabi::COOKED_SECTOR_SIZE && sector[at + RECORD_LENGTH] != 0;
         at += sector[at + RECORD_LENGTH]) {
        const uint8_t* record = sector + at;
        if (record[RECORD_NAME_LENGTH] == name_length &&
            same_text(record + RECORD_NAME, name, name_length)) {
            return record;
        }
    }
    return nullptr;
}

// Through the current unit: sector 16, the root, \TORV_ZK and README.TXT,
// whose bytes must be text (length bytes) on the volume named volume.
void read_the_file(const char* volume, const char* text, size_t length) {
    expect_equal(driver_read(VOLUME_DESCRIPTOR_SECTOR, 1), dosabi::STATUS_DONE,
                 "READ LONG of sector 16");
    const uint8_t* descriptor = bytes_at(DRIVER_DATA);
    expect(descriptor[0] == PRIMARY_VOLUME_DESCRIPTOR &&
               same_text(descriptor + 1, STANDARD_IDENTIFIER, 5),
           "sector 16 is the primary volume descriptor (1, \"CD001\")");
    expect(same_text(descriptor + VOLUME_IDENTIFIER, volume, sizeof VOLUME_NAME - 1),
           "of the volume put on this drive's disc");
    const uint32_t root = dword_at(descriptor + ROOT_RECORD + RECORD_EXTENT);

    expect_equal(driver_read(root, 1), dosabi::STATUS_DONE, "READ LONG of the root directory");
    const uint8_t* folder = find_record(FOLDER_NAME, sizeof FOLDER_NAME - 1);
    if (!expect(folder != nullptr, "the root directory holds TORV_ZK")) {
        return;
    }
    expect_equal(driver_read(dword_at(folder + RECORD_EXTENT), 1), dosabi::STATUS_DONE,
                 "READ LONG of \\TORV_ZK");
    const uint8_t* file = find_record(FILE_NAME, sizeof FILE_NAME - 1);
    if (!expect(file != nullptr, "\\TORV_ZK holds README.TXT")) {
        return;
    }
    expect_count(dword_at(file + RECORD_DATA_LENGTH), length, "its length");
    expect_equal(driver_read(dword_at(file + RECORD_EXTENT), 1), dosabi::STATUS_DONE,
                 "READ LONG of README.TXT");
    expect(same_text(bytes_at(DRIVER_DATA), text, length),
           "README.TXT's bytes are those put on the disc");
}

}  // namespace

void check_driver(const machine_setup& setup) {
    section("the driver core reads the disc");
    if (setup.drive_selector == NO_DRIVE || !setup.medium || setup.read_latency_ms != 0) {
        note("no ISO 9660 disc in this set-up: nothing to read");
        return;
    }
    const uint8_t position = static_cast<uint8_t>(setup.drive_selector + 1);
    if (!expect_equal(init_driver(position), dosabi::STATUS_DONE,
                      "INIT with /I: at the drive's position")) {
        return;
    }
    expect(same_text(reinterpret_cast<const uint8_t*>(driver_header().name), "TORV_ZK0", 8),
           "INIT names the device TORV_ZK0");

    read_the_file(VOLUME_NAME, FILE_TEXT, sizeof FILE_TEXT - 1);
    expect_equal(driver_read(0x7FFFFFF0, 1), dosabi::error_status(dosabi::ERROR_SECTOR_NOT_FOUND),
                 "READ LONG far past the end: sector not found");
}

void check_two_units(const machine_setup& setup) {
    section("the driver core reads two drives as two units");
    if (!expect_equal(init_driver(static_cast<uint8_t>(setup.drive_selector + 1),
                                  static_cast<uint8_t>(setup.second_drive_selector + 1)),
                      dosabi::STATUS_DONE, "INIT with /I: naming both positions")) {
        return;
    }
    expect_count(driver_header().units, 2, "units in the device header");
    set_driver_unit(0);
    note("unit 0, the first drive");
    read_the_file(VOLUME_NAME, FILE_TEXT, sizeof FILE_TEXT - 1);
    set_driver_unit(1);
    note("unit 1, the second drive");
    read_the_file(SECOND_VOLUME_NAME, SECOND_FILE_TEXT, sizeof SECOND_FILE_TEXT - 1);
    set_driver_unit(2);
    expect_equal(driver_read(VOLUME_DESCRIPTOR_SECTOR, 1),
                 dosabi::error_status(dosabi::ERROR_UNKNOWN_UNIT), "unit 2: unknown unit");
    set_driver_unit(0);
}

}  // namespace bare_tests
