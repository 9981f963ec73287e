// DOS's tables as the extension's installation finds them, laid out by a
// test in the virtual PC's conventional memory: the list of lists with
// LASTDRIVE=H and A: to C: in use, the CDS array, the device chain NUL,
// CON, TORV_ZK0, and the swappable data area.
#pragma once

#include <cstdint>
#include <string>

#include "dosabi/dos_structures.h"
#include "dosabi/far_fields.h"
#include "pc/host/machine.h"
#include "pc/host/resident_machine.h"

namespace extension_test {

namespace dos_tables {

constexpr pc::far_address LIST_OF_LISTS = pc::make_far_address(0x0800, 0);
constexpr pc::far_address CDS_ARRAY = pc::make_far_address(0x0900, 0);
constexpr pc::far_address CON_DEVICE = pc::make_far_address(0x0A00, 0);
constexpr pc::far_address CD_DEVICE = pc::make_far_address(0x0B00, 0);
constexpr pc::far_address SDA = pc::make_far_address(0x1000, 0);
constexpr uint8_t LAST_DRIVE = 8;    // LASTDRIVE=H
constexpr uint8_t BLOCK_DRIVES = 3;  // A: to C:
constexpr uint32_t END_OF_CHAIN = 0xFFFFFFFF;
constexpr uint16_t CD_STRATEGY = 0x0123;  // the driver's strategy entry, in its segment
constexpr uint16_t CD_ATTRIBUTES = 0xC800;

inline void write_device(pc::far_address header, uint32_t next, uint16_t attributes,
                         const char* name) {
    dosabi::far_write32(pc::far_advance(header, offsetof(dosabi::device_header, next)), next);
    dosabi::far_write16(pc::far_advance(header, offsetof(dosabi::device_header, attributes)),
                        attributes);
    pc::far_copy_out(pc::far_advance(header, offsetof(dosabi::device_header, name)), name,
                     dosabi::DEVICE_NAME_SIZE);
}

inline pc::far_address cds_of(int index) {
    return pc::far_advance(CDS_ARRAY, uint32_t(index) * sizeof(dosabi::cds::current_directory));
}

inline uint16_t cds_flags(int index) {
    return dosabi::far_read16(
        pc::far_advance(cds_of(index), offsetof(dosabi::cds::current_directory, flags)));
}

// A fresh machine with the tables, and TORV_ZK0 (one unit) last in the
// chain.
inline void lay_out() {
    pc_host::reset_machine();
    pc_host::reset_resident();
    pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
    dosabi::far_write32(
        pc::far_advance(LIST_OF_LISTS, offsetof(dosabi::lol::list_of_lists, cds_array)), CDS_ARRAY);
    dosabi::far_write8(
        pc::far_advance(LIST_OF_LISTS, offsetof(dosabi::lol::list_of_lists, last_drive)),
        LAST_DRIVE);
    dosabi::far_write8(
        pc::far_advance(LIST_OF_LISTS, offsetof(dosabi::lol::list_of_lists, block_devices)),
        BLOCK_DRIVES);
    for (int index = 0; index < BLOCK_DRIVES; ++index) {
        dosabi::far_write16(
            pc::far_advance(cds_of(index), offsetof(dosabi::cds::current_directory, flags)),
            dosabi::cds::FLAG_PHYSICAL);
    }
    pc::far_address nul =
        pc::far_advance(LIST_OF_LISTS, offsetof(dosabi::lol::list_of_lists, nul_device));
    write_device(nul, CON_DEVICE, 0x8004, "NUL     ");
    write_device(CON_DEVICE, CD_DEVICE, 0x8013, "CON     ");
    write_device(CD_DEVICE, END_OF_CHAIN, CD_ATTRIBUTES, "TORV_ZK0");
    dosabi::far_write16(pc::far_advance(CD_DEVICE, offsetof(dosabi::device_header, strategy)),
                        CD_STRATEGY);
    dosabi::far_write8(pc::far_advance(CD_DEVICE, offsetof(dosabi::device_header, units)), 1);
    pc_host::set_dos_tables(LIST_OF_LISTS, SDA);
}

// Standard output as DOS writes it: every line ends in CR LF.
inline std::string dos_lines(std::string text) {
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) {
        text.insert(at, "\r");
    }
    return text;
}

}  // namespace dos_tables

}  // namespace extension_test
