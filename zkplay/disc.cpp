// Reading the table of contents through IOCTL input 0Ah and 0Bh.
#include "zkplay/disc.h"

#include "dosabi/device_request.h"
#include "pc/byte_order.h"
#include "zkplay/requests.h"

namespace zkplay {

namespace {

constexpr uint16_t DISK_BLOCK = 7;
constexpr size_t DISK_FIRST = 1, DISK_LAST = 2, DISK_LEAD_OUT = 3;
constexpr uint16_t TRACK_BLOCK = 7;
constexpr size_t TRACK_NUMBER = 1, TRACK_START = 2, TRACK_CONTROL = 6;
constexpr uint8_t CONTROL_DATA = 0x40;  // the control nibble's data bit, high in the byte

}  // namespace

uint32_t sector_of_red_book(uint32_t address) {
    const uint32_t frames =
        dosabi::frames_of(dosabi::red_book_field(address, dosabi::RED_BOOK_MINUTE_SHIFT),
                          dosabi::red_book_field(address, dosabi::RED_BOOK_SECOND_SHIFT),
                          dosabi::red_book_field(address, dosabi::RED_BOOK_FRAME_SHIFT));
    return frames < dosabi::RED_BOOK_LEAD_IN_FRAMES ? 0 : frames - dosabi::RED_BOOK_LEAD_IN_FRAMES;
}

uint16_t read_disc(uint16_t drive, disc_info* disc) {
    uint8_t block[DISK_BLOCK] = {dosabi::IOCTL_IN_AUDIO_DISK};
    uint16_t status = ioctl_input(drive, block, DISK_BLOCK);
    if (request_failed(status)) {
        return status;
    }
    disc->first = block[DISK_FIRST];
    disc->last = block[DISK_LAST];
    disc->lead_out = sector_of_red_book(pc::load_le32(block + DISK_LEAD_OUT));
    if (disc->first == 0 || disc->last > MOST_TRACKS || disc->first > disc->last) {
        return dosabi::error_status(dosabi::ERROR_UNKNOWN_MEDIA);  // no table a disc has
    }
    for (uint8_t track = disc->first; track <= disc->last; ++track) {
        uint8_t info[TRACK_BLOCK] = {dosabi::IOCTL_IN_AUDIO_TRACK};
        info[TRACK_NUMBER] = track;
        status = ioctl_input(drive, info, TRACK_BLOCK);
        if (request_failed(status)) {
            return status;
        }
        disc->tracks[track].start = sector_of_red_book(pc::load_le32(info + TRACK_START));
        disc->tracks[track].audio = (info[TRACK_CONTROL] & CONTROL_DATA) == 0;
    }
    return 0;
}

uint32_t track_end(const disc_info& disc, uint8_t track) {
    return track < disc.last ? disc.tracks[track + 1].start : disc.lead_out;
}

}  // namespace zkplay
