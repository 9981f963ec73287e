// The DOS structures a redirector (the extension) reads and fills, as DOS 4 and later
// (FreeDOS included) lay them out: byte offsets of the fields we use.
//
// The list of lists (INT 21h function 52h) leads to the current directory
// structures and the device chain; the swappable data area (INT 21h
// 5D06h) holds what DOS hands a redirector with each request: the path,
// the caller's transfer address, the search attributes, the open mode.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dosabi/device_request.h"

namespace dosabi {

// ---------------------------------------------------------- list of lists
namespace lol {
constexpr uint16_t CDS_ARRAY = 0x16;      // DWORD: the first current directory structure
constexpr uint16_t BLOCK_DEVICES = 0x20;  // BYTE: drives DOS's block devices give
constexpr uint16_t LAST_DRIVE = 0x21;     // BYTE: number of CDS entries (LASTDRIVE)
constexpr uint16_t NUL_DEVICE = 0x22;     // the NUL device's header, head of the device chain
}  // namespace lol

// ---------------------------------------- current directory structure
namespace cds {
constexpr uint16_t ENTRY_SIZE = 0x58;
constexpr uint16_t PATH = 0x00;  // ASCIZ, "D:\" and below
constexpr uint8_t PATH_SIZE = 67;
constexpr uint16_t FLAGS = 0x43;
constexpr uint16_t DPB = 0x45;              // DWORD: drive parameter block, none for ours
constexpr uint16_t REDIRECTOR_DATA = 0x49;  // DWORD: ours to use
constexpr uint16_t USER_VALUE = 0x4D;       // WORD
constexpr uint16_t ROOT_LENGTH = 0x4F;      // WORD: characters of the path that are the root

constexpr uint16_t FLAG_NETWORK = 0x8000;   // answered by a redirector
constexpr uint16_t FLAG_PHYSICAL = 0x4000;  // a valid drive
constexpr uint16_t FLAGS_IN_USE = FLAG_NETWORK | FLAG_PHYSICAL;
constexpr uint16_t ROOT_PATH_LENGTH = 2;  // "D:" before the backslash
}  // namespace cds

// --------------------------------------------------- system file table
namespace sft {
constexpr uint16_t HANDLE_COUNT = 0x00;   // WORD
constexpr uint16_t OPEN_MODE = 0x02;      // WORD
constexpr uint16_t ATTRIBUTE = 0x04;      // BYTE
constexpr uint16_t DEVICE_INFO = 0x05;    // WORD
constexpr uint16_t DEVICE = 0x07;         // DWORD: the driver, none for a redirected file
constexpr uint16_t START_CLUSTER = 0x0B;  // WORD: ours, the disc's generation
constexpr uint16_t TIME = 0x0D;           // WORD
constexpr uint16_t DATE = 0x0F;           // WORD
constexpr uint16_t SIZE = 0x11;           // DWORD
constexpr uint16_t POSITION = 0x15;       // DWORD
// WORD: the relative-cluster field, ours: an interleaved file's unit size
// (low byte) and gap (high byte), in logical blocks; 0 for a file in one piece.
constexpr uint16_t INTERLEAVE = 0x19;
// DWORD: the directory-sector field, ours: the logical block of the
// file's first byte (after its extended attribute record).
constexpr uint16_t EXTENT = 0x1B;
constexpr uint16_t NAME = 0x20;  // 11 bytes, blank-padded

constexpr uint16_t INFO_REMOTE = 0x8000;       // served by a redirector
constexpr uint16_t INFO_NOT_WRITTEN = 0x0040;  // no write since the open
constexpr uint16_t INFO_DRIVE = 0x003F;        // drive number, 0 = A:
constexpr uint16_t MODE_ACCESS = 0x0007;       // 0 read, 1 write, 2 read and write
constexpr uint16_t ACCESS_READ = 0;
}  // namespace sft

// -------------------------------------------------- swappable data area
namespace sda {
constexpr uint16_t ERROR_MODE = 0x00;  // BYTE: set while the critical error handler runs
constexpr uint16_t IN_DOS = 0x01;      // BYTE: the InDOS count
constexpr uint16_t DTA = 0x0C;         // DWORD: the caller's transfer address
constexpr uint16_t FIRST_NAME = 0x9E;  // 128 bytes: fully qualified path, "D:\DIR\FILE"
constexpr uint8_t NAME_SIZE = 128;
constexpr uint16_t FOUND_ENTRY = 0x1B3;        // 32 bytes: the found file as a directory entry
constexpr uint16_t SEARCH_ATTRIBUTES = 0x24D;  // BYTE
constexpr uint16_t CURRENT_CDS = 0x282;        // DWORD: the drive's CDS
constexpr uint16_t EXTENDED_ACTION = 0x2DD;    // WORD: action of INT 21h 6Ch
constexpr uint16_t EXTENDED_MODE = 0x2E1;      // WORD: open mode of INT 21h 6Ch
}  // namespace sda

// ---------------------------------- search block and found entry (DTA)
namespace search {
constexpr uint16_t DRIVE = 0x00;       // BYTE: drive number with REMOTE_DRIVE
constexpr uint16_t TEMPLATE = 0x01;    // 11 bytes
constexpr uint16_t ATTRIBUTES = 0x0C;  // BYTE
constexpr uint16_t DIRECTORY = 0x0D;   // DWORD: the directory's first sector (ours)
constexpr uint16_t OFFSET = 0x11;      // DWORD: the next record's offset in it (ours)
constexpr uint16_t FOUND_ATTRIBUTE = 0x15;
constexpr uint16_t FOUND_TIME = 0x16;
constexpr uint16_t FOUND_DATE = 0x18;
constexpr uint16_t FOUND_SIZE = 0x1A;
constexpr uint16_t FOUND_NAME = 0x1E;  // 13 bytes, ASCIZ
constexpr uint16_t BLOCK_SIZE = 0x2B;

constexpr uint8_t REMOTE_DRIVE = 0x80;
}  // namespace search

// -------------------------------- directory entry (the found file in the SDA)
namespace entry {
constexpr uint16_t NAME = 0x00;  // 11 bytes, blank-padded
constexpr uint16_t ATTRIBUTE = 0x0B;
constexpr uint16_t TIME = 0x16;
constexpr uint16_t DATE = 0x18;
constexpr uint16_t SIZE = 0x1C;  // DWORD
constexpr uint16_t ENTRY_SIZE = 0x20;
}  // namespace entry

// --------------------------------------------------- device driver header
// The CD-ROM driver's header as device_request.h lays it out.
namespace device {
constexpr uint16_t NEXT = offsetof(device_header, next);  // offset FFFFh ends the chain
constexpr uint16_t ATTRIBUTES = offsetof(device_header, attributes);
constexpr uint16_t STRATEGY = offsetof(device_header, strategy);
constexpr uint16_t INTERRUPT = offsetof(device_header, interrupt);
constexpr uint16_t NAME = offsetof(device_header, name);
constexpr uint8_t NAME_SIZE = DEVICE_NAME_SIZE;
// The extension writes its letter there (1 = A:).
constexpr uint16_t DRIVE_LETTER = offsetof(device_header, drive_letter);
constexpr uint16_t UNITS = offsetof(device_header, units);  // BYTE: its drives

constexpr uint16_t ATTRIBUTE_CHARACTER = 0x8000;
constexpr uint16_t END_OF_CHAIN = 0xFFFF;
}  // namespace device

// ----------------------------------------- the caller's stack at INT 2Fh
// Above the return address and flags of the interrupt lies the word DOS
// pushed before it (the open mode of function 1116h).
constexpr uint16_t STACK_PARAMETER = 6;

}  // namespace dosabi
