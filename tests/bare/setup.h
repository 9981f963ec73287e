// The machine set-up a boot runs under, as the CTest registration passes it
// on the kernel command line: drive=0..3|none medium=yes|no model=TEXT
// rev=TEXT latency=MS. The kernel compares what it sees against it.
#pragma once

#include <cstdint>

namespace bare_tests {

constexpr int8_t NO_DRIVE = -1;

struct machine_setup {
    int8_t drive_selector;  // 0-3: open_channel selector of the CD-ROM; NO_DRIVE
    bool medium;
    const char* model;         // IDENTIFY PACKET DEVICE model, without its blank padding
    const char* revision;      // INQUIRY product revision, IDENTIFY firmware revision
    uint16_t read_latency_ms;  // how long each read of the medium holds BSY; 0: no delay
};

// Reads the words after argv[0]; false, with the bad word in *bad_word, for a
// word that is not one of the settings.
bool parse_setup(int argc, char** argv, machine_setup* setup, const char** bad_word);

}  // namespace bare_tests
