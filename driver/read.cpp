// READ LONG in cooked mode, READ LONG PREFETCH and SEEK, and the two
// addressing modes of their start sector.
#include "atapi/atapi.h"
#include "driver/commands.h"
#include "driver/drive.h"
#include "driver/units.h"

namespace driver {

namespace {

// Sectors per READ (10): 64 KB, the most a real-mode transfer address
// holds in one piece.
constexpr uint16_t SECTORS_PER_COMMAND = 32;

// READ (10): the block address at byte 2, the sector count at byte 7.
constexpr size_t READ_PACKET_LBA = 2;
constexpr size_t READ_PACKET_COUNT = 7;
constexpr size_t LBA_BYTES = 4;
constexpr size_t COUNT_BYTES = 2;

constexpr uint32_t RED_BOOK_UNUSED = 0xFF000000;

uint16_t read_sectors(uint32_t sector, uint16_t count, pc::far_address destination) {
    drive_command read{};
    read.packet[0] = PACKET_READ_10;
    put_big_endian(read.packet + READ_PACKET_LBA, sector, LBA_BYTES);
    put_big_endian(read.packet + READ_PACKET_COUNT, count, COUNT_BYTES);
    read.reply = reply_place::dos_memory;
    read.far_data = destination;
    read.far_length = static_cast<uint32_t>(count) * dosabi::COOKED_SECTOR_SIZE;
    read.expected_bytes = read.far_length;
    return run_drive_command(read);
}

}  // namespace

bool sector_of(uint8_t addressing_mode, uint32_t address, uint32_t* sector) {
    if (addressing_mode == dosabi::ADDRESSING_HSG) {
        *sector = address;
        return true;
    }
    if (addressing_mode != dosabi::ADDRESSING_RED_BOOK || (address & RED_BOOK_UNUSED) != 0) {
        return false;
    }
    const uint32_t frame = dosabi::red_book_field(address, dosabi::RED_BOOK_FRAME_SHIFT);
    const uint32_t second = dosabi::red_book_field(address, dosabi::RED_BOOK_SECOND_SHIFT);
    const uint32_t minute = dosabi::red_book_field(address, dosabi::RED_BOOK_MINUTE_SHIFT);
    const uint32_t frames = dosabi::frames_of(minute, second, frame);
    if (frame >= dosabi::FRAMES_PER_SECOND || second >= dosabi::SECONDS_PER_MINUTE ||
        frames < dosabi::RED_BOOK_LEAD_IN_FRAMES) {
        return false;
    }
    *sector = frames - dosabi::RED_BOOK_LEAD_IN_FRAMES;
    return true;
}

uint32_t address_of(uint8_t addressing_mode, uint32_t sector) {
    return addressing_mode == dosabi::ADDRESSING_RED_BOOK ? dosabi::red_book_of_sector(sector)
                                                          : sector;
}

uint32_t head_location() {
    return current_unit().head;
}

void set_head_location(uint32_t sector) {
    current_unit().head = sector;
}

uint16_t handle_read_long(request_copy& request) {
    const dosabi::read_request& read = request.read;
    uint32_t sector = 0;
    if (read.read_mode != dosabi::READ_MODE_COOKED) {
        return dosabi::error_status(dosabi::ERROR_UNKNOWN_COMMAND);  // raw sectors are not read
    }
    if (!sector_of(read.addressing_mode, read.start_sector, &sector)) {
        return dosabi::error_status(dosabi::ERROR_SECTOR_NOT_FOUND);
    }
    // The transfer is followed as a linear address, so no piece wraps.
    uint16_t left = read.sector_count;
    uint32_t destination = pc::linear_address(read.transfer_address);
    if (!fits_in_memory(destination, static_cast<uint32_t>(left) * dosabi::COOKED_SECTOR_SIZE)) {
        return dosabi::error_status(dosabi::ERROR_GENERAL_FAILURE);
    }
    while (left > 0) {
        const uint16_t count = left < SECTORS_PER_COMMAND ? left : SECTORS_PER_COMMAND;
        const uint16_t outcome =
            read_sectors(sector, count, pc::far_address_of_linear(destination));
        if (drive_failed(outcome)) {
            return status_of(outcome);
        }
        sector += count;
        left = static_cast<uint16_t>(left - count);
        destination += static_cast<uint32_t>(count) * dosabi::COOKED_SECTOR_SIZE;
        set_head_location(sector);
    }
    return dosabi::STATUS_DONE;
}

// A seek or prefetch only moves where the next read starts: the drive
// finds the sector itself when the read comes. The drive must be ready.
uint16_t handle_seek(request_copy& request) {
    uint32_t sector = 0;
    if (!sector_of(request.read.addressing_mode, request.read.start_sector, &sector)) {
        return dosabi::error_status(dosabi::ERROR_SECTOR_NOT_FOUND);
    }
    const uint16_t outcome = test_unit_ready();
    if (!drive_failed(outcome)) {
        set_head_location(sector);
    }
    return status_of(outcome);
}

}  // namespace driver
