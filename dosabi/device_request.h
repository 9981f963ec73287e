// The CD-ROM device driver interface of the MS-DOS CD-ROM Extensions, as
// ZKCD_DRV.SYS answers it and a CD-ROM extension (CORELCDX) speaks it: the
// device header, the request headers of the commands, the status word, the
// error codes and the IOCTL control blocks. Every layout is byte for byte
// what lies in DOS memory (little-endian, no padding).
#pragma once

#include <cstddef>
#include <cstdint>

namespace dosabi {

// ------------------------------------------------------------ device header

// Character device, IOCTL supported, open/close/removable media.
constexpr uint16_t DEVICE_ATTRIBUTES = 0xC800;
constexpr size_t DEVICE_NAME_SIZE = 8;  // blank-padded, no terminator
constexpr uint32_t NO_NEXT_DRIVER = 0xFFFFFFFF;

struct [[gnu::packed]] device_header {
    uint32_t next;  // NO_NEXT_DRIVER; DOS links the chain
    uint16_t attributes;
    uint16_t strategy;   // offset of the strategy entry
    uint16_t interrupt;  // offset of the interrupt entry
    char name[DEVICE_NAME_SIZE];
    uint16_t reserved;     // 0
    uint8_t drive_letter;  // 0; the extension fills it in
    uint8_t units;         // 1
};
static_assert(sizeof(device_header) == 22);

// ------------------------------------------------------------ command codes

constexpr uint8_t COMMAND_INIT = 0x00;
constexpr uint8_t COMMAND_IOCTL_INPUT = 0x03;
constexpr uint8_t COMMAND_INPUT_FLUSH = 0x07;
constexpr uint8_t COMMAND_OUTPUT_FLUSH = 0x0B;
constexpr uint8_t COMMAND_IOCTL_OUTPUT = 0x0C;
constexpr uint8_t COMMAND_DEVICE_OPEN = 0x0D;
constexpr uint8_t COMMAND_DEVICE_CLOSE = 0x0E;
constexpr uint8_t COMMAND_READ_LONG = 0x80;
constexpr uint8_t COMMAND_READ_LONG_PREFETCH = 0x82;
constexpr uint8_t COMMAND_SEEK = 0x83;
constexpr uint8_t COMMAND_PLAY_AUDIO = 0x84;
constexpr uint8_t COMMAND_STOP_AUDIO = 0x85;
constexpr uint8_t COMMAND_WRITE_LONG = 0x86;
constexpr uint8_t COMMAND_WRITE_LONG_VERIFY = 0x87;
constexpr uint8_t COMMAND_RESUME_AUDIO = 0x88;

// ------------------------------------------------------------- status word

constexpr uint16_t STATUS_ERROR = 0x8000;
constexpr uint16_t STATUS_BUSY = 0x0200;
constexpr uint16_t STATUS_DONE = 0x0100;
constexpr uint16_t STATUS_ERROR_CODE = 0x00FF;  // the code below, with STATUS_ERROR

constexpr uint8_t ERROR_WRITE_PROTECT = 0x00;
constexpr uint8_t ERROR_UNKNOWN_UNIT = 0x01;
constexpr uint8_t ERROR_NOT_READY = 0x02;
constexpr uint8_t ERROR_UNKNOWN_COMMAND = 0x03;
constexpr uint8_t ERROR_CRC = 0x04;
constexpr uint8_t ERROR_BAD_REQUEST_LENGTH = 0x05;
constexpr uint8_t ERROR_SEEK = 0x06;
constexpr uint8_t ERROR_UNKNOWN_MEDIA = 0x07;
constexpr uint8_t ERROR_SECTOR_NOT_FOUND = 0x08;
constexpr uint8_t ERROR_WRITE_FAULT = 0x0A;
constexpr uint8_t ERROR_READ_FAULT = 0x0B;
constexpr uint8_t ERROR_GENERAL_FAILURE = 0x0C;
constexpr uint8_t ERROR_INVALID_DISK_CHANGE = 0x0F;

constexpr uint16_t error_status(uint8_t code) {
    return static_cast<uint16_t>(STATUS_ERROR | STATUS_DONE | code);
}

// ---------------------------------------------------------- request headers

// The part every request starts with.
struct [[gnu::packed]] request_header {
    uint8_t length;  // of the whole request
    uint8_t subunit;
    uint8_t command;
    uint16_t status;
    uint8_t reserved[8];
};
static_assert(sizeof(request_header) == 13);

// INIT: the command line (the text after "DEVICE=") comes in, the first
// byte past the resident driver goes out.
struct [[gnu::packed]] init_request {
    request_header header;
    uint8_t units;          // out: 0 for a character device
    uint32_t end_address;   // out: first free byte past the driver (segment:offset)
    uint32_t command_line;  // in: segment:offset; out: 0
    uint8_t first_drive;
    uint16_t message_flag;  // out: 0, the driver prints its own line
};
static_assert(sizeof(init_request) == 25);

// IOCTL input and output: the control block lies at the transfer address.
struct [[gnu::packed]] ioctl_request {
    request_header header;
    uint8_t media_descriptor;   // 0
    uint32_t transfer_address;  // segment:offset of the control block
    uint16_t length;            // in: bytes of the control block; out: bytes moved
    uint16_t start_sector;      // 0
    uint32_t volume_id;         // 0
};
static_assert(sizeof(ioctl_request) == 26);

// READ LONG, READ LONG PREFETCH and SEEK.
constexpr uint8_t ADDRESSING_HSG = 0;
constexpr uint8_t ADDRESSING_RED_BOOK = 1;
constexpr uint8_t READ_MODE_COOKED = 0;
constexpr uint8_t READ_MODE_RAW = 1;
constexpr uint16_t COOKED_SECTOR_SIZE = 2048;
constexpr uint16_t RAW_SECTOR_SIZE = 2352;

struct [[gnu::packed]] read_request {
    request_header header;
    uint8_t addressing_mode;    // ADDRESSING_HSG or ADDRESSING_RED_BOOK
    uint32_t transfer_address;  // segment:offset; unused by PREFETCH and SEEK
    uint16_t sector_count;      // 0 for SEEK
    uint32_t start_sector;      // HSG sector, or Red Book frame/second/minute/0
    uint8_t read_mode;          // READ_MODE_COOKED or READ_MODE_RAW
    uint8_t interleave_size;
    uint8_t interleave_skip;
};
static_assert(sizeof(read_request) == 27);

// PLAY AUDIO: sectors from the start (HSG or Red Book), which the drive
// plays on its own while the driver answers other requests.
struct [[gnu::packed]] play_request {
    request_header header;
    uint8_t addressing_mode;  // ADDRESSING_HSG or ADDRESSING_RED_BOOK
    uint32_t start_sector;
    uint32_t sector_count;
};
static_assert(sizeof(play_request) == 22);

// The largest request any command has, for copying one in.
constexpr size_t LARGEST_REQUEST = sizeof(read_request);

// ------------------------------------------------------ IOCTL control blocks

// The first byte of a control block names what is asked.
constexpr uint8_t IOCTL_IN_DEVICE_HEADER = 0x00;   // 5 bytes: code, header address
constexpr uint8_t IOCTL_IN_HEAD_LOCATION = 0x01;   // 6 bytes: code, mode, location
constexpr uint8_t IOCTL_IN_AUDIO_CHANNELS = 0x04;  // 9 bytes: code, 4 x (input channel, volume)
constexpr uint8_t IOCTL_IN_DEVICE_STATUS = 0x06;   // 5 bytes: code, status bits
constexpr uint8_t IOCTL_IN_SECTOR_SIZE = 0x07;     // 4 bytes: code, read mode, size
constexpr uint8_t IOCTL_IN_VOLUME_SIZE = 0x08;     // 5 bytes: code, sectors
constexpr uint8_t IOCTL_IN_MEDIA_CHANGED = 0x09;   // 2 bytes: code, answer
// 7 bytes: code, first track, last track, lead-out (Red Book).
constexpr uint8_t IOCTL_IN_AUDIO_DISK = 0x0A;
// 7 bytes: code, track (in), its start (Red Book), its control byte.
constexpr uint8_t IOCTL_IN_AUDIO_TRACK = 0x0B;
// 11 bytes: code, CONTROL and ADR, track and index (BCD, as the Q channel
// carries them), minute, second, frame within the track, 0, minute, second,
// frame on the disc.
constexpr uint8_t IOCTL_IN_Q_CHANNEL = 0x0C;
// 13 bytes: code, start (Red Book), transfer address, sectors.
constexpr uint8_t IOCTL_IN_SUB_CHANNEL = 0x0D;
// 11 bytes: code, CONTROL and ADR, 7 bytes of 13 BCD digits, 0, frame.
constexpr uint8_t IOCTL_IN_UPC = 0x0E;
// 11 bytes: code, status word (bit 0 paused), start and end of the play a
// RESUME AUDIO goes on with (Red Book).
constexpr uint8_t IOCTL_IN_AUDIO_STATUS = 0x0F;

constexpr uint8_t IOCTL_OUT_EJECT = 0x00;           // 1 byte
constexpr uint8_t IOCTL_OUT_LOCK_DOOR = 0x01;       // 2 bytes: code, 1 lock / 0 unlock
constexpr uint8_t IOCTL_OUT_RESET = 0x02;           // 1 byte
constexpr uint8_t IOCTL_OUT_AUDIO_CHANNELS = 0x03;  // 9 bytes, as IOCTL_IN_AUDIO_CHANNELS
constexpr uint8_t IOCTL_OUT_CLOSE_TRAY = 0x05;      // 1 byte

// IOCTL_IN_AUDIO_STATUS's status word: paused by STOP AUDIO.
constexpr uint16_t AUDIO_STATUS_PAUSED = 0x0001;

// Answers of IOCTL_IN_MEDIA_CHANGED.
constexpr uint8_t MEDIA_NOT_CHANGED = 0x01;
constexpr uint8_t MEDIA_DONT_KNOW = 0x00;
constexpr uint8_t MEDIA_CHANGED = 0xFF;

// Bits of IOCTL_IN_DEVICE_STATUS.
constexpr uint32_t DEVICE_DOOR_OPEN = 0x00000001;
constexpr uint32_t DEVICE_DOOR_UNLOCKED = 0x00000002;
constexpr uint32_t DEVICE_COOKED_AND_RAW = 0x00000004;
constexpr uint32_t DEVICE_READ_WRITE = 0x00000008;
constexpr uint32_t DEVICE_AUDIO = 0x00000010;
constexpr uint32_t DEVICE_PREFETCH = 0x00000080;
constexpr uint32_t DEVICE_AUDIO_CHANNELS = 0x00000100;  // volume and routing
constexpr uint32_t DEVICE_RED_BOOK = 0x00000200;        // Red Book and HSG addressing
constexpr uint32_t DEVICE_NO_DISC = 0x00000800;

// Red Book addresses: frame, second, minute, 0 (low byte first); HSG sector
// = minute x 4500 + second x 75 + frame - 150.
constexpr uint32_t FRAMES_PER_SECOND = 75;
constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr uint32_t RED_BOOK_LEAD_IN_FRAMES = 150;
constexpr unsigned RED_BOOK_FRAME_SHIFT = 0;
constexpr unsigned RED_BOOK_SECOND_SHIFT = 8;
constexpr unsigned RED_BOOK_MINUTE_SHIFT = 16;
constexpr uint32_t RED_BOOK_FIELD = 0xFF;

// One field of a Red Book address, by its shift.
constexpr uint32_t red_book_field(uint32_t address, unsigned shift) {
    return address >> shift & RED_BOOK_FIELD;
}

// The Red Book address of a minute, second and frame.
constexpr uint32_t red_book_address(uint32_t minute, uint32_t second, uint32_t frame) {
    return minute << RED_BOOK_MINUTE_SHIFT | second << RED_BOOK_SECOND_SHIFT |
           frame << RED_BOOK_FRAME_SHIFT;
}

// The frames from 0:00:00 to a minute, second and frame (the lead-in not
// yet taken off).
constexpr uint32_t frames_of(uint32_t minute, uint32_t second, uint32_t frame) {
    return (minute * SECONDS_PER_MINUTE + second) * FRAMES_PER_SECOND + frame;
}

// The Red Book address of an HSG sector.
constexpr uint32_t red_book_of_sector(uint32_t sector) {
    const uint32_t frames = sector + RED_BOOK_LEAD_IN_FRAMES;
    return red_book_address(frames / (FRAMES_PER_SECOND * SECONDS_PER_MINUTE),
                            frames / FRAMES_PER_SECOND % SECONDS_PER_MINUTE,
                            frames % FRAMES_PER_SECOND);
}

}  // namespace dosabi
