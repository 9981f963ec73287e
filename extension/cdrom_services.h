// The MSCDEX services programs look for on INT 2Fh, AH = 15h, and the
// one entry of the resident handler that serves both interfaces.
#pragma once

#include <cstdint>

#include "extension/cd_drive.h"
#include "pc/resident.h"

namespace cdx {

constexpr uint8_t CDROM_FUNCTION = 0x15;  // AH
constexpr uint8_t SERVICE_INSTALLATION_CHECK = 0x00;
constexpr uint8_t SERVICE_DRIVE_DEVICE_LIST = 0x01;
constexpr uint8_t SERVICE_COPYRIGHT_NAME = 0x02;
constexpr uint8_t SERVICE_ABSTRACT_NAME = 0x03;
constexpr uint8_t SERVICE_BIBLIOGRAPHIC_NAME = 0x04;
constexpr uint8_t SERVICE_READ_DESCRIPTOR = 0x05;
constexpr uint8_t SERVICE_DEBUGGING_ON = 0x06;
constexpr uint8_t SERVICE_DEBUGGING_OFF = 0x07;
constexpr uint8_t SERVICE_ABSOLUTE_READ = 0x08;
constexpr uint8_t SERVICE_ABSOLUTE_WRITE = 0x09;
constexpr uint8_t SERVICE_RESERVED = 0x0A;
constexpr uint8_t SERVICE_DRIVE_CHECK = 0x0B;
constexpr uint8_t SERVICE_VERSION = 0x0C;
constexpr uint8_t SERVICE_DRIVE_LETTERS = 0x0D;
constexpr uint8_t SERVICE_DESCRIPTOR_PREFERENCE = 0x0E;
constexpr uint8_t SERVICE_DIRECTORY_ENTRY = 0x0F;
constexpr uint8_t SERVICE_DEVICE_REQUEST = 0x10;

constexpr uint16_t DRIVE_CHECK_SIGNATURE = 0xADAD;  // BX of a drive check
constexpr uint16_t VERSION_2_23 = 0x0217;           // BX of the version: major, minor

// 1501h: one entry per served drive.
constexpr uint8_t DEVICE_LIST_ENTRY_SIZE = 5;  // subunit, far pointer to the driver's header

// 1505h: AX, the kind of descriptor read.
constexpr uint16_t DESCRIPTOR_STANDARD = 0x01;
constexpr uint16_t DESCRIPTOR_TERMINATOR = 0xFF;
constexpr uint16_t DESCRIPTOR_OTHER = 0x00;

// 150Eh: BX, and the only preference there is (DH = primary, DL = 0).
constexpr uint16_t PREFERENCE_GET = 0;
constexpr uint16_t PREFERENCE_SET = 1;
constexpr uint16_t PREFERENCE_PRIMARY = 0x0100;

// 150Fh: CH bit 0, and AX on success.
constexpr uint8_t DIRECTORY_COPY_CANONICAL = 0x01;
constexpr uint16_t FORMAT_ISO9660 = 1;

// 1502h-1504h: the file names of the primary volume descriptor, 37
// characters and the NUL after them.
constexpr uint8_t DESCRIPTOR_NAME_SIZE = 37;

// Answers every service of AH = 15h; false only for another AH.
bool handle_cdrom_service(pc::interrupt_frame& frame);

// The resident handler: file requests and CD-ROM services for the served
// drives; everything else is handed on.
bool serve_multiplex(pc::interrupt_frame& frame);

// ---- the services that read the disc (disc_services.cpp), each
// answering 0 or the DOS error

uint16_t descriptor_name(cd_drive* cd, pc::interrupt_frame& frame);
uint16_t read_descriptor(cd_drive* cd, pc::interrupt_frame& frame);
uint16_t absolute_read(cd_drive* cd, pc::interrupt_frame& frame);
uint16_t directory_entry(cd_drive* cd, pc::interrupt_frame& frame);

}  // namespace cdx
