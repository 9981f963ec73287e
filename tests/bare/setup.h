// The machine set-up a boot runs under, as the CTest registration passes it
// on the kernel command line: drive=0..3|none drive2=0..3|none medium=yes|no model=TEXT
// rev=TEXT latency=MS clock=cmos|new-year|invalid exit=CODE
// fault=unused-vector read-lba=N read-sectors=N. The kernel compares what it sees against it.
#pragma once

#include <cstdint>

namespace bare_tests {

constexpr int8_t NO_DRIVE = -1;
constexpr int16_t NO_EXIT_CODE = -1;

// What the CMOS clock was started at (QEMU's -rtc base), and so what the DOS
// clock must show.
enum class clock_start : uint8_t {
    cmos,      // the host's time: the DOS clock is the CMOS clock
    new_year,  // 1999-12-31T23:59:58: the DOS date rolls to 2000-01-01
    invalid,   // a date before 1980: the DOS clock starts at 1980-01-01 00:00
};

struct machine_setup {
    int8_t drive_selector;  // 0-3: open_channel selector of the CD-ROM; NO_DRIVE
    bool medium;
    const char* model;         // IDENTIFY PACKET DEVICE model, without its blank padding
    const char* revision;      // INQUIRY product revision, IDENTIFY firmware revision
    uint16_t read_latency_ms;  // how long each read of the medium holds BSY; 0: no delay
    clock_start clock;
    // Boots that test the kernel's end rather than the machine: the program
    // ends at once with this code (0-255) instead of running the checks...
    int16_t exit_code;  // NO_EXIT_CODE: run the checks
    // ...or puts an unused vector back and raises it, which must end in the
    // kernel's CPU exception report.
    bool fault_on_unused_vector;
    // A boot for the read benchmark (scripts/benchmark-driver): the library
    // and the driver core read these sectors of the drive's disc in turn,
    // rounds times each, and nothing else is checked.
    uint16_t benchmark_lba;
    uint16_t benchmark_sectors;  // 0: no benchmark
    uint16_t benchmark_rounds;
    // A boot with a second drive (its own disc) for the driver's two units:
    // the driver reads both discs, and nothing else is checked.
    int8_t second_drive_selector;  // NO_DRIVE: none
};

// Reads the words after argv[0]; false, with the bad word in *bad_word, for a
// word that is not one of the settings.
bool parse_setup(int argc, char** argv, machine_setup* setup, const char** bad_word);

}  // namespace bare_tests
