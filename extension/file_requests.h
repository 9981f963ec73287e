// DOS's file requests on the CD-ROM drive letter: the network redirector
// functions of INT 2Fh (AH = 11h) that DOS 3.1 and later issue for a drive
// whose current directory structure is marked as redirected.
#pragma once

#include <cstdint>

#include "extension/cd_drive.h"
#include "pc/resident.h"

namespace cdx {

constexpr uint8_t REDIRECTOR_FUNCTION = 0x11;  // AH

// Subfunctions (AL) the extension answers.
constexpr uint8_t REQUEST_INSTALLATION_CHECK = 0x00;
constexpr uint8_t REQUEST_REMOVE_DIRECTORY = 0x01;
constexpr uint8_t REQUEST_MAKE_DIRECTORY = 0x03;
constexpr uint8_t REQUEST_CHANGE_DIRECTORY = 0x05;
constexpr uint8_t REQUEST_CLOSE = 0x06;
constexpr uint8_t REQUEST_COMMIT = 0x07;
constexpr uint8_t REQUEST_READ = 0x08;
constexpr uint8_t REQUEST_WRITE = 0x09;
constexpr uint8_t REQUEST_LOCK = 0x0A;
constexpr uint8_t REQUEST_UNLOCK = 0x0B;
constexpr uint8_t REQUEST_DISK_SPACE = 0x0C;
constexpr uint8_t REQUEST_SET_ATTRIBUTES = 0x0E;
constexpr uint8_t REQUEST_GET_ATTRIBUTES = 0x0F;
constexpr uint8_t REQUEST_RENAME = 0x11;
constexpr uint8_t REQUEST_DELETE = 0x13;
constexpr uint8_t REQUEST_OPEN = 0x16;
constexpr uint8_t REQUEST_CREATE = 0x17;
constexpr uint8_t REQUEST_FIND_FIRST = 0x1B;
constexpr uint8_t REQUEST_FIND_NEXT = 0x1C;
constexpr uint8_t REQUEST_SEEK_FROM_END = 0x21;
constexpr uint8_t REQUEST_EXTENDED_OPEN = 0x2E;

constexpr uint8_t INSTALLED = 0xFF;  // AL of the installation check

// Answers the request when it is for our drive (true); false hands it on.
bool handle_file_request(cd_drive& cd, pc::interrupt_frame& frame);

// ---- the requests, each answering 0 or a DOS error

// drive_requests.cpp
uint16_t change_directory(cd_drive& cd, pc::interrupt_frame& frame);
uint16_t disk_space(cd_drive& cd, pc::interrupt_frame& frame);
// file_access.cpp
uint16_t get_attributes(cd_drive& cd, pc::interrupt_frame& frame);
uint16_t open_file(cd_drive& cd, pc::interrupt_frame& frame);
uint16_t extended_open(cd_drive& cd, pc::interrupt_frame& frame);
uint16_t close_file(cd_drive& cd, pc::interrupt_frame& frame);
uint16_t read_file(cd_drive& cd, pc::interrupt_frame& frame);
uint16_t seek_from_end(cd_drive& cd, pc::interrupt_frame& frame);
// file_search.cpp
uint16_t find_first(cd_drive& cd, pc::interrupt_frame& frame);
uint16_t find_next(cd_drive& cd, pc::interrupt_frame& frame);

// ---- shared by the requests (file_requests.cpp, with the dispatch)

// The fully qualified path DOS put in the swappable data area, into path
// (at least dosabi::sda::NAME_SIZE bytes).
void request_path(char* path);
// The path's part after "D:", where the disc's root is "\".
inline const char* path_on_disc(const char* path) {
    return path + 2;
}
// The SFT DOS hands over in ES:DI.
inline pc::far_address request_sft(const pc::interrupt_frame& frame) {
    return pc::make_far_address(frame.es, frame.di);
}
// Looks the request's path up on the disc (after refreshing the volume).
uint16_t find_request_path(cd_drive& cd, char* path, dir_entry* entry);

}  // namespace cdx
